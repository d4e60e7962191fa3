// Location maps: the record kept in step with the image files, the rules for pins and regions, the picker and the
// hover preview.
#include "app/maps/LocationMapService.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

#include "base/Errors.h"
#include "base/OwnerLock.h"
#include "base/Utf8.h"
#include "export/delta/QuillDeltaJson.h"
#include "host/UnicodeSpace.h"
#include "json/DateTime.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/LocationMapRepository.h"
#include "storage/repositories/MapMarkerRepository.h"
#include "wire/contracts/LocationMapEnums.h"

namespace orv::app {

namespace fs = std::filesystem;
using storage::UnitOfWork;
using storage::WorkKind;

namespace {

// The picker lists at most this many ancestors of a location, so a damaged, cyclic tree still ends.
constexpr int kMaxPathDepth = 64;
// Counted in code points, not bytes, because TruncateSnippet works on decoded text. The ellipsis
// comes on top, so a shortened snippet can hold up to 181 code points.
constexpr std::size_t kSnippetLength = 180;
// Goes between the ancestors of a location in the picker, outermost first, as in "World › Region".
constexpr std::string_view kPathSeparator = " \u203A ";

// Guards every coordinate before it is stored. NaN needs its own test because every comparison
// with it is false, so std::clamp would hand it back unchanged. Infinities need none: they end at
// 0 or 1, just as 1.2 becomes 1.
double Clamp01(double value) {
    if (std::isnan(value)) return 0;
    return std::clamp(value, 0.0, 1.0);
}

// A missing value and one of nothing but white space count as the same thing here, so callers may
// dereference the text once this has returned false.
bool IsBlank(const std::optional<std::string>& text) {
    return !text || base::utf8::IsBlank(*text);
}

// DecodeNext moves i past the sequence it reads, which is why the loop has no step of its own.
// Lengths checked with this treat "é" as one character although it takes two bytes.
std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        base::utf8::DecodeNext(text, i);
        ++count;
    }
    return count;
}

// A colour as the page writes it: "#" and at most eight more characters; the renderer parses the rest.
bool IsValidColor(const std::optional<std::string>& color) {
    // The blank test has to come first: it covers both the missing value and the empty string, on
    // which front() would be undefined.
    return !IsBlank(color) && CodePointCount(*color) <= 9 && color->front() == '#';
}

// A label of white space only is stored as no label at all, so clearing the text box and typing
// spaces lead to the same record.
std::optional<std::string> CleanLabel(const std::optional<std::string>& label) {
    if (IsBlank(label)) return std::nullopt;
    return std::string(host::TrimWhiteSpace(*label));
}

// Sizes run from 1 to 3. One outside is pulled to the nearest end, 0 to 1 and 7 to 3, whereas an
// unknown frame or label mode makes the whole request fail.
std::int32_t ClampSize(std::int32_t size) {
    return std::clamp(size, 1, 3);
}

// Both ends are included, so first and last are themselves valid values.
bool InRange(std::int32_t value, std::int32_t first, std::int32_t last) {
    return value >= first && value <= last;
}

wire::MapMarkerResult MarkerFailure(std::string_view message) {
    wire::MapMarkerResult result;
    result.Success = false;
    result.Message = std::string(message);
    return result;
}

// The marker is what the caller read back after its write, so the page can replace its own copy
// with the stored state.
wire::MapMarkerResult MarkerSuccess(std::optional<wire::MapMarker> marker) {
    wire::MapMarkerResult result;
    result.Success = true;
    result.Marker = std::move(marker);
    return result;
}

wire::LocationMapResult MapFailure(std::string_view message) {
    wire::LocationMapResult result;
    result.Success = false;
    result.Message = std::string(message);
    return result;
}

}  // namespace

LocationMapService::LocationMapService(std::shared_ptr<storage::WorldConnectionManager> worlds,
                                       std::shared_ptr<LocationMapImages> images,
                                       std::shared_ptr<LocationService> locations,
                                       std::shared_ptr<storage::LocationMapRepository> maps,
                                       std::shared_ptr<storage::MapMarkerRepository> markers,
                                       std::shared_ptr<storage::LocationRepository> locationItems)
    : worlds_(std::move(worlds)),
      images_(std::move(images)),
      locations_(std::move(locations)),
      maps_(std::move(maps)),
      markers_(std::move(markers)),
      locationItems_(std::move(locationItems)) {}

// The image half.

std::optional<wire::LocationMap> LocationMapService::GetLocationMap(std::int32_t locationId) const {
    // The record is read first and Tiled is filled in afterwards from the image side, so the flag
    // follows the files and not a stored value. Without a record the image side isn't asked and
    // the result stays empty.
    auto map = storage::Complete(maps_->BeginWork(WorkKind::Read),
                                 [&](UnitOfWork& work) { return maps_->GetByLocationId(work, locationId); });
    if (map) map->Tiled = images_->LocationMapHasTiles(locationId);
    return map;
}

// The image is saved before the record is touched. If the save yields nothing, the method returns
// early and the existing record keeps its file name and size. CommitLocationMapUpload ends here
// too, so both ways of setting an image share the same path into UpsertMap.
wire::LocationMapResult LocationMapService::SetImageFromFile(std::int32_t locationId,
                                                             const std::optional<std::string>& path) const {
    if (!path || path->empty()) return MapFailure(kCouldNotReadImageMessage);
    const auto info = images_->SaveLocationMapImageFromFile(locationId, fs::path(*path));
    if (!info) return MapFailure(kCouldNotReadImageMessage);
    return UpsertMap(locationId, *info);
}

// Finishes an upload that was collected in a temporary file: checks that it exists, claims it,
// gives it a name with an accepted extension and hands it to SetImageFromFile. Once the claim is
// held, each refusal removes the temporary file before leaving, so a failed commit has to start
// over with a new upload.
wire::LocationMapResult LocationMapService::CommitLocationMapUpload(std::int32_t locationId,
                                                                    const std::optional<std::string>& extension) const {
    const auto upload = images_->GetLocationMapUploadTempPath(locationId);
    // With an error code, a path that can't be examined counts as no upload in progress instead of
    // throwing. The later removals reuse the variable so that a failed delete doesn't replace the
    // answer the caller should get.
    std::error_code error;
    if (!upload || !fs::is_regular_file(*upload, error)) return MapFailure(kNoUploadInProgressMessage);
    // Held until the image is saved and the upload's files are gone, released last.
    const base::OwnerLock claim = images_->EndLocationMapUpload(locationId);
    if (!extension) {
        // After a commit, failed or not, no upload is in progress.
        fs::remove(*upload, error);
        throw base::ArgumentError("The upload's extension is missing");
    }
    // The extension names a file: only one of the accepted list may reach the name, never a path of its own.
    const auto normalized = NormalizeExtension(*extension);
    // An extension that isn't accepted gives the same message as an unreadable image, and the
    // uploaded data is dropped.
    if (!normalized) {
        fs::remove(*upload, error);
        return MapFailure(kCouldNotReadImageMessage);
    }
    // The name is built from the numeric id, a fixed suffix and the accepted extension, so for
    // location 12 it starts with "12_upload". Keeping the upload's own folder makes the rename a
    // move within one directory, with no copying of the data.
    const fs::path finished = upload->parent_path() / (std::to_string(locationId) + "_upload" + *normalized);
    fs::rename(*upload, finished);
    // Deletes the renamed upload on every way out of the method, also when saving the image
    // throws. The error code overload matters: an exception leaving a destructor would end the
    // program. Since cleanup is declared after claim, it is destroyed first, so the file is gone
    // before the claim is released.
    struct RemoveFinished {
        fs::path path;
        ~RemoveFinished() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } cleanup{finished};
    return SetImageFromFile(locationId, finished.string());
}

// The image files are only touched while a world is open; they go before the record does. The
// result of the delete isn't looked at, so removing a map from a location that has none also
// reports success.
wire::FunctionResult LocationMapService::RemoveLocationMap(std::int32_t locationId) const {
    if (worlds_->IsOpen()) images_->RemoveLocationMapImageFiles(locationId);
    storage::Complete(maps_->BeginWork(WorkKind::Write),
                      [&](UnitOfWork& work) { return maps_->DeleteByLocationId(work, locationId); });
    return wire::MakeFunctionResult(true);
}

// Keeps one record per location by looking for an existing one and writing within the same unit of
// work. A replaced image changes only the file name and size, so the record keeps its id and its
// markers stay attached. Their positions are fractions of the image, so they remain meaningful
// when the new image has other dimensions.
wire::LocationMapResult LocationMapService::UpsertMap(std::int32_t locationId, const LocationMapImageInfo& info) const {
    auto map = storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        auto existing = maps_->GetByLocationId(work, locationId);
        if (existing) {
            existing->ImagePath = info.FileName;
            existing->ImageWidth = info.Width;
            existing->ImageHeight = info.Height;
            maps_->Update(work, *existing);
            // Read again after the update, so the caller gets the record as stored and not the
            // edited copy.
            return maps_->GetByLocationId(work, locationId);
        }
        wire::LocationMap created;
        created.LocationId = locationId;
        created.ImagePath = info.FileName;
        created.ImageWidth = info.Width;
        created.ImageHeight = info.Height;
        created.CreatedOn = json::DateTime::UtcNow();
        // The optional is spelled out because a lambda without a declared return type needs the
        // same type in each return, and the branch above returns an optional.
        return std::optional<wire::LocationMap>(maps_->Insert(work, std::move(created)));
    });
    // Set after the write, as in GetLocationMap, because a new image may change whether there are
    // tiles.
    if (map) map->Tiled = images_->LocationMapHasTiles(locationId);
    wire::LocationMapResult result;
    result.Success = true;
    result.Map = std::move(map);
    return result;
}

// Scale, markers and regions.

wire::FunctionResult LocationMapService::SetScale(std::int32_t locationId, double value,
                                                  const std::optional<std::string>& unit) const {
    std::optional<std::string> trimmed;
    if (unit) trimmed = std::string(host::TrimWhiteSpace(*unit));
    // A missing unit counts as length 0 and so fails the same test as one that is blank. " km " is
    // trimmed to "km", length 2, and it is the trimmed form that gets stored.
    const std::size_t unitLength = trimmed ? CodePointCount(*trimmed) : 0;
    // isfinite is needed besides the sign test: NaN <= 0 is false, and positive infinity is above
    // 0, so both would otherwise pass.
    if (!std::isfinite(value) || value <= 0 || unitLength < 1 || unitLength > 32) {
        return wire::MakeFunctionResult(false, std::string(kInvalidMapScaleMessage));
    }
    // The repository's answer becomes the success flag directly, with no message added.
    return wire::MakeFunctionResult(storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return maps_->UpdateScale(work, locationId, value, trimmed);
    }));
}

wire::FunctionResult LocationMapService::RemoveScale(std::int32_t locationId) const {
    return wire::MakeFunctionResult(storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        // Value and unit are cleared together, so no unit is left behind without its number.
        return maps_->UpdateScale(work, locationId, std::nullopt, std::nullopt);
    }));
}

// Markers belong to the map record and not to the location, so the map's id is looked up first. A
// location without a map gives an empty list, not an error.
std::vector<wire::MapMarker> LocationMapService::GetMarkers(std::int32_t locationId) const {
    return storage::Complete(maps_->BeginWork(WorkKind::Read), [&](UnitOfWork& work) {
        const auto map = maps_->GetByLocationId(work, locationId);
        if (!map) return std::vector<wire::MapMarker>();
        return markers_->GetByLocationMapId(work, map->Id);
    });
}

// Pins an existing location on the map. All checks run in one read, and the write follows in
// InsertMarker only if they pass. The order of the checks decides which message the user sees when
// several apply: no map, then not a sub-location, then already pinned.
wire::MapMarkerResult LocationMapService::CreateMarker(std::int32_t locationId, std::int32_t targetLocationId, double x,
                                                       double y) const {
    // Set only at the end of the lambda, after the last check. An empty mapId afterwards therefore
    // means that one of the refusals was chosen, and refusal holds its text.
    std::optional<std::int32_t> mapId;
    std::string_view refusal;
    storage::Complete(maps_->BeginWork(WorkKind::Read), [&](UnitOfWork& work) {
        const auto map = maps_->GetByLocationId(work, locationId);
        if (!map) {
            refusal = kLocationHasNoMapMessage;
            return;
        }
        // The descendant test takes the target first and the map's own location second; swapped,
        // it would ask the reverse question. Equal ids are refused up front, whatever that test
        // would say about a location and itself.
        if (targetLocationId == locationId || !markers_->IsDescendantOf(work, targetLocationId, locationId)) {
            refusal = kOnlySubLocationsMessage;
            return;
        }
        // Keeps a target to one marker per map. Regions are markers as well, so a location already
        // outlined as a region can't be pinned a second time.
        for (const auto& marker : markers_->GetByLocationMapId(work, map->Id)) {
            if (marker.TargetLocationId == targetLocationId) {
                refusal = kAlreadyPinnedMessage;
                return;
            }
        }
        mapId = map->Id;
    });
    if (!mapId) return MarkerFailure(refusal);
    return InsertMarker(*mapId, targetLocationId, x, y);
}

// Creates a new location and pins it in one user action. It skips the checks of CreateMarker that
// concern the target, since an id that has just been handed out can't be on the map yet.
wire::MapMarkerResult LocationMapService::CreateLocationWithMarker(std::int32_t locationId, double x, double y) const {
    const auto map = storage::Complete(maps_->BeginWork(WorkKind::Read),
                                       [&](UnitOfWork& work) { return maps_->GetByLocationId(work, locationId); });
    // This has to come before Create: otherwise a click for a location without a map would leave a
    // new location behind with no pin.
    if (!map) return MarkerFailure(kLocationHasNoMapMessage);
    const auto created = locations_->Create(std::string(kNewLocationName), locationId);
    if (!created) throw base::IoError("The new location could not be created");
    return InsertMarker(map->Id, created->Id, x, y);
}

// Shared last step of CreateMarker and CreateLocationWithMarker. It checks neither the target nor
// duplicates, so a new caller has to settle both beforehand. Only the coordinates are made valid
// here.
wire::MapMarkerResult LocationMapService::InsertMarker(std::int32_t mapId, std::int32_t targetLocationId, double x,
                                                       double y) const {
    wire::MapMarker marker;
    marker.LocationMapId = mapId;
    marker.TargetLocationId = targetLocationId;
    marker.X = Clamp01(x);
    marker.Y = Clamp01(y);
    marker.Color = std::string(kDefaultMarkerColor);
    // The middle of the three sizes that ClampSize allows.
    marker.Size = 2;
    marker.CreatedOn = json::DateTime::UtcNow();
    auto stored = storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        // The local marker is moved into the insert and must not be used afterwards. The stored
        // one is fetched by its new id in the same unit of work, and that is what the caller
        // receives.
        const auto inserted = markers_->Insert(work, std::move(marker));
        return markers_->GetById(work, inserted.Id);
    });
    return MarkerSuccess(std::move(stored));
}

wire::FunctionResult LocationMapService::MoveMarker(std::int32_t markerId, double x, double y) const {
    return wire::MakeFunctionResult(storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        // Dragging past the edge leaves the marker on the border: an x of 1.2 is stored as 1, and
        // -0.1 as 0.
        return markers_->UpdatePosition(work, markerId, Clamp01(x), Clamp01(y));
    }));
}

wire::FunctionResult LocationMapService::DeleteMarker(std::int32_t markerId) const {
    return wire::MakeFunctionResult(storage::Complete(
        maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) { return markers_->Delete(work, markerId); }));
}

// Choices from a fixed set, frame and label mode, are refused when unknown, and so is a malformed
// colour. Size, icon and label are brought into shape instead, since each has an obvious nearest
// valid form.
wire::MapMarkerResult LocationMapService::UpdateMarkerStyle(std::int32_t markerId, std::int32_t iconId,
                                                            std::int32_t frame, const std::optional<std::string>& color,
                                                            std::int32_t size, std::int32_t labelMode,
                                                            const std::optional<std::string>& labelText) const {
    if (!InRange(frame, 0, 4) || !InRange(labelMode, 0, 2) || !IsValidColor(color)) {
        return MarkerFailure(kInvalidPinStyleMessage);
    }
    // Zero and negative ids are the page's way to say "no icon" and are stored as an absent value.
    const std::optional<std::int32_t> icon = iconId > 0 ? std::optional<std::int32_t>(iconId) : std::nullopt;
    auto stored = storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        std::optional<wire::MapMarker> marker;
        // The marker is read back only when the update reports success. Otherwise the lambda
        // returns an empty optional, which turns into the "Pin not found" message below.
        if (markers_->UpdateStyle(work, markerId, icon, frame, color, ClampSize(size), labelMode,
                                  CleanLabel(labelText))) {
            marker = markers_->GetById(work, markerId);
        }
        return marker;
    });
    if (!stored) return MarkerFailure(kPinNotFoundMessage);
    return MarkerSuccess(std::move(stored));
}

// Switches a marker between its two shapes and stores its position along with the outline. Points
// are validated and clamped before a write is begun, so a refused outline leaves the record as it
// was.
wire::MapMarkerResult LocationMapService::UpdateMarkerOutline(
    const std::optional<wire::MapMarkerOutlineRequest>& request) const {
    if (!request || !InRange(request->Shape, 0, 1)) return MarkerFailure(kInvalidMarkerOutlineMessage);
    // Stays without a value unless the shape is a region, so changing a region to the other shape
    // passes no outline on, whatever points the request contained.
    wire::List<wire::MapPoint> points;
    if (request->Shape == static_cast<std::int32_t>(wire::MarkerShape::Region)) {
        // Makes the list present but empty, so that it can be filled and counted even when the
        // request brought no points.
        points.emplace();
        if (request->Points) {
            for (const auto& point : *request->Points) {
                if (!point) continue;
                // The whole point is copied first and only its coordinates are replaced.
                wire::MapPoint clamped = *point;
                clamped.X = Clamp01(point->X);
                clamped.Y = Clamp01(point->Y);
                points->push_back(std::move(clamped));
            }
        }
        // Counted after empty entries were dropped, because a polygon needs three real corners.
        // Four entries of which two are null leave 2 points and are refused.
        if (points->size() < 3) return MarkerFailure(kInvalidMarkerOutlineMessage);
    }
    auto stored = storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        std::optional<wire::MapMarker> marker;
        if (markers_->UpdateOutline(work, request->MarkerId, request->Shape, points, Clamp01(request->X),
                                    Clamp01(request->Y))) {
            marker = markers_->GetById(work, request->MarkerId);
        }
        return marker;
    });
    if (!stored) return MarkerFailure(kMarkerNotFoundMessage);
    return MarkerSuccess(std::move(stored));
}

wire::MapMarkerResult LocationMapService::UpdateRegionStyle(
    const std::optional<wire::MapRegionStyleRequest>& request) const {
    // The null test must stay in front, since the remaining conditions all read from the request.
    // Fields with a fixed set of values are refused when out of range, while opacity and size are
    // clamped further down.
    if (!request || !IsValidColor(request->Color) || !InRange(request->BorderWidth, 0, 3) ||
        !InRange(request->BorderStyle, 0, 1) || !InRange(request->Corners, 0, 1) ||
        !InRange(request->LabelMode, 0, 2)) {
        return MarkerFailure(kInvalidRegionStyleMessage);
    }
    auto stored = storage::Complete(maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        std::optional<wire::MapMarker> marker;
        // Opacity is a percentage from 0 to 100, so 140 is stored as 100. Size and label go
        // through the same helpers as for pins, which keeps both kinds of marker under the same
        // rules.
        if (markers_->UpdateRegionStyle(work, request->MarkerId, request->Color,
                                        std::clamp(request->FillOpacity, 0, 100), request->BorderWidth,
                                        request->BorderStyle, request->Corners, ClampSize(request->Size),
                                        request->LabelMode, CleanLabel(request->LabelText))) {
            marker = markers_->GetById(work, request->MarkerId);
        }
        return marker;
    });
    if (!stored) return MarkerFailure(kMarkerNotFoundMessage);
    return MarkerSuccess(std::move(stored));
}

// The picker and the hover preview.

wire::LocationMapOptionList LocationMapService::GetLocationsWithMaps() const {
    // Loads all locations once and builds each path in memory, instead of asking the database for
    // every ancestor. The options come out in the order in which GetAll returned the locations.
    return storage::Complete(maps_->BeginWork(WorkKind::Read), [&](UnitOfWork& work) {
        const auto withMaps = maps_->GetLocationIdsWithMaps(work);
        const auto all = locationItems_->GetAll(work);
        // Holds pointers into all, so that vector must not be changed or destroyed while the map
        // is in use.
        std::map<std::int32_t, const wire::Location*> byId;
        for (const auto& location : all) byId.emplace(location.Id, &location);

        wire::LocationMapOptionList list;
        list.Locations.emplace();
        for (const auto& location : all) {
            if (!withMaps.contains(location.Id)) continue;
            std::vector<const std::string*> ancestors;
            // Starts at the parent, so the path holds only ancestors and a top-level location gets
            // an empty one. The walk ends at a location without a parent, at a parent id that
            // isn't in the list, or at the depth limit.
            std::optional<std::int32_t> parent = location.ParentLocationId;
            while (parent && static_cast<int>(ancestors.size()) < kMaxPathDepth) {
                const auto found = byId.find(*parent);
                if (found == byId.end()) break;
                // Needs static storage because ancestors keeps its address beyond this pass of the
                // loop.
                static const std::string kNoName;
                ancestors.push_back(found->second->Name ? &*found->second->Name : &kNoName);
                parent = found->second->ParentLocationId;
            }
            std::string path;
            // Ancestors were gathered from the inside out, so they are read backwards: Region then
            // World becomes "World › Region". The separator depends on the position as well as on
            // the text, so an outermost ancestor without a name still gets its place.
            for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
                if (!path.empty() || it != ancestors.rbegin()) path += kPathSeparator;
                path += **it;
            }
            wire::LocationMapOption option;
            option.Id = location.Id;
            option.Name = location.Name;
            option.Path = std::move(path);
            list.Locations->push_back(std::move(option));
        }
        return list;
    });
}

// Starts out as a failure and turns into a success once the location is found. A missing location
// thus yields Success false with no map and no pins. A location without any usable text still
// succeeds, just without a snippet.
wire::LocationPreview LocationMapService::GetLocationPreview(std::int32_t locationId) const {
    wire::LocationPreview preview;
    preview.Success = false;
    preview.HasMap = false;
    preview.PinCount = 0;
    storage::Complete(maps_->BeginWork(WorkKind::Read), [&](UnitOfWork& work) {
        const auto location = locationItems_->GetById(work, locationId);
        if (!location) return;
        preview.Success = true;
        preview.Name = location->Name;
        if (location->Fields) {
            for (const auto& field : *location->Fields) {
                if (!field) continue;
                const auto text = ExtractFieldText(*field);
                // Needed although ExtractFieldText already drops blank values: a rich-text
                // document holding only a line break isn't a blank value, but its text is. The
                // search then goes on to the next field.
                if (IsBlank(text)) continue;
                preview.SnippetLabel = field->Label;
                preview.Snippet = TruncateSnippet(*text, kSnippetLength);
                // The first field with text supplies both label and snippet; later ones aren't
                // looked at.
                break;
            }
        }
        const auto map = maps_->GetByLocationId(work, locationId);
        if (map) {
            preview.HasMap = true;
            preview.PinCount = static_cast<std::int32_t>(markers_->GetByLocationMapId(work, map->Id).size());
        }
    });
    return preview;
}

std::optional<std::string> LocationMapService::ExtractFieldText(const wire::FormField& field) {
    if (IsBlank(field.Value)) return std::nullopt;
    // Types 0 and 1 hold plain text and are returned as they are. Type 2 holds a Quill delta in
    // JSON and goes through the parser below.
    if (field.Type == 0 || field.Type == 1) return field.Value;
    if (field.Type != 2) return std::nullopt;
    try {
        const auto delta = exporting::delta::QuillDeltaJson::Parse(*field.Value);
        if (!delta || !delta->Ops) return std::nullopt;
        std::string text;
        for (const auto& op : *delta->Ops) {
            // Operations that insert something other than text have no string to offer and are
            // passed over, so only the words remain.
            if (const std::string* insert = op.Text()) text += *insert;
        }
        return text;
    } catch (const std::exception&) {
        // Text that can't be parsed counts as an empty field, so one damaged value doesn't cost
        // the user the whole preview.
        return std::nullopt;
    }
}

// Works on code points, so a cut never falls inside a UTF-8 sequence. The text is first collapsed
// completely and only then measured, so runs of white space don't use up the limit.
std::string LocationMapService::TruncateSnippet(std::string_view text, std::size_t maxLength) {
    std::u32string collapsed;
    bool inSpace = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = base::utf8::DecodeNext(text, i);
        if (base::utf8::IsWhiteSpace(c)) {
            inSpace = true;
            continue;
        }
        // A space is written only when a visible character follows, and not at the very start.
        // That drops white space at both ends: "  a \n b " becomes "a b".
        if (inSpace && !collapsed.empty()) collapsed += U' ';
        inSpace = false;
        collapsed += c;
    }
    auto toUtf8 = [](std::u32string_view codePoints) {
        std::string out;
        for (const char32_t c : codePoints) base::utf8::Append(out, c);
        return out;
    };
    if (collapsed.size() <= maxLength) return toUtf8(collapsed);

    std::size_t cut = maxLength;
    // The search includes the position just after the limit, so a word ending exactly there is
    // kept whole. With a limit of 10, "hello world again" has its last usable space at 5, which is
    // not below 10 / 2, and gives "hello…". A space at 3 would be ignored and the text cut at 10,
    // so a long word can't shrink the snippet to almost nothing.
    const std::size_t space = collapsed.rfind(U' ', maxLength);
    if (space != std::u32string::npos && space >= maxLength / 2) cut = space;
    std::u32string head = collapsed.substr(0, cut);
    // Punctuation left at the cut would stand right before the ellipsis, so "the end," becomes
    // "the end…".
    while (!head.empty() &&
           (head.back() == U'.' || head.back() == U',' || head.back() == U';' || head.back() == U':')) {
        head.pop_back();
    }
    return toUtf8(head) + "\u2026";
}

}  // namespace orv::app
