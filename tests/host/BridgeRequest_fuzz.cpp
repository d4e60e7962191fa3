// libFuzzer target over the bridge's request handling: any request text must be answered exactly once, without a
// crash, whatever it does to the splitter, the scanner, the primitive rules or the JSON reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "host/Brask.h"
#include "host/BraskBuilder.h"
#include "host/HeadlessWebview.h"
#include "json/Json.h"

namespace {

#define ORV_FUZZ_ITEM_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                           \
    FIELD(std::optional<std::string>, Name)                           \
    FIELD(orv::json::List<std::string>, Tags)                         \
    FIELD(std::optional<double>, Position)
ORV_JSON_RECORD(FuzzItem, "Orrinvale.Fuzz.FuzzItem", ORV_FUZZ_ITEM_MEMBERS)

struct Fixture {
    std::shared_ptr<orv::host::Brask> Host;
    std::shared_ptr<orv::host::HeadlessWebview> Webview = std::make_shared<orv::host::HeadlessWebview>();

    Fixture() {
        using namespace orv::host;
        BraskBuilder builder;
        builder.DevMode = false;
        builder.AddFunction("ints", [](std::int32_t a, std::int64_t b, double c, bool d) {
            return FuzzItem{a, std::to_string(b) + std::to_string(c), std::nullopt, d ? c : 0.0};
        });
        builder.AddFunction("texts", [](std::string a, std::optional<std::string> b, FuzzItem item) {
            item.Name = a + b.value_or("");
            return item;
        });
        builder.AddFunction("list", [](orv::json::List<FuzzItem> items, std::shared_ptr<FuzzItem> one) {
            return items ? static_cast<std::int32_t>(items->size()) + (one ? 1 : 0) : -1;
        });
        builder.AddFunction("async", [](std::string text, BraskJsonSerializer& serializer) {
            TaskSource<std::string> source;
            source.SetValue(serializer.Serialize(text));
            return source.GetTask();
        });
        builder.AddAction("act", [](std::int32_t, std::string, std::int32_t, std::string) {});
        Host = builder.Build();
        Host->SetWebview(Webview);
        Host->BuildServiceProvider({});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    static std::uint64_t nextId = 0;
    std::string id = std::to_string(++nextId);
    fixture.Host->HandleCommand(id, std::string(reinterpret_cast<const char*>(data), size));
    std::size_t replies = 0;
    for (const auto& reply : fixture.Webview->TakeReplies()) {
        if (reply.Id != id) std::abort();
        ++replies;
    }
    // Every handler here completes at once, so each call has exactly one reply by now.
    if (replies != 1) std::abort();
    return 0;
}
