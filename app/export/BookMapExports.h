// A draft's book maps as the print-ready exports place them: the whole map as a PNG data URI, and its left and right
// halves for a map that spans two pages.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/maps/MapExportService.h"
#include "export/request/ExportRequest.h"
#include "storage/UnitOfWork.h"
#include "storage/repositories/MapRepository.h"
#include "wire/records/Map.h"

namespace orv::app {

// Nothing when the renderer gives nothing (no picture, no location map, an unreadable image).
std::optional<exporting::MapExport> BuildMapExport(MapExportService& renderer, const wire::Map& map);

// The left half is width / 2 pixels wide, the right half the rest; both as PNG data URIs.
std::pair<std::string, std::string> SplitImageHorizontally(const std::string& dataUri);

// The draft's maps in stored order, skipping maps with neither a location nor a picture and maps that do not
// render. Renders are kept in the cache by map id until the page clears it.
std::vector<exporting::MapExport> BuildMaps(storage::UnitOfWork& work, const storage::MapRepository& maps,
                                            MapExportService& renderer,
                                            std::map<std::int32_t, exporting::MapExport>& cache, std::int32_t draftId);

}  // namespace orv::app
