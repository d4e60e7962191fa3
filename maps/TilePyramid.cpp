// Tile pyramid grid, parallel tile writing through a temporary folder, and composition from the fitting level.
#include "maps/TilePyramid.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "imaging/Canvas.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"
#include "imaging/Resample.h"

namespace orv::maps {

namespace fs = std::filesystem;

namespace {

// Tiles are independent; a few threads keep the encoder busy without crowding the machine.
constexpr unsigned kMaxTileThreads = 4;

// Integer division rounded up, for a value of at least 0 and a positive divisor: 1024 / 512 gives
// 2, 1025 / 512 gives 3.
int CeilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

// A partly filled last column or row still counts as a tile: 5000 × 3000 gives 10 columns and 6
// rows.
TileLevel MakeLevel(int width, int height) {
    return {width, height, CeilDiv(width, kTileSize), CeilDiv(height, kTileSize)};
}

// The tile's pixels over opaque white: a premultiplied channel c of alpha a shows c + (255 - a) on white.
imaging::Bitmap TileOnWhite(const imaging::Bitmap& level, const TileExtent& extent) {
    imaging::Bitmap tile(extent.right - extent.left, extent.bottom - extent.top);
    for (int y = 0; y < tile.Height(); ++y) {
        const std::uint32_t* source = level.Row(extent.top + y) + extent.left;
        std::uint32_t* target = tile.Row(y);
        for (int x = 0; x < tile.Width(); ++x) {
            const std::uint32_t pixel = source[x];
            const std::uint32_t white = 255 - (pixel >> 24);
            // JPEG stores no alpha, so the blend has to happen before encoding. Premultiplied
            // channels never exceed alpha, which keeps each sum within 255 and stops it from
            // carrying into the next channel: half-transparent white with alpha 128 and channels
            // 128 gives 128 + 127 = 255.
            const std::uint32_t r = ((pixel >> 16) & 0xFF) + white;
            const std::uint32_t g = ((pixel >> 8) & 0xFF) + white;
            const std::uint32_t b = (pixel & 0xFF) + white;
            target[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return tile;
}

// Writes one level's tiles, numbered row by row, and returns only after all workers have ended.
// The bitmap is shared by the threads and only read.
void WriteLevel(const imaging::Bitmap& bitmap, const TileLevel& level, const fs::path& folder) {
    fs::create_directories(folder);
    const int count = level.columns * level.rows;
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        // The atomic counter hands each number to one worker, so no two threads write the same
        // file. With 10 columns, number 23 is column 3 of row 2.
        for (int k = next++; k < count; k = next++) {
            try {
                const int x = k % level.columns;
                const int y = k / level.columns;
                const auto tile = TileOnWhite(bitmap, TileSourceRect(level, x, y));
                imaging::WriteFileBytes(folder / TileFileName(x, y), imaging::EncodeJpeg(tile, kTileJpegQuality));
            } catch (...) {
                // An exception leaving a thread would end the program, so it is stored here and
                // rethrown by the calling thread. Only the first is kept, and moving the counter
                // to the end stops further tiles from being started; tiles already in progress
                // still finish.
                std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
                next = count;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. A level
    // with a single tile starts no extra thread.
    const unsigned threads = std::min<unsigned>(
        {kMaxTileThreads, std::max(1u, std::thread::hardware_concurrency()), static_cast<unsigned>(count)});
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    // Destroying the jthreads joins them. This must come before failure is read without the lock,
    // and before the locals they refer to go away.
    pool.clear();
    if (failure) std::rethrow_exception(failure);
}

void RemoveQuietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

bool NeedsPyramid(int width, int height) {
    return std::max(width, height) > kPyramidThreshold;
}

// For 5000 × 3000 the levels are 5000 × 3000, 2500 × 1500, 1250 × 750, 625 × 375 and 313 × 188. An
// image already within 512 pixels gives just level 0.
std::vector<TileLevel> PyramidLevels(int width, int height) {
    std::vector<TileLevel> levels{MakeLevel(width, height)};
    while (std::max(levels.back().width, levels.back().height) > kTileSize) {
        levels.push_back(MakeLevel((levels.back().width + 1) / 2, (levels.back().height + 1) / 2));
    }
    return levels;
}

TileExtent TileSourceRect(const TileLevel& level, int column, int row) {
    // An inner tile is 514 pixels wide: column 1 covers 511 up to 1025. Column 0 has no left
    // neighbour and covers 0 up to 513. ComposeFromTiles repeats the same left and top offsets, so
    // both must change together.
    return {column == 0 ? 0 : kTileSize * column - 1, row == 0 ? 0 : kTileSize * row - 1,
            std::min(level.width, kTileSize * column + kTileSize + 1),
            std::min(level.height, kTileSize * row + kTileSize + 1)};
}

fs::path TileFileName(int column, int row) {
    return std::to_string(column) + "_" + std::to_string(row) + ".jpg";
}

bool WriteTilePyramid(const fs::path& imagePath, const fs::path& tilesFolder, const fs::path& tempFolder) {
    // Clears leftovers of an earlier run even when the image then fails to decode.
    RemoveQuietly(tempFolder);
    auto decoded = imaging::TryDecodeImageFile(imagePath);
    if (!decoded) return false;
    return WriteTilePyramid(std::move(*decoded), tilesFolder, tempFolder);
}

bool WriteTilePyramid(imaging::Bitmap image, const fs::path& tilesFolder, const fs::path& tempFolder) {
    RemoveQuietly(tempFolder);
    imaging::Bitmap current = std::move(image);
    const auto levels = PyramidLevels(current.Width(), current.Height());
    try {
        for (std::size_t j = 0; j < levels.size(); ++j) {
            WriteLevel(current, levels[j], tempFolder / std::to_string(j));
            // Each level is made from the one before, so the halved bitmap must match the
            // rounded-up size that PyramidLevels computed for it.
            if (j + 1 < levels.size()) current = imaging::HalveBilinear(current);
        }
    } catch (const imaging::ImageAllocationError&) {
        throw;
    } catch (const std::exception&) {
        RemoveQuietly(tempFolder);
        return false;
    }
    // The old tiles are removed only once every new level is complete. The rename needs both
    // folders on the same file system.
    RemoveQuietly(tilesFolder);
    fs::rename(tempFolder, tilesFolder);
    return true;
}

std::optional<imaging::Bitmap> ComposeFromTiles(const fs::path& tilesFolder, int fullWidth, int fullHeight, int width,
                                                int height) {
    int level = 0;
    int levelWidth = fullWidth;
    int levelHeight = fullHeight;
    // Goes one level down while the halved size still covers the request and its folder exists.
    // For a 5000 × 3000 map asked for at 1000 × 600 it stops at level 2, 1250 × 750, because 625
    // would be too narrow.
    while ((levelWidth + 1) / 2 >= width && (levelHeight + 1) / 2 >= height &&
           fs::is_directory(tilesFolder / std::to_string(level + 1))) {
        ++level;
        levelWidth = (levelWidth + 1) / 2;
        levelHeight = (levelHeight + 1) / 2;
    }
    const fs::path folder = tilesFolder / std::to_string(level);
    if (!fs::is_directory(folder)) return std::nullopt;

    // The widths alone set the scale for both axes, so the requested height is expected to keep
    // the map's proportions. In the example above it is 1000 / 1250 = 0.8. It exceeds 1 only when
    // the request is wider than the chosen level, and then cubic sampling is used.
    const float scale = static_cast<float>(width) / static_cast<float>(levelWidth);
    const auto grid = MakeLevel(levelWidth, levelHeight);
    const auto sampling = scale <= 1 ? imaging::Sampling::Linear : imaging::Sampling::Cubic;
    imaging::Bitmap output(width, height);
    {
        imaging::Canvas canvas(output);
        for (int y = 0; y < grid.rows; ++y) {
            for (int x = 0; x < grid.columns; ++x) {
                const auto tile = imaging::TryDecodeImageFile(folder / TileFileName(x, y));
                if (!tile) continue;
                // A tile past the first starts one pixel early because of the overlap: column 1
                // begins at 511, which at scale 0.8 is 408.8. Neighbours thus cover each other's
                // edges and leave no seam.
                const float left = static_cast<float>(x > 0 ? x * kTileSize - 1 : 0) * scale;
                const float top = static_cast<float>(y > 0 ? y * kTileSize - 1 : 0) * scale;
                canvas.DrawBitmap(*tile,
                                  imaging::Rect::FromXywh(left, top, static_cast<float>(tile->Width()) * scale,
                                                          static_cast<float>(tile->Height()) * scale),
                                  sampling);
            }
        }
        canvas.Flush();
    }
    return output;
}

}  // namespace orv::maps
