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

class SharedBackMatterSectionRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit SharedBackMatterSectionRepository(std::shared_ptr<WorldConnectionManager> manager);

    // A shared "About the Author" section with the empty document at position 1, created now.
    static wire::SharedBackMatterSection CreateDefault();

    // Ordered by position, then id.
    std::vector<wire::SharedBackMatterSection> GetAll() const;
    static std::vector<wire::SharedBackMatterSection> GetAll(Connection& connection, const Transaction& transaction);
    // 0 when there is none.
    double GetMaxPosition() const;
    static double GetMaxPosition(Connection& connection, const Transaction& transaction);

    // Answers the record with its new Id.
    wire::SharedBackMatterSection Insert(wire::SharedBackMatterSection section) const;
    static wire::SharedBackMatterSection Insert(Connection& connection, const Transaction& transaction,
                                                wire::SharedBackMatterSection section);

    wire::MoveResult UpdatePosition(std::int32_t id, double position) const;
    // Customized copies become owned sections; followers go with the shared section.
    bool Delete(std::int32_t id) const;
    int Count(std::int32_t id, SharedSectionCount condition) const;
    // Sets the column (a null value as NULL) and updated_on.
    bool UpdateColumn(std::int32_t id, BackMatterColumn column, const std::optional<std::string>& value) const;

private:
    Connection Open() const;

    std::shared_ptr<WorldConnectionManager> manager_;
};

}  // namespace orv::storage
