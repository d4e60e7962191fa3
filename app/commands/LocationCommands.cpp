// The LocationCommands group: the tree of locations, their forms and their exports, then their maps: the image and
// its upload, the scale, previews and PNG export, the picker, the hover preview, and the markers and regions.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/maps/LocationMapImages.h"
#include "app/maps/LocationMapService.h"
#include "app/maps/MapExportService.h"
#include "app/maps/MapIconService.h"
#include "app/worlditems/LocationService.h"
#include "base/Errors.h"
#include "wire/contracts/CreateLocationRequest.h"
#include "wire/contracts/ImageResult.h"
#include "wire/contracts/MapIconRequest.h"
#include "wire/contracts/MoveLocationRequest.h"

namespace orv::app {

namespace {

// Connects the location and map commands to five services: one for the location tree, one for
// exports, and three for map data, map images and rendering, with map icons handled apart.
// Handlers mostly unpack a request and forward its fields. Map uploads cross two services:
// beginning and appending go to LocationMapImages, while the commit goes to LocationMapService.
// Image answers that may be absent are wrapped by ImageOf before they leave.
wire::ImageResult ImageOf(std::optional<std::string> dataUri) {
    wire::ImageResult result;
    result.Data = std::move(dataUri);
    return result;
}

}  // namespace

// Registers the whole group in one call. Missing requests are treated in three ways: creating a
// location answers with nothing, moving one throws an ArgumentError, and several update commands
// pass the absent optional on for the service to handle. Keep these apart when adding a command,
// because the caller sees a different outcome for each.
host::BraskBuilder& AddLocationCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<LocationService>;
    using Text = std::optional<std::string>;
    using Exports = std::shared_ptr<WorldExportService>;
    using Maps = std::shared_ptr<LocationMapService>;
    using MapImages = std::shared_ptr<LocationMapImages>;
    using Renders = std::shared_ptr<MapExportService>;
    using Icons = std::shared_ptr<MapIconService>;
    using Render = std::optional<wire::MapRenderRequest>;
    // The render commands need the request's ids; an absent request is an error, not a render of location 0.
    auto need = [](const Render& request) -> const wire::MapRenderRequest& {
        if (!request) throw base::ArgumentError("The render request is missing");
        // Returns a reference into the caller's optional, so it is valid just as long as that
        // request lives. The declared reference return type matters: without it the lambda would
        // return a copy of the request.
        return *request;
    };
    // Handlers that take several ids or numbers of the same type depend on argument order alone;
    // swapping two of them still compiles.
    return RegisterCommands(
        builder, Function("getLocations", [](Service locations) { return locations->GetList(); }),
        Function("getLocation", [](std::int32_t id, Service locations) { return locations->Get(id); }),
        Function(
            "createLocation",
            [](std::optional<wire::CreateLocationRequest> request, Service locations) -> std::optional<wire::Location> {
                // The two returns have different types, so the lambda declares its return type;
                // otherwise it could not answer with either nothing or the new location.
                if (!request) return std::nullopt;
                return locations->Create(request->Name, request->ParentLocationId);
            }),
        Function("updateLocation", [](std::optional<wire::Location> location,
                                      Service locations) { return locations->Update(std::move(location)); }),
        Function("updateLocationName",
                 [](std::int32_t id, Text name, Service locations) { return locations->UpdateName(id, name); }),
        Function("moveLocation",
                 [](std::optional<wire::MoveLocationRequest> request, Service locations) {
                     // A move has no sensible empty answer, so a missing request is raised as an
                     // error, unlike in createLocation.
                     if (!request) throw base::ArgumentError("The move request is missing");
                     // Passes the location, its new parent and its new position together, so
                     // reparenting and reordering are one call to the service.
                     return locations->Move(request->Id, request->NewParentId, request->NewPosition);
                 }),
        Function("deleteLocation", [](std::int32_t id, Service locations) { return locations->Delete(id); }),
        Function("exportLocation", [](std::int32_t id, Exports exports) { return exports->ExportLocation(id); }),
        Function("exportAllLocations", [](Exports exports) { return exports->ExportAllLocations(); }),
        Function("getLocationMap", [](std::int32_t id, Maps maps) { return maps->GetLocationMap(id); }),
        Function("getLocationMapImageData",
                 [](std::int32_t id, MapImages images) {
                     // The service's optional goes straight into the result, so a location without
                     // image data gives an answer with absent Data.
                     return ImageOf(images->GetLocationMapImageData(id));
                 }),
        Function("getLocationMapImageChunk",
                 [](std::int32_t id, std::int32_t offset, std::int32_t length, MapImages images) {
                     // Hands out a part of the image by offset and length, and returns the
                     // service's own chunk result without the ImageOf wrapping used for whole
                     // images and tiles.
                     return images->GetLocationMapImageChunk(id, offset, length);
                 }),
        Function("getLocationMapTile",
                 [](std::int32_t id, std::int32_t level, std::int32_t x, std::int32_t y, MapImages images) {
                     // A tile is named by four numbers in this order: location id, level, x and y.
                     // All four are 32-bit integers, so the compiler will not notice a mix-up.
                     return ImageOf(images->GetLocationMapTile(id, level, x, y));
                 }),
        Function("setLocationMapImageFromPath",
                 [](std::int32_t id, Text path, Maps maps) { return maps->SetImageFromFile(id, path); }),
        Function("beginLocationMapUpload",
                 [](std::int32_t id, MapImages images) { return images->BeginLocationMapUpload(id); }),
        Function("appendLocationMapUpload",
                 [](std::int32_t id, Text chunk, MapImages images) { return images->AppendLocationMapUpload(id, chunk); }),
        Function("commitLocationMapUpload",
                 [](std::int32_t id, Text extension, Maps maps) { return maps->CommitLocationMapUpload(id, extension); }),
        Function("removeLocationMap", [](std::int32_t id, Maps maps) { return maps->RemoveLocationMap(id); }),
        Function("setLocationMapScale",
                 [](std::int32_t id, double value, Text unit, Maps maps) { return maps->SetScale(id, value, unit); }),
        Function("removeLocationMapScale", [](std::int32_t id, Maps maps) { return maps->RemoveScale(id); }),
        Function("renderLocationMapPreview",
                 [need](Render request, Renders renders) {
                     return renders->RenderPreview(need(request).LocationId,
                                                   MapExportService::OptionsFrom(*request));
                 }),
        Function("exportLocationMapPng",
                 [need](Render request, Renders renders) {
                     return renders->ExportPng(need(request).LocationId, MapExportService::OptionsFrom(*request));
                 }),
        Function("getLocationsWithMaps", [](Maps maps) { return maps->GetLocationsWithMaps(); }),
        Function("renderBookMapPreview",
                 [need](Render request, Renders renders) {
                     // Passes two ids, the map's first and the location's second, whereas the
                     // other two render commands pass just the location's.
                     return renders->RenderBookMapPreview(need(request).MapId, request->LocationId,
                                                          MapExportService::OptionsFrom(*request));
                 }),
        Function("getLocationPreview", [](std::int32_t id, Maps maps) { return maps->GetLocationPreview(id); }),
        Function("getLocationMapMarkers", [](std::int32_t id, Maps maps) { return maps->GetMarkers(id); }),
        Function("createMapMarker",
                 [](std::int32_t id, std::int32_t target, double x, double y, Maps maps) {
                     // The two ids come first and the two coordinates after them; a swap within
                     // either pair would compile and place or link the marker wrongly.
                     return maps->CreateMarker(id, target, x, y);
                 }),
        Function("createLocationWithMapMarker",
                 [](std::int32_t id, double x, double y, Maps maps) { return maps->CreateLocationWithMarker(id, x, y); }),
        Function("moveMapMarker",
                 [](std::int32_t markerId, double x, double y, Maps maps) { return maps->MoveMarker(markerId, x, y); }),
        Function("deleteMapMarker", [](std::int32_t markerId, Maps maps) { return maps->DeleteMarker(markerId); }),
        Function("updateMapMarkerStyle",
                 [](std::int32_t markerId, std::int32_t iconId, std::int32_t frame, Text color, std::int32_t size,
                    std::int32_t labelMode, Text labelText, Maps maps) {
                     // Seven separate values go through in a fixed order, and four of those after
                     // the marker id are plain integers: iconId, frame, size and labelMode. Keep
                     // this order in step with the handler's parameters and with the service, as a
                     // mix-up would not be caught by the compiler.
                     return maps->UpdateMarkerStyle(markerId, iconId, frame, color, size, labelMode, labelText);
                 }),
        Function("updateMapMarkerOutline",
                 [](std::optional<wire::MapMarkerOutlineRequest> request, Maps maps) {
                     // The optional is forwarded whole, so a missing outline request is the
                     // service's to handle and is not turned into an error here.
                     return maps->UpdateMarkerOutline(request);
                 }),
        Function("updateMapRegionStyle",
                 [](std::optional<wire::MapRegionStyleRequest> request, Maps maps) {
                     // Like the outline command, this leaves a missing request to the service.
                     return maps->UpdateRegionStyle(request);
                 }),
        Function("ensureBuiltinMapIcon", [](std::optional<wire::MapIconRequest> request, Icons icons) {
            // A missing request becomes an absent name and an absent SVG, so the service is still
            // called and gives the answer; this also keeps the dereferences below from touching an
            // empty optional.
            if (!request) return icons->EnsureBuiltinIcon(std::nullopt, std::nullopt);
            return icons->EnsureBuiltinIcon(request->Name, request->Svg);
        }));
}

}  // namespace orv::app
