// Keeps the pins and regions placed on location maps: the rows of `map_marker`, with their targets' and icons' names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "wire/records/MapMarker.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Runs in the caller's unit of work. Coordinates are fractions of the image's width and height; a coordinate that is
// not a finite number is refused (std::invalid_argument) before anything is written.
class MapMarkerRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit MapMarkerRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // By marker id.
    std::vector<wire::MapMarker> GetByLocationMapId(UnitOfWork& work, std::int32_t locationMapId) const;
    std::optional<wire::MapMarker> GetById(UnitOfWork& work, std::int32_t id) const;
    // A second marker for the same target on the same map fails on the unique pair; callers check first.
    wire::MapMarker Insert(UnitOfWork& work, wire::MapMarker marker) const;
    bool UpdateStyle(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> iconId, std::int32_t frame,
                     const std::optional<std::string>& color, std::optional<std::int32_t> size, std::int32_t labelMode,
                     const std::optional<std::string>& labelText) const;
    bool UpdatePosition(UnitOfWork& work, std::int32_t id, double x, double y) const;
    bool UpdateOutline(UnitOfWork& work, std::int32_t id, std::int32_t shape, const wire::List<wire::MapPoint>& points,
                       double x, double y) const;
    bool UpdateRegionStyle(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& color,
                           std::int32_t fillOpacity, std::int32_t borderWidth, std::int32_t borderStyle,
                           std::int32_t corners, std::optional<std::int32_t> size, std::int32_t labelMode,
                           const std::optional<std::string>& labelText) const;
    bool Delete(UnitOfWork& work, std::int32_t id) const;
    // Whether the ancestor lies above the location in the location tree; a location is not its own ancestor. The
    // walk ends on a tree that a damaged database made cyclic.
    bool IsDescendantOf(UnitOfWork& work, std::int32_t locationId, std::int32_t ancestorId) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
