// Word counts of deltas: separators, op boundaries and pictures.
#include "export/delta/DeltaWordCounter.h"

#include <gtest/gtest.h>

#include "export/delta/QuillDeltaJson.h"

namespace orv::exporting::delta {
namespace {

// Runs small delta documents through QuillDeltaJson::Parse and compares DeltaWordCounter's total
// with a fixed number. The rows settle which characters end a word, that a word cannot continue
// from one op into the next, and that embeds add nothing to the total.
struct CountCase {
    const char* name;
    const char* json;
    std::int32_t words;
};

TEST(DeltaWordCounter, CountsWordsOpByOp) {
    // The no-break space row is two adjacent literals because a hex escape takes in every hex
    // digit after it, and the D of the next word is one.
    const CountCase cases[] = {
        {"empty document", R"({"ops":[{"insert":"\n"}]})", 0},
        {"no ops", "{}", 0},
        {"separators collapse", R"({"ops":[{"insert":"The  cat\tsat\n"}]})", 3},
        {"carriage returns separate", R"({"ops":[{"insert":"one\r\ntwo\rthree"}]})", 3},
        {"apostrophe inside a word", R"({"ops":[{"insert":"don't\n"}]})", 1},
        {"hyphenated word", R"({"ops":[{"insert":"well-known\n"}]})", 1},
        {"punctuation alone is a word", R"({"ops":[{"insert":"wait \u2014 what\n"}]})", 3},
        {"no-break space does not separate",
         "{\"ops\":[{\"insert\":\"M.\xC2\xA0"
         "Dupont\\n\"}]}",
         1},
        {"a word split by formatting counts twice",
         R"({"ops":[{"insert":"bo"},{"insert":"ld","attributes":{"bold":true}},{"insert":"\n"}]})", 2},
        {"words across lines", R"({"ops":[{"insert":"One two.\nThree"},{"insert":"\n","attributes":{"header":1}}]})",
         3},
        {"pictures count nothing", R"({"ops":[{"insert":{"image":"a b c"}},{"insert":"caption\n"}]})", 1},
        {"empty and unknown inserts", R"({"ops":[{"insert":""},{"insert":{"video":"x y"}},{}]})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dereference needs Parse to give a delta, so a row must not be the JSON text null.
        // Split formatting shows the sum: "bo" gives 1, "ld" gives 1 and the "\n" op 0, so 2.
        EXPECT_EQ(DeltaWordCounter::Count(*QuillDeltaJson::Parse(c.json)), c.words);
    }
    EXPECT_EQ(DeltaWordCounter::Count(std::optional<QuillDelta>{}), 0);
}

}  // namespace
}  // namespace orv::exporting::delta
