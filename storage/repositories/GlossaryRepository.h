// Keeps the glossary of the open project: world items of kind glossary entry whose name is the word, unique
// without regard to ASCII case, each with its definition and notes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "storage/repositories/WorldItemStore.h"
#include "wire/WireTypes.h"
#include "wire/records/GlossaryEntry.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Every operation runs in the caller's unit of work. A word that another entry holds in any letter case fails with
// the database's constraint error.
class GlossaryRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit GlossaryRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // Id, word, definition, part of speech and language, by word without regard to case.
    std::vector<wire::GlossaryEntry> GetSummaries(UnitOfWork& work) const;
    std::vector<wire::GlossaryEntry> GetAll(UnitOfWork& work) const;
    std::optional<wire::GlossaryEntry> GetById(UnitOfWork& work, std::int32_t id) const;
    // The entries whose word equals one of the words without regard to case; no words, no query.
    std::vector<wire::GlossaryEntry> SearchByWords(UnitOfWork& work, const wire::List<std::string>& words) const;
    wire::GlossaryEntry Insert(UnitOfWork& work, wire::GlossaryEntry entry) const;
    // Word and the six texts; false, writing nothing, when the entry does not exist.
    bool Update(UnitOfWork& work, const wire::GlossaryEntry& entry) const;
    bool UpdateWord(UnitOfWork& work, std::int32_t id, const std::string& word) const;
    bool Delete(UnitOfWork& work, std::int32_t id) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
    // The shared world_item rows, written in the same unit as this kind's own.
    WorldItemStore items_;
};

}  // namespace orv::storage
