// Keeps the storylines of the open project: the rows of `storyline` and their book links in `storyline_book`.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/UnitOfWork.h"
#include "storage/WorldConnectionManager.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Storyline.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Every operation runs in the caller's unit of work; the store only knows the open project so that its caller can
// begin one. A missing row is never an error: reads answer nothing, updates and deletes false, a reorder a failed
// MoveResult.
class StorylineRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit StorylineRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // One command's connection and transaction on the open project; throws when no project is open.
    UnitOfWork BeginWork(WorkKind kind) const;

    // Ordered by position only; BookIds and Plots stay absent.
    std::vector<wire::Storyline> GetAll(UnitOfWork& work) const;
    std::optional<wire::Storyline> GetById(UnitOfWork& work, std::int32_t id) const;
    // 0 for a project without storylines, so the first one gets position 1.
    double GetMaxPosition(UnitOfWork& work) const;
    // Stores name, description, position and CreatedOn; answers the record with its new id.
    wire::Storyline Insert(UnitOfWork& work, wire::Storyline storyline) const;
    // Name and description only; position and book links are left alone.
    bool Update(UnitOfWork& work, const wire::Storyline& storyline) const;
    bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const;
    // Reorder among all storylines; they are renumbered 1..n when neighbours have collapsed. A position that is
    // not a finite number is refused and changes nothing.
    wire::MoveResult UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const;
    // Its plots, their events and connections and all their book links go by the schema's cascades.
    bool Delete(UnitOfWork& work, std::int32_t id) const;

    std::vector<std::int32_t> GetBookIds(UnitOfWork& work, std::int32_t id) const;
    // Replaces the links; absent or empty leaves none. A repeated id is linked once.
    void SetBookIds(UnitOfWork& work, std::int32_t id, const std::optional<std::vector<std::int32_t>>& bookIds) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
