// Reads the WordNet data, sense index and exception files and writes the tables word lookup queries.
#include "tools/wordnet-db/WordNetDbBuilder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "storage/Connection.h"

namespace orv::tools {
namespace {

// Loads the dictionary into memory, then writes it to a SQLite file in one pass. Two keys join the
// sources: the id from WordNetSynsetId, shared by data lines, antonym pointers and the sense
// index, and the lower-case lemma, which leads to a word id. All data files must be loaded before
// the links are written, since an antonym may point to a synset in a later line, and word ids must
// exist before the exception files are filtered against them. The output appears under its final
// name only after everything has succeeded.
constexpr std::int64_t kAntonymLinkId = 30;

// Lets a capitalized word in a data file match its sense key. The unsigned char parameter matters
// because tolower is undefined for negative values other than EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// 'a' and 's' share a number because head and satellite adjectives both live in data.adj under one
// range of offsets; a reference by either letter must reach the same id.
int PosNumber(char pos) {
    switch (pos) {
        case 'n':
            return 1;
        case 'v':
            return 2;
        case 'a':
        case 's':
            return 3;
        case 'r':
            return 4;
        default:
            throw std::runtime_error(std::string("unknown part of speech '") + pos + "'");
    }
}

struct Synset {
    std::int64_t Id = 0;
    char Pos = 'n';
    std::string Definition;
    std::vector<std::string> Lemmas;  // lower case, in the synset's word order
    // Source and Target are word numbers counted from 1, within this synset's Lemmas and within
    // the target's.
    struct Pointer {
        char TargetPos;
        std::int64_t TargetOffset;
        int Source;
        int Target;
    };
    std::vector<Pointer> Antonyms;
};

std::ifstream OpenInput(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return in;
}

// One line of a data file: offset, lexicographer file, type, words, pointers, verb frames, "| gloss".
Synset ParseDataLine(const std::string& line) {
    const auto bar = line.find(" | ");
    std::istringstream fields(line.substr(0, bar));
    Synset synset;
    std::int64_t offset = 0;
    std::string lexFile, type, count;
    fields >> offset >> lexFile >> type >> count;
    synset.Pos = type.at(0);
    synset.Id = WordNetSynsetId(synset.Pos, offset);
    // The word count is hexadecimal, so "0a" means 10 words; the pointer count further down is
    // read as decimal.
    const int words = std::stoi(count, nullptr, 16);
    for (int i = 0; i < words; ++i) {
        std::string word, lexId;
        fields >> word >> lexId;
        // Adjectives may carry a syntactic marker: "galore(ip)".
        if (const auto marker = word.find('('); marker != std::string::npos) word.resize(marker);
        // Repeated spellings are kept, because pointers address words by their place in this list.
        synset.Lemmas.push_back(Lower(word));
    }
    int pointers = 0;
    fields >> pointers;
    for (int i = 0; i < pointers; ++i) {
        std::string symbol, targetPos, sourceTarget;
        std::int64_t targetOffset = 0;
        // All four fields are read before the symbol is tested, so a skipped pointer still moves
        // the stream on to the next. In the last field, "0102" links word 1 here to word 2 of the
        // target.
        fields >> symbol >> targetOffset >> targetPos >> sourceTarget;
        if (symbol != "!") continue;
        synset.Antonyms.push_back({targetPos.at(0), targetOffset, std::stoi(sourceTarget.substr(0, 2), nullptr, 16),
                                   std::stoi(sourceTarget.substr(2, 2), nullptr, 16)});
    }
    // A stream that has failed stays failed, so one test covers all the reads above. A line
    // without a type or word count throws earlier, from at or stoi.
    if (!fields) throw std::runtime_error("malformed data line: " + line.substr(0, 40));
    if (bar != std::string::npos) {
        synset.Definition = line.substr(bar + 3);
        while (!synset.Definition.empty() && (synset.Definition.back() == ' ' || synset.Definition.back() == '\n' ||
                                              synset.Definition.back() == '\r')) {
            synset.Definition.pop_back();
        }
    }
    return synset;
}

}  // namespace

// Puts the part of speech above an eight-digit offset, so equal offsets in different files stay
// apart: 'n' with 1740 gives 100001740, 'v' gives 200001740. Offsets must stay below 100000000.
std::int64_t WordNetSynsetId(char pos, std::int64_t offset) {
    return PosNumber(pos) * 100000000LL + offset;
}

WordNetDbCounts BuildWordNetDatabase(const std::filesystem::path& dictFolder,
                                     const std::filesystem::path& exceptionFolder,
                                     const std::filesystem::path& output) {
    std::map<std::int64_t, Synset> synsets;
    for (const char* name : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
        auto in = OpenInput(dictFolder / name);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == ' ') continue;  // the licence header
            auto synset = ParseDataLine(line);
            synsets.emplace(synset.Id, std::move(synset));
        }
    }

    // Word ids in order of first appearance over synset ids, so the numbering is the same on every build.
    std::unordered_map<std::string, std::int64_t> wordIds;
    std::vector<std::string> lemmas;
    for (const auto& [id, synset] : synsets) {
        for (const auto& lemma : synset.Lemmas) {
            // The id is one more than the lemma's index, so lemmas[0] is word 1. A lemma seen
            // before keeps its id and is not pushed again.
            if (wordIds.emplace(lemma, static_cast<std::int64_t>(lemmas.size()) + 1).second) lemmas.push_back(lemma);
        }
    }

    // Sense key "lemma%type:lexfile:lexid:head:headid" offset sense-number tag-count.
    std::map<std::pair<std::string, std::int64_t>, std::int64_t> tagCounts;
    {
        auto in = OpenInput(dictFolder / "index.sense");
        std::string key;
        std::int64_t offset = 0, senseNumber = 0, tagCount = 0;
        while (in >> key >> offset >> senseNumber >> tagCount) {
            const auto percent = key.find('%');
            if (percent == std::string::npos || percent + 1 >= key.size()) continue;
            // Indexed by the digit after '%', so "dog%1:..." gives 'n'. The range check below
            // keeps slot 0 from being used.
            static constexpr char kTypes[] = {'?', 'n', 'v', 'a', 'r', 's'};
            const int type = key[percent + 1] - '0';
            if (type < 1 || type > 5) continue;
            tagCounts[{Lower(key.substr(0, percent)), WordNetSynsetId(kTypes[type], offset)}] = tagCount;
        }
    }

    // The set removes pairs that occur in more than one place, so the plain INSERT further down
    // cannot break the primary key.
    std::set<std::pair<std::string, std::string>> morphology;
    for (const char* name : {"noun.exc", "verb.exc", "adj.exc", "adv.exc"}) {
        auto in = OpenInput(exceptionFolder / name);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string morph, base;
            fields >> morph;
            while (fields >> base) {
                // The first field is the inflected form and the rest are its base forms, as in
                // "geese goose"; bases without a row in words are left out.
                if (wordIds.contains(base)) morphology.emplace(morph, base);
            }
        }
    }

    auto temporary = output;
    temporary += ".partial";
    // A file left by a failed run already has the tables, and CREATE TABLE would fail on it.
    std::filesystem::remove(temporary);
    WordNetDbCounts counts;
    {
        auto db = storage::Connection::Open(temporary, storage::OpenMode::ReadWriteCreate);
        db.Execute(
            "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
            "CREATE TABLE words (wordid INTEGER PRIMARY KEY, lemma TEXT NOT NULL);"
            "CREATE TABLE synsets (synsetid INTEGER PRIMARY KEY, pos TEXT NOT NULL, definition TEXT);"
            "CREATE TABLE senses (wordid INTEGER NOT NULL, synsetid INTEGER NOT NULL, tagcount INTEGER,"
            " PRIMARY KEY (wordid, synsetid)) WITHOUT ROWID;"
            "CREATE TABLE morphology (morph TEXT NOT NULL, lemma TEXT NOT NULL, PRIMARY KEY (morph, lemma))"
            " WITHOUT ROWID;"
            "CREATE TABLE linktypes (linkid INTEGER PRIMARY KEY, link TEXT NOT NULL);"
            "CREATE TABLE lexlinks (word1id INTEGER NOT NULL, synset1id INTEGER NOT NULL, word2id INTEGER NOT NULL,"
            " synset2id INTEGER NOT NULL, linkid INTEGER NOT NULL,"
            " PRIMARY KEY (word1id, synset1id, word2id, synset2id, linkid)) WITHOUT ROWID;");
        storage::Transaction transaction(db);
        auto insertWord = db.Prepare("INSERT INTO words (wordid, lemma) VALUES (@id, @lemma);");
        for (std::size_t i = 0; i < lemmas.size(); ++i) {
            insertWord.Bind("@id", static_cast<std::int64_t>(i + 1)).Bind("@lemma", lemmas[i]).ExecuteNonQuery();
            insertWord.Reset();
            ++counts.Words;
        }
        auto insertSynset = db.Prepare("INSERT INTO synsets (synsetid, pos, definition) VALUES (@id, @pos, @def);");
        // Two spellings in a synset can become equal in lower case and give the same key. The
        // second is ignored, so Senses adds the result of ExecuteNonQuery and not a fixed 1.
        auto insertSense =
            db.Prepare("INSERT OR IGNORE INTO senses (wordid, synsetid, tagcount) VALUES (@word, @synset, @tags);");
        auto insertLink = db.Prepare(
            "INSERT OR IGNORE INTO lexlinks (word1id, synset1id, word2id, synset2id, linkid)"
            " VALUES (@w1, @s1, @w2, @s2, @link);");
        for (const auto& [id, synset] : synsets) {
            insertSynset.Bind("@id", id).Bind("@pos", std::string(1, synset.Pos)).Bind("@def", synset.Definition);
            insertSynset.ExecuteNonQuery();
            insertSynset.Reset();
            ++counts.Synsets;
            for (const auto& lemma : synset.Lemmas) {
                const auto tags = tagCounts.find({lemma, id});
                insertSense.Bind("@word", wordIds.at(lemma)).Bind("@synset", id);
                // NULL marks a sense that the index does not list, as opposed to one listed with a
                // count of 0.
                if (tags == tagCounts.end()) {
                    insertSense.Bind("@tags", nullptr);
                } else {
                    insertSense.Bind("@tags", tags->second);
                }
                counts.Senses += insertSense.ExecuteNonQuery();
                insertSense.Reset();
            }
            for (const auto& antonym : synset.Antonyms) {
                const auto target = synsets.find(WordNetSynsetId(antonym.TargetPos, antonym.TargetOffset));
                // Guards both Lemmas lookups below, which subtract 1 from the word number. A 0,
                // which WordNet uses for a link between whole synsets, is rejected here too.
                if (target == synsets.end() || antonym.Source < 1 ||
                    antonym.Source > static_cast<int>(synset.Lemmas.size()) || antonym.Target < 1 ||
                    antonym.Target > static_cast<int>(target->second.Lemmas.size())) {
                    throw std::runtime_error("antonym pointer of synset " + std::to_string(id) + " leads nowhere");
                }
                insertLink.Bind("@w1", wordIds.at(synset.Lemmas[antonym.Source - 1]))
                    .Bind("@s1", id)
                    .Bind("@w2", wordIds.at(target->second.Lemmas[antonym.Target - 1]))
                    .Bind("@s2", target->first)
                    .Bind("@link", kAntonymLinkId);
                counts.LexLinks += insertLink.ExecuteNonQuery();
                insertLink.Reset();
            }
        }
        auto insertMorph = db.Prepare("INSERT INTO morphology (morph, lemma) VALUES (@morph, @lemma);");
        for (const auto& [morph, base] : morphology) {
            insertMorph.Bind("@morph", morph).Bind("@lemma", base).ExecuteNonQuery();
            insertMorph.Reset();
            ++counts.Morphology;
        }
        db.Prepare("INSERT INTO linktypes (linkid, link) VALUES (@id, 'antonym');")
            .Bind("@id", kAntonymLinkId)
            .ExecuteNonQuery();
        // Lookups compare under NOCASE; without these indexes every lookup would scan the tables.
        db.Execute(
            "CREATE INDEX words_lemma_nocase ON words (lemma COLLATE NOCASE);"
            "CREATE INDEX morphology_morph_nocase ON morphology (morph COLLATE NOCASE);"
            "CREATE INDEX senses_synset ON senses (synsetid);");
        transaction.Commit();
        // SQLite refuses VACUUM inside a transaction, so it follows the commit.
        db.Execute("VACUUM;");
    }
    // The block has ended, so the connection is destroyed before its file is renamed. The partial
    // file lies beside the output, which keeps the rename within one folder.
    std::filesystem::rename(temporary, output);
    return counts;
}

}  // namespace orv::tools
