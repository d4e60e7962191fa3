// The service behind a location's map page: its image, scale, markers and regions, the picker list and the hover
// preview of a location.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/maps/LocationMapImages.h"
#include "app/worlditems/LocationService.h"
#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/LocationMapRepository.h"
#include "storage/repositories/MapMarkerRepository.h"
#include "wire/contracts/FormField.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/LocationMapOptionList.h"
#include "wire/contracts/LocationMapResult.h"
#include "wire/contracts/LocationPreview.h"
#include "wire/contracts/MapMarkerOutlineRequest.h"
#include "wire/contracts/MapMarkerResult.h"
#include "wire/contracts/MapRegionStyleRequest.h"
#include "wire/records/LocationMap.h"
#include "wire/records/MapMarker.h"

namespace orv::app {

inline constexpr std::string_view kCouldNotReadImageMessage = "Could not read the selected image";
inline constexpr std::string_view kInvalidMapScaleMessage = "Invalid map scale";
inline constexpr std::string_view kLocationHasNoMapMessage = "This location has no map";
inline constexpr std::string_view kOnlySubLocationsMessage =
    "Only sub-locations of this location can be pinned to its map";
inline constexpr std::string_view kAlreadyPinnedMessage = "That location is already pinned to this map";
inline constexpr std::string_view kInvalidPinStyleMessage = "Invalid pin style";
inline constexpr std::string_view kPinNotFoundMessage = "Pin not found";
inline constexpr std::string_view kInvalidMarkerOutlineMessage = "Invalid marker outline";
inline constexpr std::string_view kMarkerNotFoundMessage = "Marker not found";
inline constexpr std::string_view kInvalidRegionStyleMessage = "Invalid region style";
inline constexpr std::string_view kNewLocationName = "New Location";
inline constexpr std::string_view kDefaultMarkerColor = "#b3382b";

// A marker's target must lie inside the map's own location, once per map. Coordinates are fractions of the image
// and are clamped to 0..1 wherever they come in. Each operation is one unit of work on the open world.
class LocationMapService {
public:
    using Inject =
        host::ServiceList<storage::WorldConnectionManager, LocationMapImages, LocationService,
                          storage::LocationMapRepository, storage::MapMarkerRepository, storage::LocationRepository>;

    LocationMapService(std::shared_ptr<storage::WorldConnectionManager> worlds,
                       std::shared_ptr<LocationMapImages> images, std::shared_ptr<LocationService> locations,
                       std::shared_ptr<storage::LocationMapRepository> maps,
                       std::shared_ptr<storage::MapMarkerRepository> markers,
                       std::shared_ptr<storage::LocationRepository> locationItems);

    // The image half.
    std::optional<wire::LocationMap> GetLocationMap(std::int32_t locationId) const;
    wire::LocationMapResult SetImageFromFile(std::int32_t locationId, const std::optional<std::string>& path) const;
    // Throws for a null extension; an extension outside the accepted list is refused before a file name is built.
    wire::LocationMapResult CommitLocationMapUpload(std::int32_t locationId,
                                                    const std::optional<std::string>& extension) const;
    wire::FunctionResult RemoveLocationMap(std::int32_t locationId) const;
    wire::LocationMapResult UpsertMap(std::int32_t locationId, const LocationMapImageInfo& info) const;

    // Scale, markers and regions.
    wire::FunctionResult SetScale(std::int32_t locationId, double value, const std::optional<std::string>& unit) const;
    wire::FunctionResult RemoveScale(std::int32_t locationId) const;
    std::vector<wire::MapMarker> GetMarkers(std::int32_t locationId) const;
    wire::MapMarkerResult CreateMarker(std::int32_t locationId, std::int32_t targetLocationId, double x,
                                       double y) const;
    wire::MapMarkerResult CreateLocationWithMarker(std::int32_t locationId, double x, double y) const;
    wire::MapMarkerResult InsertMarker(std::int32_t mapId, std::int32_t targetLocationId, double x, double y) const;
    wire::FunctionResult MoveMarker(std::int32_t markerId, double x, double y) const;
    wire::FunctionResult DeleteMarker(std::int32_t markerId) const;
    wire::MapMarkerResult UpdateMarkerStyle(std::int32_t markerId, std::int32_t iconId, std::int32_t frame,
                                            const std::optional<std::string>& color, std::int32_t size,
                                            std::int32_t labelMode, const std::optional<std::string>& labelText) const;
    wire::MapMarkerResult UpdateMarkerOutline(const std::optional<wire::MapMarkerOutlineRequest>& request) const;
    wire::MapMarkerResult UpdateRegionStyle(const std::optional<wire::MapRegionStyleRequest>& request) const;

    // The picker and the hover preview.
    wire::LocationMapOptionList GetLocationsWithMaps() const;
    wire::LocationPreview GetLocationPreview(std::int32_t locationId) const;

    // The plain text of a text, text-area or rich-text field; nothing for a blank value or another type.
    static std::optional<std::string> ExtractFieldText(const wire::FormField& field);
    // White space collapsed; beyond maxLength cut at a word when one ends in the second half, and "…" appended.
    static std::string TruncateSnippet(std::string_view text, std::size_t maxLength);

private:
    std::shared_ptr<storage::WorldConnectionManager> worlds_;
    std::shared_ptr<LocationMapImages> images_;
    std::shared_ptr<LocationService> locations_;
    std::shared_ptr<storage::LocationMapRepository> maps_;
    std::shared_ptr<storage::MapMarkerRepository> markers_;
    std::shared_ptr<storage::LocationRepository> locationItems_;
};

}  // namespace orv::app
