// Keeps the maps placed in the drafts of the open project: the rows of `map`, ordered by position in a draft.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "wire/records/Map.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Holds no connection: every operation runs in the caller's unit of work on the open project. A missing row is never an
// error here: updates and deletes answer false.
class MapRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit MapRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // By position, then id.
    std::vector<wire::Map> GetByDraftId(UnitOfWork& work, std::int32_t draftId) const;
    // Every column but the id and UpdatedOn; a draft that does not exist fails on the foreign key.
    wire::Map Insert(UnitOfWork& work, wire::Map map) const;
    // Every column but the draft and CreatedOn, found by the record's Id; stamps UpdatedOn.
    bool Update(UnitOfWork& work, const wire::Map& map) const;
    bool UpdateImagePath(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& path) const;
    bool Delete(UnitOfWork& work, std::int32_t id) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
