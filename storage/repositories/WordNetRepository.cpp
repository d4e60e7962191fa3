// Read-only queries on the WordNet lexical database and the grouping of their rows into lookup results.
#include "storage/repositories/WordNetRepository.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "base/Utf8.h"

namespace orv::storage {
namespace {

// Lemmas compare without regard to ASCII case, as SQLite's NOCASE does in the queries.
std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        // Only the bytes A to Z change. Bytes of multi-byte UTF-8 characters lie above that range,
        // so accented capitals stay distinct from their small forms.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// A list that keeps the first spelling of each value and drops later ones differing only in case.
class FoldedList {
public:
    // Answers whether the value was new. The folded form goes into the set first, so "Dog" after
    // "dog" is refused and the list keeps "dog".
    bool Add(std::string value) {
        if (!seen_.insert(FoldCase(value)).second) return false;
        values_.push_back(std::move(value));
        return true;
    }
    // Moves the values out but leaves the set of seen forms filled, so this is the last call on a
    // list.
    std::vector<std::string> Take() { return std::move(values_); }
    // Does the same for wire records, whose lists hold optional strings; each element made here
    // has a value.
    wire::List<std::string> TakeList() {
        return std::vector<std::optional<std::string>>(std::make_move_iterator(values_.begin()),
                                                       std::make_move_iterator(values_.end()));
    }

private:
    // Folded forms serve only the duplicate test; values_ keeps the original spellings in order of
    // arrival.
    std::set<std::string> seen_;
    std::vector<std::string> values_;
};

// "@lemma0, @lemma1, ..." with each value bound to its name, so no looked-up text ever becomes SQL.
std::string BuildInClause(const std::string& prefix, std::size_t count) {
    std::string clause;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) clause += ", ";
        // Numbering starts at 0 and has to match BindInClause: prefix "@c" with a count of 3 gives
        // "@c0, @c1, @c2".
        clause += prefix + std::to_string(i);
    }
    return clause;
}

// Needs the same prefix as the clause and a list of the same length, or names in the SQL and bound
// names no longer agree.
void BindInClause(Statement& statement, const std::string& prefix, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) statement.Bind(prefix + std::to_string(i), values[i]);
}

// Both 'a' and 's' become "adjective", so their rows fall into one group when grouped by this
// name. The trailing space separates the last case from the ELSE that PosName appends.
constexpr const char* kPosCases =
    "WHEN 'n' THEN 'noun' WHEN 'v' THEN 'verb' WHEN 'a' THEN 'adjective' WHEN 's' THEN 'adjective' "
    "WHEN 'r' THEN 'adverb' ";

// The definitions query keeps an unknown letter as it is; the synonym and antonym queries name it "unknown".
std::string PosName(const std::string& column, bool keepUnknownLetter) {
    // COALESCE covers a NULL column, so the expression yields text either way. For a letter 'x'
    // the result is 'x' when unknown letters are kept and 'unknown' otherwise.
    return "CASE " + column + " " + kPosCases + "ELSE " +
           (keepUnknownLetter ? "COALESCE(" + column + ", 'unknown')" : std::string("'unknown'")) + " END";
}

// TagCount only ranks the definitions and is not passed on to the result.
struct DefinitionRow {
    std::string Definition;
    std::string PartOfSpeech;
    std::int32_t TagCount = 0;
};

// The member order matters: ReadSynsetRows fills the struct by position.
struct SynsetRow {
    std::int64_t SynsetId = 0;
    std::string Definition;
    std::string PartOfSpeech;
    std::string Lemma;
    std::int32_t TagCount = 0;
};

// Expects the columns id, definition, part of speech, lemma and tag count in this order, which the
// synonym and antonym queries both select. A NULL tag count becomes 0 and so ranks with the
// lowest.
std::vector<SynsetRow> ReadSynsetRows(Statement& statement) {
    std::vector<SynsetRow> rows;
    while (statement.Step()) {
        rows.push_back({statement.GetInt64(0), statement.GetString(1), statement.GetString(2), statement.GetString(3),
                        statement.GetOptionalInt32(4).value_or(0)});
    }
    return rows;
}

std::vector<wire::SynsetGroupData> GroupSynsetRows(const std::vector<SynsetRow>& rows) {
    using Key = std::tuple<std::int64_t, std::string, std::string>;
    // The map sorts by key, so this list remembers the order in which groups first appeared; the
    // result follows it.
    std::vector<Key> order;
    std::map<Key, std::vector<SynsetRow>> groups;
    for (const auto& row : rows) {
        Key key{row.SynsetId, row.Definition, row.PartOfSpeech};
        auto [it, inserted] = groups.try_emplace(key);
        if (inserted) order.push_back(key);
        it->second.push_back(row);
    }
    std::vector<wire::SynsetGroupData> result;
    for (const auto& key : order) {
        auto& members = groups[key];
        // Higher tag counts come first, then shorter lemmas by bytes, then byte order: great (9),
        // large (5), big (5) becomes great, big, large. Sorting before the duplicates are dropped
        // lets the best-ranked spelling survive.
        std::stable_sort(members.begin(), members.end(), [](const SynsetRow& a, const SynsetRow& b) {
            if (a.TagCount != b.TagCount) return a.TagCount > b.TagCount;
            if (a.Lemma.size() != b.Lemma.size()) return a.Lemma.size() < b.Lemma.size();
            return a.Lemma < b.Lemma;
        });
        FoldedList lemmas;
        for (const auto& member : members) {
            std::string lemma = member.Lemma;
            // WordNet joins the words of a phrase with underscores, so "ice_cream" becomes "ice
            // cream". This happens before Add, so that both spellings count as one.
            std::replace(lemma.begin(), lemma.end(), '_', ' ');
            if (base::utf8::IsBlank(lemma)) continue;
            lemmas.Add(std::move(lemma));
        }
        wire::SynsetGroupData group;
        group.Definition = std::get<1>(key);
        group.PartOfSpeech = std::get<2>(key);
        group.Lemmas = lemmas.TakeList();
        result.push_back(std::move(group));
    }
    return result;
}

}  // namespace

WordNetRepository::WordNetRepository(std::filesystem::path path) : path_(std::move(path)) {}

Connection& WordNetRepository::Open() {
    if (!connection_) {
        // With an error code the check answers false instead of throwing, so a path that cannot be
        // examined ends in the same missing-file error.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path_, error)) {
            throw WordNetMissingError("WordNet database not found at '" + path_.string() + "'.");
        }
        // If opening throws, connection_ stays empty and the next query tries again.
        connection_.emplace(Connection::Open(path_, OpenMode::ReadOnly));
    }
    return *connection_;
}

// Drops the connection; a later query opens a new one through Open. References obtained from Open
// before this call are no longer valid.
void WordNetRepository::Dispose() {
    connection_.reset();
}

std::vector<std::string> WordNetRepository::GetLemmas(const std::string& word,
                                                      const std::vector<std::string>& candidates) {
    auto& connection = Open();
    FoldedList lemmas;
    // Adding the word first means that the result is never empty and that the caller's spelling
    // wins: for "Dog" with "dog" in the table, only "Dog" is returned.
    lemmas.Add(word);
    // The first half finds base forms of an inflected word, the second finds the word itself as a
    // lemma. If the morphology table pairs "geese" with "goose", the result is "geese", "goose".
    auto direct = connection.Prepare(
        "SELECT DISTINCT lemma FROM morphology WHERE morph = @word COLLATE NOCASE "
        "UNION SELECT lemma FROM words WHERE lemma = @word COLLATE NOCASE;");
    direct.Bind("@word", word);
    while (direct.Step()) lemmas.Add(direct.GetString(0));
    if (candidates.size() > 1) {
        // Candidates without a row in the words table drop out here. Those that remain follow the
        // order of the database's rows, not that of the candidate list.
        auto known = connection.Prepare("SELECT lemma FROM words WHERE lemma COLLATE NOCASE IN (" +
                                        BuildInClause("@c", candidates.size()) + ");");
        BindInClause(known, "@c", candidates);
        while (known.Step()) lemmas.Add(known.GetString(0));
    }
    return lemmas.Take();
}

std::vector<wire::DefinitionGroupData> WordNetRepository::GetDefinitions(const std::vector<std::string>& lemmas) {
    // Returns before Open, so an empty request succeeds even when the database file is missing.
    if (lemmas.empty()) return {};
    auto query = Open().Prepare("SELECT s.definition, " + PosName("s.pos", true) +
                                ", se.tagcount FROM words w JOIN senses se ON se.wordid = w.wordid "
                                "JOIN synsets s ON s.synsetid = se.synsetid WHERE w.lemma COLLATE NOCASE IN (" +
                                BuildInClause("@lemma", lemmas.size()) + ");");
    BindInClause(query, "@lemma", lemmas);
    std::vector<std::string> order;
    std::map<std::string, std::vector<DefinitionRow>> groups;
    while (query.Step()) {
        DefinitionRow row{query.GetString(0), query.GetString(1), query.GetOptionalInt32(2).value_or(0)};
        auto [it, inserted] = groups.try_emplace(row.PartOfSpeech);
        // The name is copied here because the next line moves the row away.
        if (inserted) order.push_back(row.PartOfSpeech);
        it->second.push_back(std::move(row));
    }
    std::vector<wire::DefinitionGroupData> result;
    for (const auto& name : order) {
        auto& rows = groups[name];
        // The same ranking as for lemmas: tag count down, then shorter text, then byte order.
        std::stable_sort(rows.begin(), rows.end(), [](const DefinitionRow& a, const DefinitionRow& b) {
            if (a.TagCount != b.TagCount) return a.TagCount > b.TagCount;
            if (a.Definition.size() != b.Definition.size()) return a.Definition.size() < b.Definition.size();
            return a.Definition < b.Definition;
        });
        FoldedList definitions;
        for (const auto& row : rows) {
            // Two requested lemmas that share a synset bring the same definition twice; the list
            // keeps the higher-ranked row.
            if (!base::utf8::IsBlank(row.Definition)) definitions.Add(row.Definition);
        }
        wire::DefinitionGroupData group;
        group.PartOfSpeech = name;
        group.Definitions = definitions.TakeList();
        result.push_back(std::move(group));
    }
    return result;
}

std::vector<wire::SynsetGroupData> WordNetRepository::GetSynonyms(const std::vector<std::string>& lemmas) {
    if (lemmas.empty()) return {};
    // w1 is the requested word and w2 another word of the same synset. The inequality removes a
    // word paired with itself, so a synset without other words gives no group. When two requested
    // lemmas share a synset, each is still listed as the other's synonym.
    auto query =
        Open().Prepare("SELECT s.synsetid, s.definition, " + PosName("s.pos", false) +
                       ", w2.lemma, se2.tagcount FROM words w1 JOIN senses se1 ON se1.wordid = w1.wordid "
                       "JOIN synsets s ON s.synsetid = se1.synsetid JOIN senses se2 ON se2.synsetid = s.synsetid "
                       "JOIN words w2 ON w2.wordid = se2.wordid "
                       "WHERE w1.lemma COLLATE NOCASE IN (" +
                       BuildInClause("@lemma", lemmas.size()) +
                       ") AND w2.wordid <> w1.wordid ORDER BY s.synsetid, se2.tagcount DESC, w2.lemma;");
    BindInClause(query, "@lemma", lemmas);
    return GroupSynsetRows(ReadSynsetRows(query));
}

std::vector<wire::SynsetGroupData> WordNetRepository::GetAntonyms(const std::vector<std::string>& lemmas) {
    if (lemmas.empty()) return {};
    // The link joins on word and synset together, so an antonym counts only for the sense it
    // belongs to. The definition returned is that of the requested word's synset, while the lemmas
    // are the opposites.
    auto query =
        Open().Prepare("SELECT s.synsetid, s.definition, " + PosName("s.pos", false) +
                       ", w2.lemma, se2.tagcount FROM words w1 JOIN senses se1 ON se1.wordid = w1.wordid "
                       "JOIN synsets s ON s.synsetid = se1.synsetid "
                       "JOIN lexlinks l ON l.word1id = w1.wordid AND l.synset1id = s.synsetid "
                       "JOIN linktypes lt ON lt.linkid = l.linkid AND lt.link = 'antonym' "
                       "JOIN words w2 ON w2.wordid = l.word2id "
                       "JOIN senses se2 ON se2.wordid = w2.wordid AND se2.synsetid = l.synset2id "
                       "WHERE w1.lemma COLLATE NOCASE IN (" +
                       BuildInClause("@lemma", lemmas.size()) + ") ORDER BY s.synsetid, se2.tagcount DESC, w2.lemma;");
    BindInClause(query, "@lemma", lemmas);
    // The grouping is shared with GetSynonyms, which works because both queries select the same
    // five columns.
    return GroupSynsetRows(ReadSynsetRows(query));
}

}  // namespace orv::storage
