// Parse and write of a ~20 KB scene and of a document holding a ~2 MB picture, with the utilities run on saves.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "export/delta/DeltaWordCounter.h"
#include "export/delta/QuillDeltaJson.h"
#include "export/delta/QuillDeltaNormalizer.h"
#include "export/delta/QuillDeltaText.h"

namespace orv::exporting::delta::bench {
namespace {

// Paragraphs of dialogue with a few formatted runs and headings, as a scene of about 20 KB looks when stored.
std::string MakeScene(std::size_t targetBytes) {
    std::string json = R"({"ops":[)";
    for (int i = 0; json.size() < targetBytes; ++i) {
        json += R"({"insert":"“Where were you,” she asked, — and he said nothing for a while. )";
        json += R"(The rain kept on against the glass; it's late, he thought. "},)";
        json += R"({"insert":"Never again","attributes":{"italic":true}},{"insert":".\n"},)";
        if (i % 10 == 0) json += R"({"insert":"Part"},{"insert":"\n","attributes":{"header":2}},)";
    }
    json += R"({"insert":"\n"}]})";
    return json;
}

std::string MakePictureDocument(std::size_t pictureBytes) {
    std::string data(pictureBytes, 'A');
    for (std::size_t i = 0; i < data.size(); i += 7) data[i] = "Zq9+/x"[i % 6];
    return R"({"ops":[{"insert":"Map\n"},{"insert":{"image":"data:image/png;base64,)" + data +
           R"("},"attributes":{"size":"full"}},{"insert":"\n"}]})";
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Reading and writing over a 20 KB scene and over a document carrying a 2 MB picture. The page faults per parse
// show whether a parse still grows the heap and hands the memory back (near zero once the buffers are warm).
void BM_Parse(benchmark::State& state, const std::string& json) {
    const long faultsBefore = MinorFaults();
    for (auto _ : state) benchmark::DoNotOptimize(QuillDeltaJson::Parse(json));
    state.counters["faults_per_parse"] = static_cast<double>(MinorFaults() - faultsBefore) /
                                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK_CAPTURE(BM_Parse, Scene, MakeScene(20'000));
BENCHMARK_CAPTURE(BM_Parse, Picture, MakePictureDocument(2'000'000));

void BM_Write(benchmark::State& state, const std::string& json) {
    QuillDelta delta = *QuillDeltaJson::Parse(json);
    std::string out;
    for (auto _ : state) {
        out.clear();
        QuillDeltaJson::WriteTo(out, delta);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK_CAPTURE(BM_Write, Scene, MakeScene(20'000));
BENCHMARK_CAPTURE(BM_Write, Picture, MakePictureDocument(2'000'000));

void BM_SimdjsonDomParseScene(benchmark::State& state) {
    simdjson::padded_string json(MakeScene(20'000));
    simdjson::dom::parser parser;
    for (auto _ : state) benchmark::DoNotOptimize(parser.parse(json).error());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_SimdjsonDomParseScene);

void BM_HasContentScene(benchmark::State& state) {
    std::string json = MakeScene(20'000);
    for (auto _ : state) benchmark::DoNotOptimize(QuillDeltaText::HasContent(std::string_view(json)));
}
BENCHMARK(BM_HasContentScene);

void BM_SplitAndCountScene(benchmark::State& state) {
    QuillDelta delta = *QuillDeltaJson::Parse(MakeScene(20'000));
    for (auto _ : state) {
        QuillDelta split = QuillDeltaNormalizer::SplitNewlines(delta);
        benchmark::DoNotOptimize(DeltaWordCounter::Count(split));
    }
}
BENCHMARK(BM_SplitAndCountScene);

}  // namespace
}  // namespace orv::exporting::delta::bench
