// Section markup from record fields: title page, maps, chapter and part headings and the glossary.
#include <gtest/gtest.h>

#include <string>

#include "selfpublish/epub/EpubSections.h"
#include "selfpublish/epub/EpubTestBook.h"

namespace {

using namespace orv::selfpublish::epub;
using orv::exporting::ExportChapter;
using orv::exporting::ExportRequest;

// Calls the section builders directly with hand-filled records and compares their complete markup,
// including escaping and class names. Chapters and parts start from the small helper below, while
// title page, map and glossary records are filled in place. Pictures reach the builders as
// resource names, so no image data is needed and the record's own picture field stays unset. The
// cases mostly ask what happens to a wrapper when the field inside it is missing, blank or out of
// range.
ExportChapter Chapter(std::optional<std::string> title, std::optional<std::string> subtitle, int placement) {
    ExportChapter chapter;
    chapter.Title = std::move(title);
    chapter.Subtitle = std::move(subtitle);
    chapter.ImagePlacement = placement;
    return chapter;
}

TEST(EpubSections, ChapterHeadingsPlaceThePictureAsAsked) {
    const std::string pic = "chapter_image_1.png";
    // Builds the expected picture block. Medium is the default because the rows below pass 1 as
    // the last argument of the header call; the part page further down passes 0 and gets the small
    // class.
    auto image = [](const char* kind, const char* size = "chapter-image-medium") {
        return std::string("<div class=\"chapter-image chapter-image-") + kind + " " + size +
               "\"><img src=\"chapter_image_1.png\" alt=\"Chapter image\" /></div>";
    };
    // The -first class marks a title with nothing above it. When the picture comes first, the
    // title carries -after-image instead.
    const std::string title1 = R"(<h1 id="chapter1" class="chapter-title chapter-title-first">T &amp; U</h1>)";
    const std::string sub = R"(<h2 class="chapter-subtitle">S</h2>)";
    struct Case {
        const char* name;
        ExportChapter chapter;
        // Both nullopt and an empty name mean that there is no picture, as the first two rows
        // show.
        std::optional<std::string> image;
        std::string expected;
    } cases[] = {
        {"no picture", Chapter("T & U", "S", 0), std::nullopt, title1 + sub},
        {"no picture, blank subtitle", Chapter("T & U", " ", 0), "", title1},
        {"between", Chapter("T & U", "S", 1), pic,
         title1 + image("between") + R"(<h2 class="chapter-subtitle chapter-subtitle-after-image">S</h2>)"},
        {"placement 1 without subtitle goes below", Chapter("T & U", std::nullopt, 1), pic, title1 + image("below")},
        {"below", Chapter("T & U", "S", 2), pic, title1 + sub + image("below")},
        {"first", Chapter("T & U", "S", 0), pic,
         image("first") + R"(<h1 id="chapter1" class="chapter-title chapter-title-after-image">T &amp; U</h1>)" + sub},
    };
    // Placement 0 puts the picture above the title, 1 between title and subtitle, 2 below both.
    // With placement 1 and no subtitle there is nothing to stand between, so the picture takes the
    // "below" class.
    for (const auto& c : cases) EXPECT_EQ(BuildChapterHeaderHtml(0, c.chapter, c.image, 1), c.expected) << c.name;
    // The index counts from zero and the id from one, so index 2 gives chapter3. An empty title
    // still writes its h1, which keeps the id in place as a link target.
    EXPECT_EQ(BuildChapterHeaderHtml(2, Chapter("", std::nullopt, 0), std::nullopt, 1),
              R"(<h1 id="chapter3" class="chapter-title chapter-title-first"></h1>)");
    EXPECT_EQ(GetChapterImageSizeClass(3), "chapter-image-full");
    // A size outside the known range falls back to medium.
    EXPECT_EQ(GetChapterImageSizeClass(7), "chapter-image-medium");
}

TEST(EpubSections, PartPagesOrderTheirPiecesAndCarryTheirText) {
    ExportRequest request;
    InlineImageTable images;
    const EpubRichText richText(request, images, false);
    ExportChapter part = Chapter("Part One", "Arrival", 1);
    // The empty line after "Long ago." leaves no paragraph in the expected markup, so part text is
    // rendered without its empty lines.
    part.Content = orv::testing::epub::Delta(R"({"ops":[{"insert":"Long ago.\n\n"}]})");
    // Parts share the chapter numbering for their ids: index 1 becomes chapter2. Placement 1 sets
    // the picture between title and subtitle, as it does for a chapter.
    EXPECT_EQ(BuildActSectionHtml(1, part, "chapter_image_1.jpg", 0, richText),
              R"(<div class="act-page"><h1 id="chapter2" class="act-title">Part One</h1>)"
              R"(<div class="chapter-image chapter-image-small"><img src="chapter_image_1.jpg" alt="Section image" />)"
              R"(</div><h2 class="act-subtitle">Arrival</h2><div class="act-content">)"
              R"(<p class="body-text">Long ago.</p></div></div>)");
    part.Content.reset();
    part.Subtitle.reset();
    // Without picture, subtitle and text, their div and h2 wrappers vanish too. The placement is
    // still 1 here and has no effect without a picture name.
    EXPECT_EQ(BuildActSectionHtml(1, part, std::nullopt, 0, richText),
              R"(<div class="act-page"><h1 id="chapter2" class="act-title">Part One</h1></div>)");
}

TEST(EpubSections, TitlePageAndMaps) {
    ExportRequest request;
    request.TitlePage.emplace();
    request.TitlePage->Title = "Salt & Iron";
    // A blank author counts as missing and writes no element.
    request.TitlePage->Author = " ";
    request.TitlePage->ImagePlacement = 4;
    request.TitlePage->ImageSize = 2;
    EXPECT_EQ(BuildTitlePageHtml(request, "title_page_image.png"),
              R"(<section class="title-page"><h1 class="title-page-title">Salt &amp; Iron</h1>)"
              R"(<img class="title-page-image title-page-image-large" src="title_page_image.png" alt="" /></section>)");
    // Placement 9 matches no position, so the picture is left out although a name is passed in.
    // With the title gone as well, the section element itself remains, empty.
    request.TitlePage->ImagePlacement = 9;
    request.TitlePage->Title.reset();
    EXPECT_EQ(BuildTitlePageHtml(request, "title_page_image.png"), R"(<section class="title-page"></section>)");

    orv::exporting::MapExport map;
    map.Caption = "The \"Reach\"";
    EXPECT_EQ(BuildMapHtml(map, "map_0.png"),
              R"(<div class="map-page"><img class="map-image" src="map_0.png" alt="Map" />)"
              R"(<p class="map-caption">The &quot;Reach&quot;</p></div>)");
}

TEST(EpubSections, GlossaryEntriesShowWhatTheyHold) {
    // The first entry fills every field, the second only word and language. The round brackets
    // therefore hold "noun, Old Tongue" in one case and "Common" alone in the other, and a missing
    // pronunciation takes its square brackets with it.
    std::vector<orv::wire::GlossaryEntry> entries(2);
    entries[0].Word = "aether";
    entries[0].PartOfSpeech = "noun";
    entries[0].Language = "Old Tongue";
    entries[0].Pronunciation = "EE-ther";
    // The line feed passes into the markup unchanged; the glossary sheet's white-space: pre-wrap
    // is what makes a reader show it as a line break.
    entries[0].Definition = "The upper air.\nSecond line.";
    entries[0].Etymology = "From <aither>";
    entries[0].UsageExample = "Into the aether.";
    entries[1].Word = "bane";
    entries[1].Language = "Common";
    EXPECT_EQ(BuildGlossaryHtml(entries),
              R"(<h1 id="Glossary" class="glossary-title">Glossary</h1>)"
              R"(<p class="glossary-word"><strong>aether</strong> (noun, Old Tongue) [<em>EE-ther</em>]</p>)"
              "<p class=\"glossary-details\">The upper air.\nSecond line.</p>"
              R"(<p class="glossary-section">Etymology</p><p class="glossary-details">From &lt;aither&gt;</p>)"
              R"(<p class="glossary-section">Usage</p><p class="glossary-details">Into the aether.</p><br/>)"
              R"(<p class="glossary-word"><strong>bane</strong> (Common)</p><br/>)");
}

}  // namespace
