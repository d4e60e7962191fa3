// Pins on a location map: frames, icon glyphs with their halo, the drop shadow, and pin labels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "imaging/Canvas.h"
#include "imaging/Typeface.h"
#include "maps/MapRenderOptions.h"
#include "wire/contracts/LocationMapEnums.h"
#include "wire/records/MapMarker.h"

namespace orv::maps {

// An icon file is read up to this size; a larger one draws no glyph.
inline constexpr std::uintmax_t kMaxIconFileBytes = 1024 * 1024;

// Icons recorded once per file and colour for one drawing call; an entry without a picture is an icon that failed.
using IconCache = std::map<std::string, std::optional<imaging::Picture>>;

class PinOverlays {
public:
    // Pins (with ShowPins) and their labels (with ShowLabels), in list order. Icon file names come from the world's
    // database and are joined to iconFolder only when they are plain names.
    static void DrawPins(imaging::Canvas& canvas, const imaging::Typeface& typeface,
                         const std::vector<wire::MapMarker>& markers,
                         const std::map<std::int32_t, std::string>& iconFileNames,
                         const std::filesystem::path& iconFolder, const MapRenderOptions& options, int width,
                         int height);
    // In the pin's 32 × 40 design box; frameless pins draw nothing.
    static void DrawFrame(imaging::Canvas& canvas, wire::PinFrame frame, imaging::Color color);
    static void DrawGlyph(imaging::Canvas& canvas, wire::PinFrame frame, imaging::Color color,
                          const std::optional<std::filesystem::path>& iconPath, IconCache& cache);
    // The icon on its 512 × 512 canvas with "currentColor" in the given colour; nothing when it cannot be read.
    static const std::optional<imaging::Picture>& LoadIcon(const std::filesystem::path& path, imaging::Color color,
                                                           IconCache& cache);
    // A name with no folder part, no "..", no NUL: safe to join to a folder.
    static bool IsPlainFileName(const std::string& name);
    // The existing icon file of that name in the folder, or nothing.
    static std::optional<std::filesystem::path> IconPath(const std::filesystem::path& iconFolder,
                                                         const std::string& fileName);
};

}  // namespace orv::maps
