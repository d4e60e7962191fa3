// Keeps the image maps of locations: the rows of `location_map`, at most one per location.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "storage/WorldConnectionManager.h"
#include "wire/records/LocationMap.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Runs in the caller's unit of work. Every operation keys on the location, never on the map's own id; a missing
// row is null or false, never an error.
class LocationMapRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit LocationMapRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // Tiled reads as false: whether a tile pyramid exists is known only to the image files.
    std::optional<wire::LocationMap> GetByLocationId(UnitOfWork& work, std::int32_t locationId) const;
    std::set<std::int32_t> GetLocationIdsWithMaps(UnitOfWork& work) const;
    // A second map for the same location fails on the unique location; callers read first and update instead.
    wire::LocationMap Insert(UnitOfWork& work, wire::LocationMap map) const;
    // Writes the image and the record's scale back as given and stamps UpdatedOn.
    bool Update(UnitOfWork& work, const wire::LocationMap& map) const;
    // Leaves UpdatedOn as it was: a scale is not a new image.
    bool UpdateScale(UnitOfWork& work, std::int32_t locationId, std::optional<double> value,
                     const std::optional<std::string>& unit) const;
    bool DeleteByLocationId(UnitOfWork& work, std::int32_t locationId) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
