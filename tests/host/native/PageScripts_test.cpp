// Script texts the webview injects: string literals that survive any text, and replies that name their call.
#include "host/native/PageScripts.h"

#include <gtest/gtest.h>

namespace orv::host::native {
namespace {

TEST(PageScriptsTest, StringLiteralsEscapeWhatWouldBreakOrEndAScript) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // The NUL case passes a length of 8 because a bare char pointer would end at the embedded
    // zero: 3 letters, the NUL and 4 letters.
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(back\slash)", R"("back\\slash")"},
        {"line\nbreak\r\t", R"("line\nbreak\r\t")"},
        {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
        {"</script>", R"("\u003c/script>")"},
        {"\xE2\x80\xA8 and \xE2\x80\xA9", R"("\u2028 and \u2029")"},
        {"Ærø 日本 😀", "\"Ærø 日本 😀\""},
        {"'); alert(1); ('", R"("'); alert(1); ('")"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsStringLiteral(c.input), c.expected) << c.input;
}

TEST(PageScriptsTest, SettleScriptPassesIdStatusAndResultAsLiterals) {
    // The result is JSON text that is quoted a second time, so its \" becomes \\\" and the page
    // gets one string to parse, not an object.
    EXPECT_EQ(SettleScript("7", 0, R"({"a":"x\"y"})"),
              R"(window.__brask && window.__brask.settle("7", 0, "{\"a\":\"x\\\"y\"}");)");
    // The quote inside the id is escaped, so the text after it stays part of the first argument.
    EXPECT_EQ(SettleScript("8\"); evil(); (\"", 1, ""),
              R"(window.__brask && window.__brask.settle("8\"); evil(); (\"", 1, "");)");
}

}  // namespace
}  // namespace orv::host::native
