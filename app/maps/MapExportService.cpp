// Map previews, PNG exports and book maps: gathers the map, markers and icons, then composes and encodes.
#include "app/maps/MapExportService.h"

#include <filesystem>
#include <map>

#include "app/images/Base64.h"
#include "app/startup/UserFolders.h"
#include "base/AtomicFile.h"
#include "base/Utf8.h"
#include "host/UnicodeSpace.h"
#include "imaging/ImageCodec.h"
#include "maps/MapOverlays.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/IconRepository.h"
#include "storage/repositories/LocationMapRepository.h"
#include "storage/repositories/MapMarkerRepository.h"
#include "wire/contracts/LocationMapEnums.h"

namespace orv::app {

namespace fs = std::filesystem;
using storage::UnitOfWork;
using storage::WorkKind;

namespace {

// Lets the page use the encoded picture directly as an image source, without a file or a second
// request.
constexpr std::string_view kPngDataUriPrefix = "data:image/png;base64,";

// Turns the stored or requested number into an enum value. Anything outside the known range falls
// back to Color, so 99 or -1 gives an untoned map and not an enum value that no tone stands for.
// The upper bound relies on Sepia being the last entry.
wire::MapTone ToneFrom(std::int32_t tone) {
    if (tone < 0 || tone > static_cast<std::int32_t>(wire::MapTone::Sepia)) return wire::MapTone::Color;
    return static_cast<wire::MapTone>(tone);
}

// The page's render request and a stored book map carry the same display settings under the same names.
template <class Source>
maps::MapRenderOptions DisplayOptionsOf(const Source& source) {
    // Copies the fields as they come, apart from the tone, which needs checking. A new display
    // setting has to be added here to reach previews, exports and book maps alike, and both source
    // types must then carry it.
    maps::MapRenderOptions options;
    options.ShowPins = source.ShowPins;
    options.ShowRegions = source.ShowRegions;
    options.ShowLabels = source.ShowLabels;
    options.ShowScaleBar = source.ShowScaleBar;
    options.PinSize = source.PinSize;
    options.MaxSize = source.MaxSize;
    options.Tone = ToneFrom(source.Tone);
    options.Brightness = source.Brightness;
    options.Contrast = source.Contrast;
    return options;
}

wire::MapRenderResult RenderFailure() {
    wire::MapRenderResult result;
    result.Success = false;
    result.Message = std::string(kCouldNotRenderMapMessage);
    return result;
}

}  // namespace

MapExportService::MapExportService(std::shared_ptr<LocationMapImages> mapImages, std::shared_ptr<ImageFolders> images,
                                   std::shared_ptr<AppSettingsService> settings,
                                   std::shared_ptr<host::IDialogService> dialogs,
                                   std::shared_ptr<storage::LocationMapRepository> maps,
                                   std::shared_ptr<storage::MapMarkerRepository> markers,
                                   std::shared_ptr<storage::IconRepository> icons,
                                   std::shared_ptr<storage::LocationRepository> locations)
    : mapImages_(std::move(mapImages)),
      images_(std::move(images)),
      settings_(std::move(settings)),
      dialogs_(std::move(dialogs)),
      maps_(std::move(maps)),
      markers_(std::move(markers)),
      icons_(std::move(icons)),
      locations_(std::move(locations)) {}

maps::MapRenderOptions MapExportService::OptionsFrom(const wire::MapRenderRequest& request) {
    return DisplayOptionsOf(request);
}

// Caps the longest output size for previews while leaving the other settings alone. Zero or less
// means no size was chosen and yields the limit. With a limit of 1000, 800 stays 800, while 0 and
// 4000 both become 1000.
maps::MapRenderOptions MapExportService::CloneOptions(const maps::MapRenderOptions& options, std::int32_t limit) {
    maps::MapRenderOptions copy = options;
    copy.MaxSize = options.MaxSize > 0 && options.MaxSize <= limit ? options.MaxSize : limit;
    return copy;
}

std::string MapExportService::SanitizeFileName(std::string_view name) {
    std::string cleaned(host::TrimWhiteSpace(name));
    for (char& c : cleaned) {
        // These are the two bytes a POSIX file name can't contain. Checking single bytes is enough
        // in UTF-8, where neither occurs inside a longer sequence.
        if (c == '\0' || c == '/') c = '_';
    }
    // A name that is blank after trimming would leave nothing before the suffix, hence the
    // fallback.
    if (base::utf8::IsBlank(cleaned)) return "Map";
    return cleaned;
}

// The common path for location maps, behind previews, exports and book maps. It reads the map, its
// markers and their icon names in one unit of work and draws after that has ended, so the slow
// part doesn't hold the database. An empty result means there is no map, the output would be too
// large, or the compositor returned nothing.
std::optional<imaging::Bitmap> MapExportService::RenderBitmap(std::int32_t locationId,
                                                              const maps::MapRenderOptions& options) {
    std::optional<wire::LocationMap> map;
    std::vector<wire::MapMarker> markers;
    std::map<std::int32_t, std::string> icons;
    storage::Complete(maps_->BeginWork(WorkKind::Read), [&](UnitOfWork& work) {
        map = maps_->GetByLocationId(work, locationId);
        if (!map) return;
        markers = markers_->GetByLocationMapId(work, map->Id);
        for (const auto& marker : markers) {
            // Several markers often share an icon, so one whose file name is already known isn't
            // looked up again. An icon without a record or file name gets no entry, and the marker
            // is still passed on.
            if (!marker.IconId || icons.contains(*marker.IconId)) continue;
            const auto icon = icons_->GetById(work, *marker.IconId);
            if (icon && icon->FileName) icons.emplace(*marker.IconId, *icon->FileName);
        }
    });
    if (!map) return std::nullopt;
    // A large MaxSize would otherwise allocate an output far beyond anything the decoders accept.
    const auto size = maps::LocationMapOutputSize(map->ImageWidth, map->ImageHeight, options.MaxSize);
    if (!imaging::FitsDecodeBudget(size.width, size.height)) return std::nullopt;

    maps::LocationMapFiles files;
    files.tilesFolder = mapImages_->GetLocationMapTilesDirectory(locationId);
    files.imageFile = mapImages_->GetLocationMapImagePath(locationId);
    files.iconFolder = images_->GetMapIconsDirectory().value_or(fs::path());
    files.fontFile = ExecutableFolder() / maps::kLabelFontFile;
    return compositor_.Render(*map, markers, icons, files, options);
}

// Turns the outcome of a rendering into the page's answer. Callers pass the optional straight
// through, so every kind of failure ends in the same message.
wire::MapRenderResult MapExportService::Package(std::optional<imaging::Bitmap> bitmap) const {
    if (!bitmap) return RenderFailure();
    wire::MapRenderResult result;
    result.Success = true;
    result.Width = bitmap->Width();
    result.Height = bitmap->Height();
    // A preview is shown once and redrawn on every slider change: fast compression suits it.
    result.Data =
        std::string(kPngDataUriPrefix) + EncodeBase64(imaging::EncodePng(*bitmap, imaging::PngCompression::Fast));
    return result;
}

wire::MapRenderResult MapExportService::RenderPreview(std::int32_t locationId, const maps::MapRenderOptions& options) {
    return Package(RenderBitmap(locationId, CloneOptions(options, kMapPreviewMaxSize)));
}

wire::MapRenderResult MapExportService::RenderBookMapPreview(std::int32_t mapId, std::int32_t locationId,
                                                             const maps::MapRenderOptions& options) {
    // Limited once, ahead of the choice, so both kinds of book map obey the preview size.
    const auto limited = CloneOptions(options, kMapPreviewMaxSize);
    // An id below 1 means the book map isn't linked to a location. Its own picture, found by the
    // map's id, is then drawn without markers being read.
    if (locationId < 1) return Package(maps::MapCompositor::RenderStatic(images_->GetMapImagePath(mapId), limited));
    return Package(RenderBitmap(locationId, limited));
}

// Asks for the destination first and renders only afterwards, so cancelling costs no rendering
// time. Unlike the previews, it uses the options as given, without the preview limit, though the
// size check in RenderBitmap still applies.
wire::MapExportResult MapExportService::ExportPng(std::int32_t locationId, const maps::MapRenderOptions& options) {
    const auto location = storage::Complete(locations_->BeginWork(WorkKind::Read),
                                            [&](UnitOfWork& work) { return locations_->GetById(work, locationId); });
    const std::string name = location && location->Name ? *location->Name : std::string("Map");
    const std::string fileName = SanitizeFileName(name) + " Map.png";
    const std::string folder = settings_->GetAppSettings().DefaultExportPath.value_or(std::string());

    wire::MapExportResult result;
    result.Success = false;
    result.Cancelled = false;
    const auto path = dialogs_->OpenSaveDialog(std::string("png"), folder, fileName);
    if (!path || path->empty()) {
        // Closing the dialog isn't an error: Success is true, and Cancelled tells the page that
        // nothing was written.
        result.Success = true;
        result.Cancelled = true;
        return result;
    }
    const auto bitmap = RenderBitmap(locationId, options);
    if (!bitmap) {
        result.Message = std::string(kCouldNotRenderMapMessage);
        return result;
    }
    std::string target = *path;
    // An extension the user typed is kept, and ".png" is added only where there is none. The
    // second test is needed because a name ending in a dot has "." as its extension, which isn't
    // blank.
    if (base::utf8::IsBlank(fs::path(target).extension().string()) || fs::path(target).extension() == ".") {
        target += ".png";
    }
    // Comes after the extension was settled, so the path noted is the one being written.
    settings_->NoteExportDestination(target);
    base::WriteFileAtomically(target, imaging::EncodePng(*bitmap));
    result.Success = true;
    result.Message = std::string(kMapExportedMessage);
    return result;
}

// Returns PNG bytes for the book, not the data address used by the page, and leaves the size to
// the map's own settings. A map with a location is drawn live with its current markers; one
// without uses its own image. No value is returned if drawing fails, so the caller must be ready
// to go without the picture.
std::optional<std::vector<std::uint8_t>> MapExportService::RenderBookMap(const wire::Map& map) {
    const maps::MapRenderOptions options = DisplayOptionsOf(map);
    const auto bitmap = map.LocationId ? RenderBitmap(*map.LocationId, options)
                                       : maps::MapCompositor::RenderStatic(images_->GetMapImagePath(map.Id), options);
    if (!bitmap) return std::nullopt;
    return imaging::EncodePng(*bitmap);
}

}  // namespace orv::app
