// The glossary rows: a world_item of kind glossary entry joined with its glossary_entry row.
#include "storage/repositories/GlossaryRepository.h"

#include <stdexcept>
#include <utility>

#include "base/Errors.h"
#include "storage/Timestamps.h"
#include "storage/repositories/WorldItemStore.h"

namespace orv::storage {

namespace {

// Stores an entry across two tables: the word as the name of a world_item, written through items_,
// and the remaining texts and timestamps in glossary_entry under the same id. Reads join the two
// and filter on the glossary type. Inserts and updates go to world_item first, and its answer, a
// new id or whether a row matched, steers the write to glossary_entry. Both writes belong to the
// caller's UnitOfWork, which is not committed here.
constexpr auto kGlossaryType = static_cast<std::int32_t>(wire::WorldItemType::GlossaryEntry);

// The text stops inside the WHERE clause without a semicolon, so callers can append further AND
// conditions. MapGlossaryEntry reads these columns by index; change the two together.
constexpr const char* kSelectEntries =
    "SELECT w.id, w.name, g.definition, g.language, g.part_of_speech, g.pronunciation, g.etymology, "
    "g.usage_example, g.created_on, g.updated_on FROM world_item w JOIN glossary_entry g ON g.id = w.id "
    "WHERE w.type_id = @typeId";

wire::GlossaryEntry MapGlossaryEntry(const Statement& row) {
    wire::GlossaryEntry entry;
    entry.Id = row.GetInt32(0);
    entry.Word = row.GetString(1);
    entry.Definition = row.GetOptionalString(2);
    entry.Language = row.GetOptionalString(3);
    entry.PartOfSpeech = row.GetOptionalString(4);
    entry.Pronunciation = row.GetOptionalString(5);
    entry.Etymology = row.GetOptionalString(6);
    entry.UsageExample = row.GetOptionalString(7);
    entry.CreatedOn = ReadTimestamp(row.GetString(8));
    // Unlike created_on, this column may be NULL: Insert does not set it, and Update and
    // UpdateWord do.
    entry.UpdatedOn = ReadOptionalTimestamp(row, 9);
    return entry;
}

// Expects a statement whose parameters are already bound; no rows give an empty vector.
std::vector<wire::GlossaryEntry> ReadAll(Statement& select) {
    std::vector<wire::GlossaryEntry> entries;
    while (select.Step()) entries.push_back(MapGlossaryEntry(select));
    return entries;
}

// Only an absent word throws; an empty string passes. The result refers into the caller's entry
// and is valid only while that entry stays unchanged.
const std::string& RequireWord(const std::optional<std::string>& word) {
    if (!word) throw base::ArgumentError("A glossary entry needs a word");
    return *word;
}

}  // namespace

// items_ is built from the member worlds_ because the parameter has been moved from by then;
// worlds_ must stay declared before it.
GlossaryRepository::GlossaryRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)), items_(worlds_) {}

std::vector<wire::GlossaryEntry> GlossaryRepository::GetSummaries(UnitOfWork& work) const {
    // Selects its own shorter column list, so MapGlossaryEntry cannot read these rows. Part of
    // speech is column 3 and language column 4 here, the reverse of kSelectEntries.
    auto select = work.GetConnection().Prepare(
        "SELECT w.id, w.name, g.definition, g.part_of_speech, g.language FROM world_item w "
        "JOIN glossary_entry g ON g.id = w.id WHERE w.type_id = @typeId ORDER BY w.name ASC;");
    select.Bind("@typeId", kGlossaryType);
    std::vector<wire::GlossaryEntry> entries;
    while (select.Step()) {
        // Pronunciation, etymology, usage example and both timestamps keep their initial values,
        // so a summary must not be passed to Update as if it were a full entry.
        wire::GlossaryEntry entry;
        entry.Id = select.GetInt32(0);
        entry.Word = select.GetString(1);
        entry.Definition = select.GetOptionalString(2);
        entry.PartOfSpeech = select.GetOptionalString(3);
        entry.Language = select.GetOptionalString(4);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<wire::GlossaryEntry> GlossaryRepository::GetAll(UnitOfWork& work) const {
    // There is no ORDER BY, so callers cannot rely on the order of the entries.
    auto select = work.GetConnection().Prepare(std::string(kSelectEntries) + ";");
    select.Bind("@typeId", kGlossaryType);
    return ReadAll(select);
}

std::optional<wire::GlossaryEntry> GlossaryRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    auto select = work.GetConnection().Prepare(std::string(kSelectEntries) + " AND w.id = @id;");
    select.Bind("@typeId", kGlossaryType).Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return MapGlossaryEntry(select);
}

std::vector<wire::GlossaryEntry> GlossaryRepository::SearchByWords(UnitOfWork& work,
                                                                   const wire::List<std::string>& words) const {
    // An absent list has to be caught before its size is read below.
    if (!words || words->empty()) return {};
    // The statement names one parameter per word and never holds a word itself.
    std::string sql = std::string(kSelectEntries) + " AND w.name IN (";
    // Three words give "IN (@w0, @w1, @w2);". The comma goes before every name but the first.
    for (std::size_t i = 0; i < words->size(); ++i) sql += (i ? ", @w" : "@w") + std::to_string(i);
    sql += ");";
    auto select = work.GetConnection().Prepare(sql);
    select.Bind("@typeId", kGlossaryType);
    // Must build the same names as the loop above. A word listed twice does no harm, as IN only
    // tests membership and the entry still comes back once.
    for (std::size_t i = 0; i < words->size(); ++i) select.Bind("@w" + std::to_string(i), (*words)[i]);
    return ReadAll(select);
}

wire::GlossaryEntry GlossaryRepository::Insert(UnitOfWork& work, wire::GlossaryEntry entry) const {
    // Written first because glossary_entry takes its id from this row. Entries do not nest, so the
    // parent is empty. An absent word throws before anything is written.
    const std::int32_t id =
        items_.Insert(work, wire::WorldItemType::GlossaryEntry, RequireWord(entry.Word), std::nullopt);
    auto insert = work.GetConnection().Prepare(
        "INSERT INTO glossary_entry (id, definition, language, part_of_speech, pronunciation, etymology, "
        "usage_example, created_on) VALUES (@id, @definition, @language, @partOfSpeech, @pronunciation, "
        "@etymology, @usageExample, @createdOn);");
    // The creation time comes from the entry the caller passed, whereas updates take the current
    // time.
    insert.Bind("@id", id)
        .Bind("@definition", entry.Definition)
        .Bind("@language", entry.Language)
        .Bind("@partOfSpeech", entry.PartOfSpeech)
        .Bind("@pronunciation", entry.Pronunciation)
        .Bind("@etymology", entry.Etymology)
        .Bind("@usageExample", entry.UsageExample)
        .Bind("@createdOn", ToTimestampText(entry.CreatedOn));
    insert.ExecuteNonQuery();
    // The entry was taken by value, so only the returned copy carries the new id.
    entry.Id = id;
    return entry;
}

bool GlossaryRepository::Update(UnitOfWork& work, const wire::GlossaryEntry& entry) const {
    // The rename doubles as the test for existence: if no entry matches, the second table is not
    // touched.
    if (!items_.UpdateName(work, entry.Id, wire::WorldItemType::GlossaryEntry,
                                            RequireWord(entry.Word))) {
        return false;
    }
    // Overwrites all six texts, including those the caller did not change, so the entry passed in
    // must be complete. created_on is left alone.
    auto update = work.GetConnection().Prepare(
        "UPDATE glossary_entry SET definition = @definition, language = @language, part_of_speech = @partOfSpeech, "
        "pronunciation = @pronunciation, etymology = @etymology, usage_example = @usageExample, "
        "updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@definition", entry.Definition)
        .Bind("@language", entry.Language)
        .Bind("@partOfSpeech", entry.PartOfSpeech)
        .Bind("@pronunciation", entry.Pronunciation)
        .Bind("@etymology", entry.Etymology)
        .Bind("@usageExample", entry.UsageExample)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", entry.Id);
    update.ExecuteNonQuery();
    return true;
}

// Changes the word without needing the other texts. The stamp is a second statement because
// updated_on is in glossary_entry while the word is in world_item, and it runs only after a match.
bool GlossaryRepository::UpdateWord(UnitOfWork& work, std::int32_t id, const std::string& word) const {
    if (!items_.UpdateName(work, id, wire::WorldItemType::GlossaryEntry, word)) return false;
    auto stamp = work.GetConnection().Prepare("UPDATE glossary_entry SET updated_on = @updatedOn WHERE id = @id;");
    stamp.Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    stamp.ExecuteNonQuery();
    return true;
}

bool GlossaryRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    return items_.Delete(work, id, wire::WorldItemType::GlossaryEntry);
}

}  // namespace orv::storage
