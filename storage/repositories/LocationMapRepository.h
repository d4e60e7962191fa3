// Keeps the image maps of locations: the rows of `location_map`, at most one per location.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "storage/UnitOfWork.h"
#include "wire/records/LocationMap.h"

namespace orv::storage {

// Runs in the caller's unit of work. Every operation keys on the location, never on the map's own id; a missing
// row is null or false, never an error.
class LocationMapRepository {
public:
    // Tiled reads as false: whether a tile pyramid exists is known only to the image files.
    static std::optional<wire::LocationMap> GetByLocationId(UnitOfWork& work, std::int32_t locationId);
    static std::set<std::int32_t> GetLocationIdsWithMaps(UnitOfWork& work);
    // A second map for the same location fails on the unique location; callers read first and update instead.
    static wire::LocationMap Insert(UnitOfWork& work, wire::LocationMap map);
    // Writes the image and the record's scale back as given and stamps UpdatedOn.
    static bool Update(UnitOfWork& work, const wire::LocationMap& map);
    // Leaves UpdatedOn as it was: a scale is not a new image.
    static bool UpdateScale(UnitOfWork& work, std::int32_t locationId, std::optional<double> value,
                            const std::optional<std::string>& unit);
    static bool DeleteByLocationId(UnitOfWork& work, std::int32_t locationId);
};

}  // namespace orv::storage
