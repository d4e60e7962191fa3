// The two custom spelling dictionaries of accepted words: the global one in the application database and the
// world's own in the open project's database, one shape and one set of operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/ConnectionPool.h"
#include "storage/UnitOfWork.h"
#include "wire/records/DictionaryWord.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

class WorldConnectionManager;

// What adding one word found: its row (none only when it could not be read back) and whether this call stored it.
struct DictionaryAddOutcome {
    std::optional<wire::DictionaryWord> Word;
    bool IsNew = false;
};

// The operations take the caller's unit, so one command reads and writes a dictionary on one connection; the
// subclasses only say which database that unit opens.
class DictionaryRepository {
public:
    virtual ~DictionaryRepository() = default;

    // A unit on the dictionary's database, or none while that database cannot be used (the world dictionary
    // while no world is open). Absent rather than thrown, because checking goes on without a world.
    virtual std::unique_ptr<UnitOfWork> TryBeginWork(WorkKind kind) const = 0;
    // Whether TryBeginWork would give a unit now.
    virtual bool IsAvailable() const = 0;

    // Ordered by word without regard to case (SQLite NOCASE), then by word exactly.
    std::vector<wire::DictionaryWord> GetAll(UnitOfWork& work) const;
    // In no particular order.
    std::vector<std::string> GetWords(UnitOfWork& work) const;
    std::optional<wire::DictionaryWord> GetById(UnitOfWork& work, std::int32_t id) const;
    // Stores the word exactly as given unless the dictionary holds it already (exact, case-sensitive), and
    // answers its row either way.
    DictionaryAddOutcome Add(UnitOfWork& work, const std::string& word) const;
    // True when a row was deleted.
    bool Delete(UnitOfWork& work, std::int32_t id) const;
};

class GlobalDictionaryRepository : public DictionaryRepository {
public:
    explicit GlobalDictionaryRepository(std::filesystem::path settingsDatabasePath,
                                        ConnectionPool& pool = ConnectionPool::Shared());

    std::unique_ptr<UnitOfWork> TryBeginWork(WorkKind kind) const override;
    bool IsAvailable() const override { return true; }

private:
    std::filesystem::path path_;
    ConnectionPool& pool_;
};

class WorldDictionaryRepository : public DictionaryRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit WorldDictionaryRepository(std::shared_ptr<WorldConnectionManager> worlds);

    std::unique_ptr<UnitOfWork> TryBeginWork(WorkKind kind) const override;
    bool IsAvailable() const override;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
