// Writing and reading a ~1 MB list of records, a large base64 payload, and simdjson's DOM parse for comparison.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include "json/Json.h"

namespace orv::json::bench {

// Measures JSON in both directions on two kinds of input: many small records with mixed field
// types, and one long string. The record list, its text and the payload are function-local statics
// that are built on first use and then shared, the text being made from the list. Each benchmark
// fetches its input before its loop, so building it is not timed. The simdjson run parses the same
// text as the record reader, which makes their byte rates comparable.
#define ORV_BENCH_SCENE(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                     \
    FIELD(std::int32_t, ChapterId)                              \
    FIELD(std::optional<std::string>, Title)                    \
    FIELD(std::optional<std::string>, Content)                  \
    FIELD(double, Position)                                     \
    FIELD(std::int32_t, WordCount)                              \
    FIELD(std::optional<std::int32_t>, WordCountTarget)         \
    FIELD(DateTime, CreatedOn)                                  \
    FIELD(std::optional<DateTime>, UpdatedOn)                   \
    FIELD(List<std::string>, Tags)
ORV_JSON_RECORD(BenchScene, "Orrinvale.Bench.Scene", ORV_BENCH_SCENE)

namespace {

using Scenes = List<BenchScene>;

Scenes MakeScenes(std::size_t targetBytes) {
    // Starts from an explicit empty vector, so that push_back through the arrow below has one to
    // add to.
    Scenes scenes = std::vector<std::optional<BenchScene>>{};
    std::size_t bytes = 0;
    DateTime created = DateTime::FromParts(2024, 3, 5, 14, 7, 9, 1'230'000, DateTimeKind::Utc);
    for (std::int32_t i = 0; bytes < targetBytes; ++i) {
        BenchScene s;
        s.Id = i;
        s.ChapterId = i / 10;
        // The two escaped bytes are the UTF-8 form of é, so the titles also take the writer and
        // reader through non-ASCII text.
        s.Title = "Scene " + std::to_string(i) + ": the caf\xC3\xA9 at dawn";
        // In a raw string \" and \n stay as backslash pairs, so the content is itself JSON and its
        // quotes and backslashes must be escaped again when the record is written.
        s.Content = R"({"ops":[{"insert":"She said, \"Wait & see.\"\n"},{"attributes":{"bold":true},)"
                    R"("insert":"Later"},{"insert":" that night the <door> opened.\n"}]})";
        s.Position = i + 0.5;
        s.WordCount = 1200 + i;
        // Records 0, 3, 6 and so on have no target and the rest have 2000, so both states of the
        // optional are exercised.
        s.WordCountTarget = i % 3 ? std::optional<std::int32_t>(2000) : std::nullopt;
        s.CreatedOn = created.AddSeconds(i);
        s.UpdatedOn = created.AddDays(1);
        s.Tags = std::vector<std::optional<std::string>>{"draft", std::nullopt, "pov-anna"};
        // Serializes each record once just to learn its size, plus one for a separating comma, so
        // the loop stops when the list's text is about targetBytes long.
        bytes += Serialize(s, HostOptions()).size() + 1;
        scenes->push_back(std::move(s));
    }
    return scenes;
}

const Scenes& TheScenes() {
    static const Scenes scenes = MakeScenes(1 << 20);
    return scenes;
}

const std::string& TheText() {
    static const std::string text = Serialize(TheScenes(), HostOptions());
    return text;
}

void BM_WriteRecordList(benchmark::State& state) {
    const Scenes& scenes = TheScenes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = Serialize(scenes, HostOptions());
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteRecordList)->Unit(benchmark::kMillisecond);

void BM_ReadRecordList(benchmark::State& state) {
    const std::string& text = TheText();
    for (auto _ : state) {
        Scenes scenes = Deserialize<Scenes>(text, HostOptions());
        benchmark::DoNotOptimize(scenes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadRecordList)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDomParse(benchmark::State& state) {
    const std::string& text = TheText();
    // simdjson needs spare bytes after the end of its input; this copy supplies them and is made
    // once, outside the timing.
    simdjson::padded_string padded(text);
    // Reusing one parser lets its buffers carry over between rounds. The element points into the
    // parser's memory, so it is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        auto error = parser.parse(padded).get(doc);
        benchmark::DoNotOptimize(doc);
        if (error) state.SkipWithError("simdjson failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

// 4 MiB of Base64 text, the shape of a map chunk or an image the page sends.
const std::string& ThePayload() {
    static const std::string payload = [] {
        std::string text;
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // 7919 leaves 47 modulo 64, an odd number, so each run of 64 characters uses the whole
        // alphabet once, starting A, v, e. The length is a multiple of four, so the text needs no
        // padding signs.
        for (std::size_t i = 0; i < (4u << 20); ++i) text.push_back(alphabet[(i * 7919) % 64]);
        return text;
    }();
    return payload;
}

void BM_ReadBase64Payload(benchmark::State& state) {
    const std::string text = Serialize(RPCMessage{ThePayload()});
    for (auto _ : state) {
        RPCMessage message = Deserialize<RPCMessage>(text);
        benchmark::DoNotOptimize(message);
    }
    // Counts the payload's bytes alone, leaving out the small JSON wrapper, as the write benchmark
    // does too.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ThePayload().size()));
}
BENCHMARK(BM_ReadBase64Payload)->Unit(benchmark::kMillisecond);

void BM_WriteBase64Payload(benchmark::State& state) {
    const std::string& payload = ThePayload();
    RPCMessage message{payload};
    for (auto _ : state) {
        std::string text = Serialize(message);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_WriteBase64Payload)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv::json::bench
