// Stores the back matter sections shared by every draft of a world.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/SharedBackMatterSection.h"

namespace orv::storage {

// Which draft sections Count counts: Usage = every section linked to the shared one (following or customized);
// Followers = only those that follow it (no content of their own).
enum class SharedSectionCount { Usage, Followers };

// Holds no connection: every operation runs in the caller's unit of work on the open project.
class SharedBackMatterSectionRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit SharedBackMatterSectionRepository(std::shared_ptr<WorldConnectionManager> manager);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return manager_->BeginWork(kind); }

    // A shared "About the Author" section with the empty document at position 1, created now.
    static wire::SharedBackMatterSection CreateDefault();

    // Ordered by position, then id.
    std::vector<wire::SharedBackMatterSection> GetAll(UnitOfWork& work) const;
    // 0 when there is none.
    double GetMaxPosition(UnitOfWork& work) const;

    // Answers the record with its new Id.
    wire::SharedBackMatterSection Insert(UnitOfWork& work, wire::SharedBackMatterSection section) const;

    wire::MoveResult UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const;
    // Customized copies become owned sections; followers go with the shared section.
    bool Delete(UnitOfWork& work, std::int32_t id) const;
    int Count(UnitOfWork& work, std::int32_t id, SharedSectionCount condition) const;
    // Sets the column (a null value as NULL) and updated_on.
    bool UpdateColumn(UnitOfWork& work, std::int32_t id, BackMatterColumn column,
                      const std::optional<std::string>& value) const;

private:
    std::shared_ptr<WorldConnectionManager> manager_;
};

}  // namespace orv::storage
