// The content test of stored deltas: what counts as something written.
#include "export/delta/QuillDeltaText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "export/delta/QuillDeltaJson.h"

namespace orv::exporting::delta {
namespace {

// Checks when a stored delta counts as having content, first from its JSON text and then from
// parsed models. A visible character or an image is enough, while white space, empty ops and text
// that cannot be read as a delta are not.
struct ContentCase {
    const char* name;
    std::optional<std::string> json;
    bool hasContent;
};

TEST(QuillDeltaText, HasContentOfStoredText) {
    // Bad JSON and wrong attribute types must give false, not an exception. The blank characters
    // include U+00A0, U+2003 and U+3000, but the zero-width space U+200B counts as content. An
    // image counts even when its source is empty.
    const ContentCase cases[] = {
        {"absent", std::nullopt, false},
        {"empty text", "", false},
        {"white-space text", " \n\t ", false},
        {"not JSON", "Chapter one begins here", false},
        {"malformed delta", R"({"ops":[{"insert":"Hello"})", false},
        {"wrong attribute type", R"({"ops":[{"insert":"Hello","attributes":{"bold":"yes"}}]})", false},
        {"json null", "null", false},
        {"no ops", "{}", false},
        {"empty ops", R"({"ops":[]})", false},
        {"empty document", R"({"ops":[{"insert":"\n"}]})", false},
        {"blank lines", R"({"ops":[{"insert":"   \n"},{"insert":"\t\r\n"}]})", false},
        {"unicode spaces only", "{\"ops\":[{\"insert\":\"\xC2\xA0\xE2\x80\x83\xE3\x80\x80\\n\"}]}", false},
        {"empty and unknown inserts", R"({"ops":[{"insert":""},{"insert":{"video":"v"}},{"insert":null},{}]})", false},
        {"one word", R"({"ops":[{"insert":"Hello\n"}]})", true},
        {"one word after blank ops", R"({"ops":[{"insert":"\n"},{"insert":"  "},{"insert":"x"}]})", true},
        {"zero-width space is a character", "{\"ops\":[{\"insert\":\"\xE2\x80\x8B\\n\"}]}", true},
        {"image and newline", R"({"ops":[{"insert":{"image":"data:image/png;base64,AA=="}},{"insert":"\n"}]})", true},
        {"empty image source", R"({"ops":[{"insert":{"image":""}}]})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuillDeltaText::HasContent(c.json), c.hasContent);
        if (c.json) {
            // The same text is passed as a plain view, so both ways of calling must agree. An
            // absent value has no text to view and is skipped.
            EXPECT_EQ(QuillDeltaText::HasContent(std::string_view(*c.json)), c.hasContent);
        }
    }
}

TEST(QuillDeltaText, HasContentOfModels) {
    // The type is spelled out because a bare nullopt would not say whether a text or a model is
    // missing.
    EXPECT_FALSE(QuillDeltaText::HasContent(std::optional<QuillDelta>{}));
    EXPECT_FALSE(QuillDeltaText::HasContent(QuillDelta{}));
    EXPECT_TRUE(QuillDeltaText::HasContent(*QuillDeltaJson::Parse(R"({"ops":[{"insert":"a"}]})")));
}

}  // namespace
}  // namespace orv::exporting::delta
