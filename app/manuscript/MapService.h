// Carries out the book-map commands of a draft: create at the end, save within the display limits, delete with
// the map's picture.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/images/RecordImages.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/MapRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/records/Map.h"

namespace orv::app {

inline constexpr const char* kMapNotFound = "Map not found";

// The display limits every saved map is held to.
struct MapLimits {
    static constexpr std::int32_t MinPinSize = 1, MaxPinSize = 3;
    static constexpr std::int32_t MinAdjust = -100, MaxAdjust = 100;
};

class MapService {
public:
    using Inject = host::ServiceList<storage::MapRepository, RecordImages>;

    MapService(std::shared_ptr<storage::MapRepository> maps, std::shared_ptr<RecordImages> images);

    std::vector<wire::Map> GetMaps(std::int32_t draftId) const;
    // A picture map with the default display options, last in the draft.
    wire::Map CreateMap(std::int32_t draftId) const;
    // The record is brought within the limits before it is written.
    wire::FunctionResult UpdateMap(const std::optional<wire::Map>& map) const;
    // The picture file goes first, even when the row turns out to be missing.
    wire::FunctionResult DeleteMap(std::int32_t mapId) const;

    // Pin size 1..3, brightness and contrast -100..100, max size at least 0, a known tone or Color.
    static wire::Map ApplyLimits(wire::Map map);

private:
    std::shared_ptr<storage::MapRepository> maps_;
    std::shared_ptr<RecordImages> images_;
};

}  // namespace orv::app
