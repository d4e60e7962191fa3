// Rich text to XHTML: lines, runs, escaping, pictures, drop caps and scene breaks.
#include <gtest/gtest.h>

#include <string>

#include "selfpublish/epub/EpubRichText.h"
#include "selfpublish/epub/EpubTestBook.h"

namespace {

using namespace orv::selfpublish::epub;
using orv::exporting::ExportChapter;
using orv::exporting::ExportRequest;
using orv::testing::epub::Delta;

// Feeds small rich-text documents written as JSON to EpubRichText and compares the returned XHTML
// as a whole string, so a stray space or a changed class order fails a test. Html() builds a new
// converter on each call from the fixture's request and picture table, so a test sets the request
// first and converts afterwards. Two forms drive the cases: the story form drops empty lines and
// shows pictures, the matter form does the opposite. The later tests join scenes into a chapter
// and render the break between them.
constexpr DeltaHtmlForm kStory{.KeepEmptyLines = false, .AllowDropCap = false, .ShowPictures = true};
constexpr DeltaHtmlForm kMatter{.KeepEmptyLines = true, .AllowDropCap = false, .ShowPictures = false};

class EpubRichTextTest : public ::testing::Test {
protected:
    // Converts one document and keeps the drop-cap flag in lastDropCap, where a test can read it
    // after the call. The flag goes in as true, so a conversion that never wrote to it would show
    // up wherever false is expected.
    std::string Html(std::string_view json, DeltaHtmlForm form = kStory) {
        bool dropCap = true;  // must be cleared by the call
        const std::string html = EpubRichText(request, images, false).DeltaToHtml(Delta(json), form, dropCap);
        lastDropCap = dropCap;
        return html;
    }

    ExportRequest request;
    // Only pic-1 has a resource here, so any other id in a delta stands for a picture that could
    // not be stored.
    InlineImageTable images{{"pic-1", "inline_image_1.png"}};
    bool lastDropCap = false;
};

TEST_F(EpubRichTextTest, LinesBecomeParagraphsAndHeadings) {
    // Each row pairs a delta and a form with the complete markup. "A\n\nB\n" splits at its three
    // line feeds into A, an empty line, B and an empty rest: the matter form writes four
    // paragraphs, the story form only the two with text.
    struct Case {
        const char* name;
        const char* delta;
        DeltaHtmlForm form;
        const char* expected;
    } cases[] = {
        {"story drops empty lines", R"({"ops":[{"insert":"A\n\nB\n"}]})", kStory,
         R"(<p class="body-text">A</p><p class="body-text">B</p>)"},
        {"matter keeps them and ends with an empty paragraph", R"({"ops":[{"insert":"A\n\nB\n"}]})", kMatter,
         R"(<p class="body-text">A</p><p class="body-text"></p><p class="body-text">B</p><p class="body-text"></p>)"},
        {"alignment", R"({"ops":[{"insert":"c"},{"insert":"\n","attributes":{"align":"center"}}]})", kStory,
         R"(<p class="body-text center-align">c</p>)"},
        {"indent", R"({"ops":[{"insert":"i"},{"insert":"\n","attributes":{"indent":3}}]})", kStory,
         R"(<p class="body-text indent-3">i</p>)"},
        {"deep indent stops at 8", R"({"ops":[{"insert":"i"},{"insert":"\n","attributes":{"indent":12}}]})", kStory,
         R"(<p class="body-text indent-8">i</p>)"},
        {"heading", R"({"ops":[{"insert":"H"},{"insert":"\n","attributes":{"header":2,"indent":2}}]})", kStory,
         R"(<h2 class="body-text">H</h2>)"},
        {"heading level 0 is a paragraph", R"({"ops":[{"insert":"H"},{"insert":"\n","attributes":{"header":0}}]})",
         kStory, R"(<p class="body-text">H</p>)"},
        {"heading beyond 6 is h6", R"({"ops":[{"insert":"H"},{"insert":"\n","attributes":{"header":9}}]})", kStory,
         R"(<h6 class="body-text">H</h6>)"},
        {"runs",
         R"({"ops":[{"insert":"bold","attributes":{"bold":true}},{"insert":" "},)"
         R"({"insert":"it","attributes":{"italic":true,"underline":true,"strike":true}},{"insert":"\n"}]})",
         kStory, R"(<p class="body-text"><strong>bold</strong> <s><u><em>it</em></u></s></p>)"},
        {"escaping and control characters", "{\"ops\":[{\"insert\":\"a & b < c > \\\"d\\\" 'e'\\u000bf\\n\"}]}", kStory,
         "<p class=\"body-text\">a &amp; b &lt; c &gt; &quot;d&quot; &#39;e&#39;\nf</p>"},
        {"link with escaped ampersand",
         R"({"ops":[{"insert":"x","attributes":{"link":"https://example.org/?a=1&b=2"}},{"insert":"\n"}]})", kStory,
         R"(<p class="body-text"><a href="https://example.org/?a=1&amp;b=2">x</a></p>)"},
        {"unsafe link stays text",
         R"x({"ops":[{"insert":"x","attributes":{"link":"javascript:alert(1)"}},{"insert":"\n"}]})x", kStory,
         R"(<p class="body-text">x</p>)"},
        {"picture closes the text before it",
         R"({"ops":[{"insert":"before"},{"insert":{"image":"pic-1"},"attributes":{"size":"large"}},)"
         R"({"insert":"after\n"}]})",
         kStory,
         R"(<p class="body-text">before</p><div class="inline-image inline-image-large">)"
         R"(<img src="inline_image_1.png" alt="" /></div><p class="body-text">after</p>)"},
        {"picture without resource is skipped",
         R"({"ops":[{"insert":"a"},{"insert":{"image":"nope"}},{"insert":"b\n"}]})", kStory,
         R"(<p class="body-text">ab</p>)"},
        {"pictures left out of matter", R"({"ops":[{"insert":{"image":"pic-1"}},{"insert":"\n"}]})", kMatter,
         R"(<p class="body-text"></p><p class="body-text"></p>)"},
        {"text without a final newline", R"({"ops":[{"insert":"tail"}]})", kStory, R"(<p class="body-text">tail</p>)"},
        {"null ops in the story form", R"({})", kStory, ""},
    };
    // EXPECT_EQ lets the remaining rows run after a failure, and the name tells which row it was.
    for (const auto& c : cases) EXPECT_EQ(Html(c.delta, c.form), c.expected) << c.name;
}

TEST_F(EpubRichTextTest, DropCapGoesToTheFirstUnalignedParagraphOfTheChapter) {
    request.UseDropCap = true;
    ExportChapter chapter;
    // The first scene holds only a line feed and yields no paragraph, yet the break after it is
    // still written. Three scenes therefore give two breaks, and the chapter opens with one.
    chapter.Scenes = {Delta(R"({"ops":[{"insert":"\n"}]})"),
                      Delta(R"({"ops":[{"insert":"Epigraph"},{"insert":"\n","attributes":{"align":"center"}},)"
                            R"({"insert":"First.\nSecond.\n"}]})"),
                      Delta(R"({"ops":[{"insert":"Third.\n"}]})")};
    request.SceneBreakType = 1;
    request.SceneBreakValue = "***";
    // Neither the centred break nor the centred epigraph uses up the drop cap, so it falls on
    // "First." The state carries over from scene to scene, which is why "Third." gets none
    // although it opens a scene of its own.
    EXPECT_EQ(EpubRichText(request, images, false).ScenesToChapterHtml(chapter),
              R"(<p class="body-text center-align">***</p>)"
              R"(<p class="body-text center-align">Epigraph</p><p class="body-text drop-cap">First.</p>)"
              R"(<p class="body-text">Second.</p><p class="body-text center-align">***</p>)"
              R"(<p class="body-text">Third.</p>)");
    // With the form allowing it, a single conversion places the drop cap, and the flag then
    // reports that it was used.
    EXPECT_EQ(Html(R"({"ops":[{"insert":"One.\n"}]})", {.KeepEmptyLines = false, .AllowDropCap = true}),
              R"(<p class="body-text drop-cap">One.</p>)");
    EXPECT_TRUE(lastDropCap);
    // UseDropCap is still set on the request, but the story form has AllowDropCap off, so the form
    // decides for a direct conversion.
    EXPECT_EQ(Html(R"({"ops":[{"insert":"One.\n"}]})"), R"(<p class="body-text">One.</p>)");
    EXPECT_FALSE(lastDropCap);
}

// Kind 1 writes its text, escaped and centred, and kind 0 shows the ornament picture. Empty text,
// a missing value and kind 2 all end in a paragraph holding one no-break space, so the gap stays
// visible.
TEST_F(EpubRichTextTest, SceneBreaksByKind) {
    struct Case {
        int type;
        std::optional<std::string> value;
        // Goes to the converter as its third argument and says whether an ornament picture is
        // available. The markup then names scene_break.png, not the path held in the value.
        bool ornament;
        const char* expected;
    } cases[] = {
        {1, "***", false, R"(<p class="body-text center-align">***</p>)"},
        {1, "<&>", false, R"(<p class="body-text center-align">&lt;&amp;&gt;</p>)"},
        {1, "", false, "<p>&#160;</p>"},
        {2, "***", false, "<p>&#160;</p>"},
        {0, "/x/o.svg", true, R"(<div class="scene-break"><img src="scene_break.png" alt="Scene break" /></div>)"},
        {0, std::nullopt, false, "<p>&#160;</p>"},
    };
    for (const auto& c : cases) {
        // Both fields are set for every row, so nothing from the row before can leak into the next
        // break.
        request.SceneBreakType = c.type;
        request.SceneBreakValue = c.value;
        EXPECT_EQ(EpubRichText(request, images, c.ornament).GetSceneBreak(), c.expected) << c.type;
    }
}

}  // namespace
