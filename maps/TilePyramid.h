// The 512-pixel JPEG tile pyramid of a large location map: its grid, writing it, and composing a smaller image from it.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"

namespace orv::maps {

inline constexpr int kTileSize = 512;
// Images whose longer side is above this get a pyramid; exactly this size does not.
inline constexpr int kPyramidThreshold = 4096;
inline constexpr int kTileJpegQuality = 85;

struct TileLevel {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    friend bool operator==(const TileLevel&, const TileLevel&) = default;
};

// Source pixels of one tile in its level, right and bottom exclusive.
struct TileExtent {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const TileExtent&, const TileExtent&) = default;
};

bool NeedsPyramid(int width, int height);
// Level 0 at full size, each next level half the last (rounded up), down to the first whose longer side is at most
// 512.
std::vector<TileLevel> PyramidLevels(int width, int height);
// Tiles overlap their neighbours by one pixel on each shared side and are cut at the level's edge.
TileExtent TileSourceRect(const TileLevel& level, int column, int row);
// The level folder's tile file name: "{column}_{row}.jpg".
std::filesystem::path TileFileName(int column, int row);

// Decodes the image and writes the pyramid into tempFolder (cleared first), then swaps it in as tilesFolder, so no
// reader ever finds a half-written pyramid. False, with tilesFolder as it was, when the image does not decode or a
// tile cannot be written. A level that cannot be allocated throws ImageAllocationError and leaves tempFolder for the
// next run to clear. The tiles of a level are written on a small pool of threads.
bool WriteTilePyramid(const std::filesystem::path& imagePath, const std::filesystem::path& tilesFolder,
                      const std::filesystem::path& tempFolder);
// The same from an image already decoded, for callers that decode once to check the file before touching anything.
bool WriteTilePyramid(imaging::Bitmap image, const std::filesystem::path& tilesFolder,
                      const std::filesystem::path& tempFolder);

// The image at width × height from the smallest level that still covers it. Nothing when that level's folder is
// missing; a missing or broken tile leaves its area transparent.
std::optional<imaging::Bitmap> ComposeFromTiles(const std::filesystem::path& tilesFolder, int fullWidth, int fullHeight,
                                                int width, int height);

}  // namespace orv::maps
