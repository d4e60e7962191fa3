// Newline splitting: line ends as ops of their own, checked against the lines the editor's library finds.
#include "export/delta/QuillDeltaNormalizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorDeltas.h"
#include "export/delta/QuillDeltaJson.h"

namespace orv::exporting::delta {
namespace {

// Checks that splitting leaves each "\n" of a text in an op of its own, with the attributes of the
// op it came from. The first tests compare written JSON and the rule for when a split is needed.
// The last one puts the split ops back together as lines through LinesOf and compares them with
// the lines stored in the editor documents, a result reached independently of the splitter. Parse
// expects JSON that gives a delta, as it dereferences the result unchecked.
QuillDelta Parse(std::string_view json) {
    return *QuillDeltaJson::Parse(json);
}

struct SplitCase {
    const char* name;
    const char* input;
    const char* split;
};

// "Hello\n\nWorld\n" becomes five ops: Hello, two newlines, World and a last newline. No empty
// text op appears between adjacent newlines. The null insert in the pass-through row is written as
// {} because the reader already drops it, not because of the split.
TEST(QuillDeltaNormalizer, SplitsEveryLineEndIntoItsOwnOp) {
    const SplitCase cases[] = {
        {"lone newline untouched", R"({"ops":[{"insert":"\n"}]})", R"({"ops":[{"insert":"\n"}]})"},
        {"blank line between paragraphs", R"({"ops":[{"insert":"Hello\n\nWorld\n"}]})",
         R"({"ops":[{"insert":"Hello"},{"insert":"\n"},{"insert":"\n"},{"insert":"World"},{"insert":"\n"}]})"},
        {"leading newline", R"({"ops":[{"insert":"\nabc"}]})", R"({"ops":[{"insert":"\n"},{"insert":"abc"}]})"},
        {"carriage return stays in the text", R"({"ops":[{"insert":"a\r\nb"}]})",
         R"({"ops":[{"insert":"a\r"},{"insert":"\n"},{"insert":"b"}]})"},
        {"attributes go to every piece",
         R"({"ops":[{"insert":"a\nb","attributes":{"bold":true}},{"insert":"\n","attributes":{"header":2}}]})",
         R"({"ops":[{"insert":"a","attributes":{"bold":true}},{"insert":"\n","attributes":{"bold":true}},)"
         R"({"insert":"b","attributes":{"bold":true}},{"insert":"\n","attributes":{"header":2}}]})"},
        {"run of newlines with block attributes", R"({"ops":[{"insert":"\n\n","attributes":{"align":"center"}}]})",
         R"({"ops":[{"insert":"\n","attributes":{"align":"center"}},)"
         R"({"insert":"\n","attributes":{"align":"center"}}]})"},
        {"embeds and empty inserts pass through",
         R"({"ops":[{"insert":{"image":"i"}},{"insert":"x\ny"},{"insert":null},{"insert":""},{}]})",
         R"({"ops":[{"insert":{"image":"i"}},{"insert":"x"},{"insert":"\n"},{"insert":"y"},{},{"insert":""},{}]})"},
        {"no newline at all", R"({"ops":[{"insert":"abc"}]})", R"({"ops":[{"insert":"abc"}]})"},
        {"no ops", "{}", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuillDeltaJson::Write(QuillDeltaNormalizer::SplitNewlines(Parse(c.input))), c.split);
    }
}

// A text that is exactly "\n" is already in its final form, but "\n\n" needs two ops. A newline
// inside an image source is not text and does not count.
TEST(QuillDeltaNormalizer, NeedsSplitOnlyForNewlinesInsideLongerTexts) {
    EXPECT_FALSE(QuillDeltaNormalizer::NeedsSplit(*Parse(R"({"ops":[{"insert":"a"},{"insert":"\n"}]})").Ops));
    EXPECT_FALSE(QuillDeltaNormalizer::NeedsSplit(*Parse(R"({"ops":[{"insert":{"image":"\n"}}]})").Ops));
    EXPECT_TRUE(QuillDeltaNormalizer::NeedsSplit(*Parse(R"({"ops":[{"insert":"a"},{"insert":"\n\n"}]})").Ops));
    EXPECT_TRUE(QuillDeltaNormalizer::NeedsSplit(*Parse(R"({"ops":[{"insert":"a\n"}]})").Ops));
}

TEST(QuillDeltaNormalizer, NullStaysNullAndUnsplitDeltasComeBackUnchanged) {
    EXPECT_EQ(QuillDeltaNormalizer::SplitNewlines(std::optional<QuillDelta>{}), std::nullopt);
    QuillDelta unsplit = Parse(R"({"ops":[{"insert":"a","attributes":{"italic":true}},{"insert":"\n"}]})");
    EXPECT_EQ(QuillDeltaNormalizer::SplitNewlines(unsplit), unsplit);
}

// The library's lines, rebuilt from the split ops: the texts before each "\n" op, and that op's attributes.
std::vector<testing::EditorLine> LinesOf(const QuillDelta& split) {
    std::vector<testing::EditorLine> lines;
    std::string text;
    // Records that some op came after the last newline. The text alone cannot tell, because an op
    // with an empty insert leaves it empty.
    bool open = false;
    // A delta without ops falls back to an empty list and so gives no lines.
    for (const QuillOp& op : split.Ops.value_or(std::vector<QuillOp>{})) {
        const std::string* t = op.Text();
        if (t && *t == "\n") {
            std::string attributes = "{}";
            if (op.Attributes) {
                // The writer is given an op with attributes alone, so the block attributes come
                // out in its usual JSON form and can be cut from the result.
                std::string one = QuillDeltaJson::Write(QuillDelta{std::vector<QuillOp>{QuillOp{{}, op.Attributes}}});
                // The first ":{" is the one after "attributes", since ops is followed by ":[". For
                // {"ops":[{"attributes":{"header":1}}]} the colon is at 21 and the length is 37,
                // so 37 - 21 - 4 = 12 characters remain: {"header":1}. The 4 covers the colon and
                // the closing }]}.
                attributes = one.substr(one.find(":{") + 1, one.size() - one.find(":{") - 4);
            }
            lines.push_back({text, attributes});
            text.clear();
            open = false;
            continue;
        }
        // After a split, a newline may appear only as a whole op.
        EXPECT_TRUE(!t || t->find('\n') == std::string::npos);
        // An op without text adds U+FFFC, the character that stands for an embed in the stored
        // lines.
        text += t ? *t : "\xEF\xBF\xBC";
        open = true;
    }
    if (open) lines.push_back({text, "{}"});  // a last line without its newline
    return lines;
}

TEST(QuillDeltaNormalizer, SplitLinesMatchTheEditorLibrarysLines) {
    for (const auto& row : testing::LoadEditorDeltas()) {
        if (!row.HasLines) continue;
        SCOPED_TRACE(row.Name);
        auto lines = LinesOf(QuillDeltaNormalizer::SplitNewlines(Parse(row.Input)));
        // Ends the test on a different line count, because the loop below indexes both lists with
        // the same counter.
        ASSERT_EQ(lines.size(), row.Lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Text, row.Lines[i].Text) << "line " << i;
            EXPECT_EQ(lines[i].Attributes, row.Lines[i].Attributes) << "line " << i;
        }
    }
}

}  // namespace
}  // namespace orv::exporting::delta
