// One page call through the bridge, as the editor's save makes it: a scene id, a Quill Delta text and a cursor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/Brask.h"
#include "host/BraskBuilder.h"
#include "host/HeadlessWebview.h"
#include "json/Json.h"

namespace {

// Times a request's whole way through the host: JSON text in, a registered function called with
// three typed arguments, and its record sent back as a reply. The host, the webview and the
// request text are set up once before the loop, so only the handling of the call and the taking of
// replies are timed.
#define ORV_BENCH_SAVE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                      \
    FIELD(std::optional<std::string>, Message)                                \
    FIELD(std::int32_t, WordCount)
ORV_JSON_RECORD(BenchSaveResult, "Orrinvale.Bench.BenchSaveResult", ORV_BENCH_SAVE_RESULT_MEMBERS)

std::string DeltaOfSize(std::size_t bytes) {
    // The raw string keeps its backslashes, because this text is spliced into a JSON string
    // literal. Decoding the request once turns \\\" into \", which is still valid inside the
    // Delta's own JSON.
    std::string ops = R"({\"ops\":[)";
    while (ops.size() < bytes) ops += R"({\"insert\":\"She said, \\\"Hello {there}\\\" and left.\\n\"},)";
    ops += R"({\"insert\":\"\\n\"}]})";
    return ops;
}

void BM_SaveSceneCall(benchmark::State& state) {
    orv::host::BraskBuilder builder;
    builder.DevMode = false;
    builder.AddFunction("updateSceneContent", [](std::int32_t id, std::string content, std::int32_t cursor) {
        return BenchSaveResult{id > 0, std::nullopt, static_cast<std::int32_t>(content.size()) + cursor};
    });
    auto host = builder.Build();
    auto webview = std::make_shared<orv::host::HeadlessWebview>();
    host->SetWebview(webview);
    host->BuildServiceProvider({});
    std::string request = R"(["updateSceneContent",{"sceneId":42,"content":")" +
                          DeltaOfSize(static_cast<std::size_t>(state.range(0))) + R"(","cursorPosition":17}])";
    for (auto _ : state) {
        host->HandleCommand("1", request);
        auto replies = webview->TakeReplies();
        benchmark::DoNotOptimize(replies);
    }
    // Counts the escaped request with its envelope, not the shorter decoded content.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_SaveSceneCall)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
