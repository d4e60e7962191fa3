// Keeps the pins and regions placed on location maps: the rows of `map_marker`, with their targets' and icons' names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/UnitOfWork.h"
#include "wire/records/MapMarker.h"

namespace orv::storage {

// Runs in the caller's unit of work. Coordinates are fractions of the image's width and height; a coordinate that is
// not a finite number is refused (std::invalid_argument) before anything is written.
class MapMarkerRepository {
public:
    // By marker id.
    static std::vector<wire::MapMarker> GetByLocationMapId(UnitOfWork& work, std::int32_t locationMapId);
    static std::optional<wire::MapMarker> GetById(UnitOfWork& work, std::int32_t id);
    // A second marker for the same target on the same map fails on the unique pair; callers check first.
    static wire::MapMarker Insert(UnitOfWork& work, wire::MapMarker marker);
    static bool UpdateStyle(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> iconId, std::int32_t frame,
                            const std::optional<std::string>& color, std::optional<std::int32_t> size,
                            std::int32_t labelMode, const std::optional<std::string>& labelText);
    static bool UpdatePosition(UnitOfWork& work, std::int32_t id, double x, double y);
    static bool UpdateOutline(UnitOfWork& work, std::int32_t id, std::int32_t shape,
                              const wire::List<wire::MapPoint>& points, double x, double y);
    static bool UpdateRegionStyle(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& color,
                                  std::int32_t fillOpacity, std::int32_t borderWidth, std::int32_t borderStyle,
                                  std::int32_t corners, std::optional<std::int32_t> size, std::int32_t labelMode,
                                  const std::optional<std::string>& labelText);
    static bool Delete(UnitOfWork& work, std::int32_t id);
    // Whether the ancestor lies above the location in the location tree; a location is not its own ancestor. The
    // walk ends on a tree that a damaged database made cyclic.
    static bool IsDescendantOf(UnitOfWork& work, std::int32_t locationId, std::int32_t ancestorId);
};

}  // namespace orv::storage
