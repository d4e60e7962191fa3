// Dictionary rows: reads in the dictionary view's order and the add that keeps an existing row as it is.
#include "storage/repositories/DictionaryRepository.h"

#include "storage/Timestamps.h"
#include "storage/WorldConnectionManager.h"

namespace orv::storage {

namespace {

// Adds, finds and removes accepted words through a unit of work the caller holds, so the same SQL
// serves both dictionaries. The two subclasses differ only in how they open that unit: one from a
// fixed path and a pool, the other from the open world. A caller begins a unit first, checks it
// for null, then passes it to the operations. MapWord relies on its queries selecting id, word and
// created_on in that order.
wire::DictionaryWord MapWord(const Statement& row) {
    wire::DictionaryWord word;
    word.Id = row.GetInt32(0);
    word.Word = row.GetString(1);
    word.CreatedOn = ReadTimestamp(row.GetString(2));
    return word;
}

}  // namespace

std::vector<wire::DictionaryWord> DictionaryRepository::GetAll(UnitOfWork& work) const {
    // "Apple" and "apple" tie under NOCASE, so the second key decides and puts "Apple" first,
    // which keeps the order stable between calls.
    auto select = work.GetConnection().Prepare(
        "SELECT id, word, created_on FROM dictionary_word ORDER BY word COLLATE NOCASE ASC, word ASC;");
    std::vector<wire::DictionaryWord> words;
    while (select.Step()) words.push_back(MapWord(select));
    return words;
}

std::vector<std::string> DictionaryRepository::GetWords(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare("SELECT word FROM dictionary_word;");
    std::vector<std::string> words;
    while (select.Step()) words.push_back(select.GetString(0));
    return words;
}

std::optional<wire::DictionaryWord> DictionaryRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    auto select = work.GetConnection().Prepare("SELECT id, word, created_on FROM dictionary_word WHERE id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return MapWord(select);
}

// Adding "Aldra" twice gives IsNew true, then false, both times with the same row and its first
// created_on.
DictionaryAddOutcome DictionaryRepository::Add(UnitOfWork& work, const std::string& word) const {
    DictionaryAddOutcome outcome;
    auto insert = work.GetConnection().Prepare(
        "INSERT INTO dictionary_word (word, created_on) VALUES (@word, @createdOn) ON CONFLICT (word) DO NOTHING;");
    insert.Bind("@word", word).Bind("@createdOn", NowTimestampText());
    // A conflict on word skips the insert and changes no row, so the count is 0 for a known word.
    outcome.IsNew = insert.ExecuteNonQuery() > 0;
    // Looked up by word, since after a skipped insert the connection's last row id would belong to
    // some earlier insert.
    auto select = work.GetConnection().Prepare("SELECT id, word, created_on FROM dictionary_word WHERE word = @word;");
    select.Bind("@word", word);
    if (select.Step()) outcome.Word = MapWord(select);
    return outcome;
}

bool DictionaryRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    auto remove = work.GetConnection().Prepare("DELETE FROM dictionary_word WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

// The pool is held by reference and must outlive this repository.
GlobalDictionaryRepository::GlobalDictionaryRepository(std::filesystem::path settingsDatabasePath, ConnectionPool& pool)
    : path_(std::move(settingsDatabasePath)), pool_(pool) {}

std::unique_ptr<UnitOfWork> GlobalDictionaryRepository::TryBeginWork(WorkKind kind) const {
    return std::make_unique<UnitOfWork>(pool_.Open(path_), kind);
}

WorldDictionaryRepository::WorldDictionaryRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {}

bool WorldDictionaryRepository::IsAvailable() const {
    return worlds_->IsOpen();
}

// Tests for an open world itself, so callers need no IsAvailable call first but must handle a null
// unit.
std::unique_ptr<UnitOfWork> WorldDictionaryRepository::TryBeginWork(WorkKind kind) const {
    if (!worlds_->IsOpen()) return nullptr;
    return std::make_unique<UnitOfWork>(worlds_->OpenConnection(), kind);
}

}  // namespace orv::storage
