// The face of the map renderer: previews for the page, PNG files through the save dialog, and book maps as PNG bytes
// for document exports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/images/ImageFolders.h"
#include "app/images/ImageFormats.h"
#include "app/maps/LocationMapImages.h"
#include "app/settings/AppSettingsService.h"
#include "host/IDialogService.h"
#include "host/ServiceProvider.h"
#include "imaging/Bitmap.h"
#include "maps/MapCompositor.h"
#include "maps/MapRenderOptions.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/IconRepository.h"
#include "storage/repositories/LocationMapRepository.h"
#include "storage/repositories/MapMarkerRepository.h"
#include "wire/contracts/MapExportResult.h"
#include "wire/contracts/MapRenderRequest.h"
#include "wire/contracts/MapRenderResult.h"
#include "wire/records/Map.h"

namespace orv::app {

inline constexpr std::string_view kCouldNotRenderMapMessage = "Could not render the map";
inline constexpr std::string_view kMapExportedMessage = "Map exported";
// Previews shown in the page never have a longer side above this.
inline constexpr std::int32_t kMapPreviewMaxSize = 2048;

// Made anew for every command, so its compositor's one-entry cache lives as long as the command.
class MapExportService {
public:
    using Inject =
        host::ServiceList<LocationMapImages, ImageFolders, AppSettingsService, host::IDialogService,
                          storage::LocationMapRepository, storage::MapMarkerRepository, storage::IconRepository,
                          storage::LocationRepository>;

    MapExportService(std::shared_ptr<LocationMapImages> mapImages, std::shared_ptr<ImageFolders> images,
                     std::shared_ptr<AppSettingsService> settings, std::shared_ptr<host::IDialogService> dialogs,
                     std::shared_ptr<storage::LocationMapRepository> maps,
                     std::shared_ptr<storage::MapMarkerRepository> markers,
                     std::shared_ptr<storage::IconRepository> icons,
                     std::shared_ptr<storage::LocationRepository> locations);

    static maps::MapRenderOptions OptionsFrom(const wire::MapRenderRequest& request);
    // A copy whose MaxSize is within 1..limit; 0 or less becomes the limit.
    static maps::MapRenderOptions CloneOptions(const maps::MapRenderOptions& options, std::int32_t limit);
    // Trimmed, NUL and "/" replaced by "_", "Map" when nothing is left.
    static std::string SanitizeFileName(std::string_view name);

    // Nothing when the location has no map, its image does not load, or the output would be beyond the decode
    // budget (refused before any pixel is allocated).
    std::optional<imaging::Bitmap> RenderBitmap(std::int32_t locationId, const maps::MapRenderOptions& options);
    wire::MapRenderResult RenderPreview(std::int32_t locationId, const maps::MapRenderOptions& options);
    wire::MapRenderResult RenderBookMapPreview(std::int32_t mapId, std::int32_t locationId,
                                               const maps::MapRenderOptions& options);
    // A cancelled dialog is a success with Cancelled set, and nothing is rendered.
    wire::MapExportResult ExportPng(std::int32_t locationId, const maps::MapRenderOptions& options);
    // Nothing for a map without a picture or location map, never an error for those.
    std::optional<std::vector<std::uint8_t>> RenderBookMap(const wire::Map& map);

private:
    wire::MapRenderResult Package(std::optional<imaging::Bitmap> bitmap) const;

    std::shared_ptr<LocationMapImages> mapImages_;
    std::shared_ptr<ImageFolders> images_;
    std::shared_ptr<AppSettingsService> settings_;
    std::shared_ptr<host::IDialogService> dialogs_;
    std::shared_ptr<storage::LocationMapRepository> maps_;
    std::shared_ptr<storage::MapMarkerRepository> markers_;
    std::shared_ptr<storage::IconRepository> icons_;
    std::shared_ptr<storage::LocationRepository> locations_;
    maps::MapCompositor compositor_;
};

}  // namespace orv::app
