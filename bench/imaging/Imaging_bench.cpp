// Throughput of the image operations that large location maps lean on: halving, tile encoding, decoding, resampling.
#include <benchmark/benchmark.h>

#include "imaging/Canvas.h"
#include "imaging/ImageCodec.h"
#include "imaging/Resample.h"

namespace {

using namespace orv::imaging;

// A map-like picture: smooth gradients with some hard edges, so codecs meet both.
Bitmap MapLike(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x) {
            // The ramp runs from 0 to just under 255: at width 1024 the last column gives 1023 *
            // 255 / 1024 = 254, so the cast loses nothing.
            const auto r = static_cast<std::uint8_t>(x * 255 / width);
            const auto g = static_cast<std::uint8_t>(y * 255 / height);
            // Each division is truncated before the sum, which makes cells of 37 by 53 pixels
            // whose blue is 0 or 200. Going from x = 36 to 37 flips the blue at once while red
            // hardly moves, which gives the hard edge.
            const auto b = static_cast<std::uint8_t>(((x / 37 + y / 53) % 2) * 200);
            row[x] = Premultiply(Color::FromRgb(r, g, b));
        }
    }
    return bitmap;
}

void HalveMapLevel(benchmark::State& state) {
    const Bitmap level = MapLike(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(HalveBilinear(level));
    // Items are pixels of the source level, not of the smaller result, so the rates of the two
    // sizes can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(HalveMapLevel)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void EncodeTileJpeg(benchmark::State& state) {
    const Bitmap tile = MapLike(514, 514);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(tile));
}
BENCHMARK(EncodeTileJpeg)->Unit(benchmark::kMillisecond);

void DecodePng(benchmark::State& state) {
    // The picture is encoded ahead of the loop, so only decoding is timed.
    const auto png = EncodePng(MapLike(1024, 1024));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeImage(png));
}
BENCHMARK(DecodePng)->Unit(benchmark::kMillisecond);

void EncodePngMap(benchmark::State& state) {
    const Bitmap map = MapLike(1024, 1024);
    for (auto _ : state) benchmark::DoNotOptimize(EncodePng(map));
}
BENCHMARK(EncodePngMap)->Unit(benchmark::kMillisecond);

// Both sides double, so each round makes 1,048,576 pixels out of 262,144.
void CubicEnlarge(benchmark::State& state) {
    const Bitmap source = MapLike(512, 512);
    for (auto _ : state) benchmark::DoNotOptimize(ResampleCubic(source, 1024, 1024));
}
BENCHMARK(CubicEnlarge)->Unit(benchmark::kMillisecond);

void DrawScaledLinear(benchmark::State& state) {
    const Bitmap source = MapLike(2048, 2048);
    for (auto _ : state) {
        // A new target each round puts its allocation inside the timing along with the drawing.
        Bitmap target(1000, 1000);
        Canvas canvas(target);
        canvas.DrawBitmap(source, Rect::FromXywh(0, 0, 1000, 1000), Sampling::Linear);
        // Flushing before the pixels are read keeps any drawing the canvas may have held back
        // within the timed round.
        canvas.Flush();
        benchmark::DoNotOptimize(target.Row(0));
    }
}
BENCHMARK(DrawScaledLinear)->Unit(benchmark::kMillisecond);

}  // namespace
