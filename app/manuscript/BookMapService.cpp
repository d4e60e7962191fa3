// Book maps of a draft: creation, saving within limits, deletion with the picture.
#include "app/manuscript/BookMapService.h"

#include <algorithm>

#include "json/DateTime.h"
#include "wire/contracts/LocationMapEnums.h"

namespace orv::app {

// Serves the maps of a draft through the map repository and leaves picture removal to the image
// service. Creation places a new map behind the existing ones. Saving sends the incoming record
// through ApplyLimits first, so out-of-range values are corrected instead of refused.
MapService::MapService(std::shared_ptr<storage::MapRepository> maps, std::shared_ptr<ImageService> images)
    : maps_(std::move(maps)), images_(std::move(images)) {}

std::vector<wire::Map> MapService::GetMaps(std::int32_t draftId) const {
    return maps_->GetByDraftId(draftId);
}

wire::Map MapService::CreateMap(std::int32_t draftId) const {
    const std::vector<wire::Map> existing = maps_->GetByDraftId(draftId);
    // The first map of a draft gets position 1, a later one the largest position plus 1. Maps at 1
    // and 2.5 give 3.5, and a gap left by a deleted map is not filled.
    double position = 1;
    if (!existing.empty()) {
        double largest = 0;
        for (const wire::Map& map : existing) largest = std::max(largest, map.Position);
        position = largest + 1;
    }
    wire::Map map;
    map.DraftId = draftId;
    map.PageSpan = 0;
    map.Position = position;
    map.CreatedOn = json::DateTime::UtcNow();
    return maps_->Insert(std::move(map));
}

wire::FunctionResult MapService::UpdateMap(const std::optional<wire::Map>& map) const {
    if (!map) return wire::MakeFunctionResult(false);
    return wire::MakeFunctionResult(maps_->Update(ApplyLimits(*map)));
}

wire::FunctionResult MapService::DeleteMap(std::int32_t mapId) const {
    images_->RemoveMapImage(mapId);
    if (!maps_->Delete(mapId)) return wire::MakeFunctionResult(false, kMapNotFound);
    return wire::MakeFunctionResult(true);
}

// Takes the record by value, so the caller's map keeps its original values and the corrected copy
// is what gets saved.
wire::Map MapService::ApplyLimits(wire::Map map) {
    map.PinSize = std::clamp(map.PinSize, MapLimits::MinPinSize, MapLimits::MaxPinSize);
    map.Brightness = std::clamp(map.Brightness, MapLimits::MinAdjust, MapLimits::MaxAdjust);
    map.Contrast = std::clamp(map.Contrast, MapLimits::MinAdjust, MapLimits::MaxAdjust);
    // MaxSize has a lower bound only: -5 becomes 0.
    map.MaxSize = std::max(map.MaxSize, 0);
    const auto color = static_cast<std::int32_t>(wire::MapTone::Color);
    // Relies on Color and Sepia being the lowest and highest tone values; anything outside them
    // falls back to Color.
    if (map.Tone < color || map.Tone > static_cast<std::int32_t>(wire::MapTone::Sepia)) map.Tone = color;
    return map;
}

}  // namespace orv::app
