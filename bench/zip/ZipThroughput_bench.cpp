// Throughput of the ZIP module on the shapes it meets: a large document part, a world folder of many small files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "export/zip/ZipExtractor.h"
#include "export/zip/ZipReader.h"
#include "export/zip/ZipWriter.h"

namespace {

using namespace orv::exporting::zip;

// Text that deflates about as well as WordprocessingML does.
std::string ProseLike(std::size_t size) {
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; text.size() < size; ++i) {
        // The multiplier scatters the numbers so that neighbouring sentences don't simply count
        // up: with a 64-bit size_t, i = 0, 1, 2 gives 0, 56132, 12261.
        text += "<w:p><w:r><w:t xml:space=\"preserve\">Sentence " + std::to_string(i * 2654435761u % 100003) +
                " of the chapter.</w:t></w:r></w:p>";
    }
    // The last sentence usually overshoots, so the text is cut to the exact size, possibly in the
    // middle of a tag. The byte counts reported below rely on that exact size.
    text.resize(size);
    return text;
}

void BM_DeflateIntoMemory(benchmark::State& state) {
    std::string text = ProseLike(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new writer in each iteration makes the measured unit one whole archive, from the first
        // entry to Finish.
        ZipMemoryWriter writer;
        writer.AddText("word/document.xml", text);
        benchmark::DoNotOptimize(writer.Finish());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DeflateIntoMemory)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadEntry(benchmark::State& state) {
    ZipMemoryWriter writer;
    writer.AddText("word/document.xml", ProseLike(static_cast<std::size_t>(state.range(0))));
    // The archive is compressed once, before the loop, so only reading the entry is timed.
    ZipReader reader = ZipReader::OpenMemory(writer.Finish());
    for (auto _ : state) benchmark::DoNotOptimize(reader.Read(reader.Entries()[0]));
    // Counts the uncompressed size, which makes the figure comparable with that of
    // BM_DeflateIntoMemory.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadEntry)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_ExtractSmallFiles(benchmark::State& state) {
    ZipMemoryWriter writer;
    std::string picture = ProseLike(4096);
    for (int i = 0; i < state.range(0); ++i) {
        // The files spread over 50 folders, 40 in each for 2,000 files; file 1234 becomes
        // Images/Characters/34/1234.png. The contents are the same 4,096 bytes of text throughout,
        // whatever the extension says.
        writer.AddText("Images/Characters/" + std::to_string(i % 50) + "/" + std::to_string(i) + ".png", picture);
    }
    ZipReader reader = ZipReader::OpenMemory(writer.Finish());
    std::string pattern = (std::filesystem::temp_directory_path() / "orrinvale-bench-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    for (auto _ : state) {
        ExtractAll(reader, root / "world");
        // Deleting the extracted tree is kept out of the measured time, and it lets each iteration
        // start without a "world" folder.
        state.PauseTiming();
        std::filesystem::remove_all(root / "world");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ExtractSmallFiles)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
