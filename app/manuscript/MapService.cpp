// Book maps of a draft: creation, saving within limits, deletion with the picture.
#include "app/manuscript/MapService.h"

#include <algorithm>

#include "json/DateTime.h"
#include "storage/PositionNormalizer.h"
#include "wire/contracts/LocationMapEnums.h"

namespace orv::app {

using storage::UnitOfWork;
using storage::WorkKind;

// Lists, creates, saves and deletes the book maps of a draft, each command in its own unit of work
// on the map repository. Saving passes the record through ApplyLimits first, so out-of-range
// display values are corrected, not refused. Deleting also removes the map's picture through the
// image service, after the row's unit has completed.
MapService::MapService(std::shared_ptr<storage::MapRepository> maps, std::shared_ptr<RecordImages> images)
    : maps_(std::move(maps)), images_(std::move(images)) {}

std::vector<wire::Map> MapService::GetMaps(std::int32_t draftId) const {
    return storage::Complete(maps_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return maps_->GetByDraftId(work, draftId); });
}

wire::Map MapService::CreateMap(std::int32_t draftId) const {
    auto work = maps_->BeginWork(WorkKind::Write);
    // The existing maps are read in the same write unit that inserts the new one, so the position
    // is worked out from the rows it will join.
    const std::vector<wire::Map> existing = maps_->GetByDraftId(work, draftId);
    double position = 1;
    if (!existing.empty()) {
        double largest = 0;
        // Takes the largest position whatever order the rows come in, and does not fill gaps: maps
        // at 1 and 4.5 put the new one at 5.5.
        for (const wire::Map& map : existing) largest = std::max(largest, map.Position);
        position = largest + 1;
    }
    wire::Map map;
    map.DraftId = draftId;
    map.PageSpan = 0;
    map.Position = position;
    map.CreatedOn = json::DateTime::UtcNow();
    // The returned record replaces the local one, so the caller gets the map as the repository
    // hands it back.
    map = maps_->Insert(work, std::move(map));
    work.Commit();
    return map;
}

wire::FunctionResult MapService::UpdateMap(const std::optional<wire::Map>& map) const {
    // A non-finite position would be stored and then break every listing of the draft's maps.
    if (!map || !storage::IsFinitePosition(map->Position)) return wire::MakeFunctionResult(false);
    return wire::MakeFunctionResult(storage::Complete(
        maps_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) { return maps_->Update(work, ApplyLimits(*map)); }));
}

wire::FunctionResult MapService::DeleteMap(std::int32_t mapId) const {
    const bool deleted = storage::Complete(maps_->BeginWork(WorkKind::Write),
                                           [&](UnitOfWork& work) { return maps_->Delete(work, mapId); });
    // The picture goes only once the row's delete has committed (or found no row): a failed delete keeps both.
    images_->RemoveMapImage(mapId);
    if (!deleted) return wire::MakeFunctionResult(false, kMapNotFound);
    return wire::MakeFunctionResult(true);
}

// Numbers outside a range move to the nearest limit: pin size 7 becomes 3, brightness -250 becomes
// -100, max size -5 becomes 0. The map is taken by value, so the caller's record stays as it was.
wire::Map MapService::ApplyLimits(wire::Map map) {
    map.PinSize = std::clamp(map.PinSize, MapLimits::MinPinSize, MapLimits::MaxPinSize);
    map.Brightness = std::clamp(map.Brightness, MapLimits::MinAdjust, MapLimits::MaxAdjust);
    map.Contrast = std::clamp(map.Contrast, MapLimits::MinAdjust, MapLimits::MaxAdjust);
    map.MaxSize = std::max(map.MaxSize, 0);
    const auto color = static_cast<std::int32_t>(wire::MapTone::Color);
    // An unknown tone falls back to Color, not to the nearest one. The test takes Color as the
    // lowest and Sepia as the highest value, so a tone added beyond either end would be reset
    // until this range is widened.
    if (map.Tone < color || map.Tone > static_cast<std::int32_t>(wire::MapTone::Sepia)) map.Tone = color;
    return map;
}

}  // namespace orv::app
