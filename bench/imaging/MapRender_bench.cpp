// Location map previews against the plain way (decode everything, scale once, write one PNG), the pyramid build of a
// large map, and the cost of pin layers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "imaging/Canvas.h"
#include "imaging/ImageCodec.h"
#include "maps/MapCompositor.h"
#include "maps/PinOverlays.h"
#include "maps/TilePyramid.h"
#include "base/TempPath.h"

namespace {

namespace fs = std::filesystem;
using namespace orv;

// A deterministic textured map: gradients, a checker of hard edges and fine noise, so codecs meet all three.
imaging::Bitmap Textured(int width, int height) {
    imaging::Bitmap bitmap(width, height);
    // A fixed seed gives the same noise, and so the same picture, on each run.
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. It steps once
            // per pixel, so a pixel's noise depends on the row-by-row order of the loops.
            seed = seed * 1664525 + 1013904223;
            // Keeps the top four bits, a value from 0 to 15; the low bits of such a generator
            // repeat after short periods.
            const auto noise = static_cast<int>(seed >> 28);
            // Scaling to 200 rather than 255 leaves room for the noise: the sum stays below 215,
            // so the cast to a byte cannot wrap.
            const auto r = static_cast<std::uint8_t>(x * 200 / width + noise);
            const auto g = static_cast<std::uint8_t>(y * 200 / height + noise);
            const auto b = static_cast<std::uint8_t>(((x / 97 + y / 61) % 2) * 180 + noise);
            row[x] = imaging::Premultiply(imaging::Color::FromRgb(r, g, b));
        }
    }
    return bitmap;
}

// The 6000 × 3000 map, its pyramid and its markers, made once for every benchmark.
struct Fixture {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in order of declaration.
    orv::base::TempPath folder{"orrinvale-map-bench-"};
    fs::path image = folder / "1.png";
    fs::path tiles = folder / "1_tiles";
    wire::LocationMap map;
    std::vector<wire::MapMarker> markers;

    Fixture() {
        // The PNG has to be on disk first, since the pyramid is built from that file.
        imaging::WriteFileBytes(image, imaging::EncodePng(Textured(6000, 3000)));
        maps::WriteTilePyramid(image, tiles, folder / "1_tiles_tmp");
        map.LocationId = 1;
        map.ImagePath = "1.png";
        map.ImageWidth = 6000;
        map.ImageHeight = 3000;
        map.ScaleValue = 800;
        map.ScaleUnit = "miles";
        for (int i = 0; i < 50; ++i) {
            wire::MapMarker pin;
            pin.Id = i + 1;
            // 37 and 11 share no factor with 50, so the 50 pins take 50 different columns and rows
            // without lining up. Pin 1 lands at X = 0.05 + 0.9 * 37 / 50 = 0.716 and Y = 0.248; no
            // pin goes beyond 0.932.
            pin.X = 0.05 + 0.9 * ((i * 37) % 50) / 50.0;
            pin.Y = 0.05 + 0.9 * ((i * 11) % 50) / 50.0;
            pin.Frame = i % 5;
            pin.TargetName = "Place " + std::to_string(i);
            markers.push_back(pin);
        }
        for (int i = 0; i < 5; ++i) {
            wire::MapMarker region;
            region.Shape = 1;
            region.Corners = i % 2;
            region.TargetName = "Region " + std::to_string(i);
            region.Points.emplace();
            // Centres run from 0.15 to 0.83, so with the offsets below the corners stay between
            // 0.07 and 0.92 across, inside the map's 0 to 1 range.
            const double cx = 0.15 + 0.17 * i;
            for (const auto& [dx, dy] : {std::pair{-0.08, -0.1}, {0.07, -0.12}, {0.09, 0.08}, {-0.06, 0.11}}) {
                wire::MapPoint point;
                point.X = cx + dx;
                point.Y = 0.5 + dy;
                region.Points->push_back(point);
            }
            region.X = cx;
            region.Y = 0.5;
            markers.push_back(region);
        }
    }
    maps::LocationMapFiles Files() const {
        return {tiles, image, folder.Path(), fs::path(ORRINVALE_BINARY_DIR) / "Fonts" / "LiberationSans-Regular.ttf"};
    }
};

// The first caller builds the fixture and later ones reuse it. Benchmarks call this before their
// loops, so the slow setup stays out of the timings.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void AnchorDecodeScaleEncode(benchmark::State& state) {
    auto& fixture = Shared();
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto full = imaging::DecodeImageFile(fixture.image);
        // Half the width keeps the map's 2:1 shape, so the picture is not distorted.
        imaging::Bitmap scaled(width, width / 2);
        {
            // The inner block ends the canvas's life before the bitmap it draws on is encoded.
            imaging::Canvas canvas(scaled);
            canvas.DrawBitmap(full, imaging::Rect::FromXywh(0, 0, static_cast<float>(width), width / 2.0f),
                              imaging::Sampling::Linear);
            canvas.Flush();
        }
        benchmark::DoNotOptimize(imaging::EncodePng(scaled, imaging::PngCompression::Fast));
    }
}
BENCHMARK(AnchorDecodeScaleEncode)->Arg(2048)->Arg(1000)->Unit(benchmark::kMillisecond);

void TiledPreview(benchmark::State& state) {
    auto& fixture = Shared();
    maps::MapRenderOptions options;
    options.MaxSize = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new compositor each round means that nothing kept in the object itself can speed up
        // the next one.
        maps::MapCompositor compositor;
        const auto bitmap = compositor.Render(fixture.map, fixture.markers, {}, fixture.Files(), options);
        // Uses the same compression setting as AnchorDecodeScaleEncode, so the two differ in how
        // the picture is made and not in how it is written.
        benchmark::DoNotOptimize(imaging::EncodePng(*bitmap, imaging::PngCompression::Fast));
    }
}
BENCHMARK(TiledPreview)->Arg(2048)->Arg(1000)->Unit(benchmark::kMillisecond);

void HundredPinLayers(benchmark::State& state) {
    std::vector<wire::MapMarker> pins;
    for (int i = 0; i < 100; ++i) {
        wire::MapMarker pin;
        // Places pins at the centres of a 10 by 10 grid: pin 37 is in column 7, row 3, at X = 0.75
        // and Y = 0.35. The row relies on integer division.
        pin.X = (i % 10 + 0.5) / 10;
        pin.Y = (i / 10 + 0.5) / 10;
        pin.Frame = i % 5;
        pins.push_back(pin);
    }
    maps::MapRenderOptions options;
    options.ShowLabels = false;
    // Shared by all rounds and not cleared, so allocating and wiping it is not timed; later rounds
    // draw the same pins over the earlier ones.
    imaging::Bitmap canvasBitmap(2048, 1024);
    const auto typeface = imaging::Typeface::Default();
    for (auto _ : state) {
        imaging::Canvas canvas(canvasBitmap);
        maps::PinOverlays::DrawPins(canvas, typeface, pins, {}, {}, options, 2048, 1024);
        canvas.Flush();
    }
}
BENCHMARK(HundredPinLayers)->Unit(benchmark::kMillisecond);

void PyramidOf6000By3000(benchmark::State& state) {
    auto& fixture = Shared();
    for (auto _ : state) {
        // Writes to folders of its own, so the tiles that TiledPreview reads are left alone
        // whatever order the benchmarks run in.
        maps::WriteTilePyramid(fixture.image, fixture.folder / "bench_tiles", fixture.folder / "bench_tiles_tmp");
    }
}
BENCHMARK(PyramidOf6000By3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
