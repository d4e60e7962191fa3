// The contents, back matter and glossary: their paragraphs on the model, and the contents' page numbers as the
// engine lays the book out.
#include "selfpublish/printpdf/PrintPdfNavigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SectionsFixture.h"
#include "selfpublish/pdf/PdfLayout.h"
#include "selfpublish/pdf/PdfLibraryLock.h"
#include "selfpublish/pdf/PdfRenderer.h"
#include "selfpublish/printpdf/PrintPdfFrontMatter.h"
#include "selfpublish/printpdf/PrintPdfOpeners.h"
#include "selfpublish/printpdf/PrintPdfPages.h"
#include "support/PdfEngineFixture.h"
#include "support/TempFolder.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportChapter;
using testing::SixByNine;
using testing::TextOf;

// Sets the word alone. The other fields keep their defaults, and a test fills in just those it
// wants to see printed.
wire::GlossaryEntry Entry(std::string word) {
    wire::GlossaryEntry entry;
    entry.Word = std::move(word);
    return entry;
}

// A book with one of each thing the contents can list, apart from the foreword and introduction,
// which the tests add themselves. The second chapter's blank subtitle checks that "Salt" gets no
// colon, where the first becomes "Harbour: Lights". The back matter has titles but no text.
exporting::ExportRequest NavigableBook() {
    auto request = SixByNine();
    ExportChapter one;
    one.Title = "Harbour";
    one.Subtitle = "Lights";
    ExportChapter two;
    two.Title = "Salt";
    two.Subtitle = " ";
    request.Chapters = {one, two};
    request.BackMatter = std::vector<exporting::ExportBackMatterSection>(2);
    (*request.BackMatter)[0].Title = "Afterword";
    (*request.BackMatter)[1].Title = "Thanks";
    request.GlossaryEntries = std::vector<wire::GlossaryEntry>{Entry("Skerry")};
    return request;
}

// The contents list the parts in reading order. An entry is a linked text, a tab and a page
// reference, and the link and the reference name the same bookmark. Those names have to match the
// ones the sections put on their paragraphs, or an entry would point nowhere. Chapters and back
// matter are numbered from 1 in their bookmarks.
TEST(PrintPdfContents, OneLinkedEntryPerSectionWithItsPageReference) {
    auto request = NavigableBook();
    // An empty text is enough: the entry depends on the foreword being present, not on its having
    // words.
    request.Foreword = exporting::delta::QuillDelta{};
    request.Introduction = exporting::delta::QuillDelta{};
    PrintPdfBook book(request);
    AddTableOfContents(book);

    ASSERT_EQ(book.Document.Sections.size(), 1u);
    const pdf::Section& section = book.Document.Sections[0];
    EXPECT_TRUE(section.DifferentFirstPage);
    EXPECT_TRUE(section.Header.Paragraphs.empty() && section.Footer.Paragraphs.empty() &&
                section.FirstFooter.Paragraphs.empty());
    const pdf::Paragraph& title = section.Paragraphs.at(0);
    // The line break before the words belongs to the title's own paragraph, so the heading starts
    // one line down without an extra empty paragraph.
    EXPECT_EQ(TextOf(title), "\nTable of Contents");
    EXPECT_EQ(title.Align, pdf::Alignment::Center);
    EXPECT_DOUBLE_EQ(std::get<pdf::TextRun>(title.Inlines[0]).FontSize.value_or(0), 14);
    EXPECT_NEAR(title.SpaceAfter, 0.33 * 72, 1e-9);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Foreword", "Foreword"}, {"Introduction", "Introduction"}, {"Harbour: Lights", "Chapter_1"},
        {"Salt", "Chapter_2"},    {"Afterword", "BackMatter_1"},    {"Thanks", "BackMatter_2"},
        {"Glossary", "Glossary"}};
    // One more than the entries, because the title is the first paragraph. The loop reads from i +
    // 1 for the same reason.
    ASSERT_EQ(section.Paragraphs.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const pdf::Paragraph& entry = section.Paragraphs[i + 1];
        SCOPED_TRACE(expected[i].first);
        ASSERT_EQ(entry.Inlines.size(), 3u);
        const auto& link = std::get<pdf::TextRun>(entry.Inlines[0]);
        EXPECT_EQ(link.Text, expected[i].first);
        ASSERT_TRUE(link.Link);
        EXPECT_EQ(link.Link->Kind, pdf::LinkKind::Bookmark);
        EXPECT_EQ(link.Link->Target, expected[i].second);
        EXPECT_EQ(std::get<pdf::TextRun>(entry.Inlines[1]).Text, "\t");
        EXPECT_EQ(std::get<pdf::PageReferenceField>(entry.Inlines[2]).Bookmark, expected[i].second);
        ASSERT_EQ(entry.Tabs.size(), 1u);
        // The tab stands at the right edge of the 4.5-inch text width and aligns right, so page
        // numbers of different lengths end at the same place.
        EXPECT_NEAR(entry.Tabs[0].Position, 4.5 * 72, 1e-3);
        EXPECT_EQ(entry.Tabs[0].Align, pdf::TabAlignment::Right);
        EXPECT_NEAR(entry.SpaceAfter, 7.2, 1e-9);
        EXPECT_DOUBLE_EQ(entry.FontSize.value_or(0), 11);
    }

    // No glossary entries: no glossary line, and no glossary section either.
    request.GlossaryEntries = std::vector<wire::GlossaryEntry>{};
    PrintPdfBook plain(request);
    AddTableOfContents(plain);
    // TextOf shows the page reference as "#", since the number is not known until the book is laid
    // out.
    EXPECT_EQ(TextOf(plain.Document.Sections[0].Paragraphs.back()), "Thanks\t#");
    AddGlossary(plain);
    EXPECT_EQ(plain.Document.Sections.size(), 1u);
}

// Back matter follows the chapters' rule for right-hand starts and puts its own title in the head.
// It does not restart the numbers, so they run on from the story.
TEST(PrintPdfBackMatter, EachSectionHasItsPageItsHeadAndItsBookmarkEvenWhenEmpty) {
    auto request = NavigableBook();
    request.OddPageHeader = 2;
    request.HeaderStyle = 3;
    request.StartChaptersOnRightPage = true;
    PrintPdfBook book(request);
    AddBackMatterSections(book);
    ASSERT_EQ(book.Document.Sections.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const pdf::Section& section = book.Document.Sections[i];
        EXPECT_EQ(section.Start, pdf::SectionStart::OddPage);
        EXPECT_FALSE(section.RestartNumberingAt);
        // An empty section still gets a paragraph to hold its bookmark, because the contents list
        // it regardless of its text. Front matter differs here: without text it has no paragraph
        // and so no bookmark.
        ASSERT_EQ(section.Paragraphs.size(), 1u);
        EXPECT_EQ(TextOf(section.Paragraphs[0]), "");
        // The helper takes an index from 0 and gives a name counted from 1.
        EXPECT_EQ(section.Paragraphs[0].Bookmark, BackMatterBookmark(i));
        EXPECT_EQ(TextOf(section.Header.Paragraphs.at(0)), i == 0 ? "\tAfterword" : "\tThanks");
    }
    EXPECT_EQ(BackMatterBookmark(0), "BackMatter_1");
}

// Three entries cover the ways the bracket after the word can fill up: both parts joined by a
// comma, the part of speech alone, and the language alone. The blank language of "Haar" must leave
// neither a comma nor a space behind. Details that are missing drop out together with their label,
// so the last two entries are a single line each.
TEST(PrintPdfGlossary, WordLinesAndDetailsInTheirSizesAndOrder) {
    auto request = NavigableBook();
    auto full = Entry("Skerry");
    full.PartOfSpeech = "noun";
    full.Language = "Norse";
    full.Pronunciation = "SKEH-ree";
    // The line break stays inside one paragraph, so a definition of two lines still counts once in
    // the list below.
    full.Definition = "A rocky islet.\nToo small to live on.";
    full.Etymology = "From Old Norse sker.";
    full.UsageExample = "The boat struck the skerry.";
    auto speechOnly = Entry("Haar");
    speechOnly.PartOfSpeech = "noun";
    speechOnly.Language = " ";
    auto languageOnly = Entry("Voe");
    languageOnly.Language = "Shetland";
    request.GlossaryEntries = std::vector<wire::GlossaryEntry>{full, speechOnly, languageOnly};
    PrintPdfBook book(request);
    AddGlossary(book);

    ASSERT_EQ(book.Document.Sections.size(), 1u);
    const pdf::Section& section = book.Document.Sections[0];
    EXPECT_FALSE(section.RestartNumberingAt);
    const pdf::Paragraph& title = section.Paragraphs.at(0);
    // The title carries the bookmark, so the contents line leads to the page where the glossary
    // opens.
    EXPECT_EQ(title.Bookmark, "Glossary");
    EXPECT_EQ(TextOf(title), "\nGlossary");
    EXPECT_NEAR(title.SpaceAfter, 0.33 * 72, 1e-9);

    const std::vector<std::string> texts = {"Skerry (noun, Norse) [SKEH-ree]",
                                            "A rocky islet.\nToo small to live on.",
                                            "Etymology",
                                            "From Old Norse sker.",
                                            "Usage",
                                            "The boat struck the skerry.",
                                            "Haar (noun)",
                                            "Voe (Shetland)"};
    ASSERT_EQ(section.Paragraphs.size(), texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const pdf::Paragraph& paragraph = section.Paragraphs[i + 1];
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(TextOf(paragraph), texts[i]);
        // The places of the three word lines in the list of texts. They are larger than the
        // details and have 18 points above them, which is what separates one entry from the next.
        const bool word = i == 0 || i == 6 || i == 7;
        EXPECT_DOUBLE_EQ(paragraph.FontSize.value_or(0), word ? 11 : 10);
        EXPECT_NEAR(paragraph.SpaceBefore, word ? 18 : 0, 1e-9);
        EXPECT_NEAR(paragraph.SpaceAfter, 3.6, 1e-9);
        EXPECT_EQ(paragraph.Spacing.Rule, pdf::LineSpacingRule::Exact);
        // The line height is fixed at 16.5 points, one and a half times 11, for the 10-point
        // details as well, so the change of size does not disturb the spacing.
        EXPECT_NEAR(paragraph.Spacing.Value, 16.5, 1e-9);
    }
    // Index 1 is the first entry, after the title. The word is bold, what follows it is not, and
    // the fourth inline is italic.
    const pdf::Paragraph& wordLine = section.Paragraphs[1];
    EXPECT_TRUE(std::get<pdf::TextRun>(wordLine.Inlines[0]).Bold);
    EXPECT_FALSE(std::get<pdf::TextRun>(wordLine.Inlines[1]).Bold);
    EXPECT_TRUE(std::get<pdf::TextRun>(wordLine.Inlines[3]).Italic);
    // Paragraph 3 is the "Etymology" label, which is told from the text below it by its weight.
    EXPECT_TRUE(std::get<pdf::TextRun>(section.Paragraphs[3].Inlines[0]).Bold);
}

class PrintPdfContentsLaidOut : public orv::testing::PdfEngineFixture {
protected:
    // Contents, then each chapter long enough to turn several pages, back matter and the glossary.
    static pdf::Document Book(exporting::ExportRequest& request) {
        // Changes the caller's request. With suppression on, the opening page of a chapter would
        // print no number, and there would be nothing to compare the contents with.
        request.SuppressPageNumberOnFirstPage = false;
        request.IncludeTableOfContents = true;
        PrintPdfBook book(request);
        // The story paragraphs added below have no font or size of their own, so they take these.
        // The number of pages depends on it.
        book.Document.Normal = {request.FontFamily, request.FontSize};
        AddTableOfContents(book);
        // The bookmarks are written out here and must be the same words the contents use. The
        // foreword restarts the numbers, and the introduction passes false to continue them.
        if (request.Foreword) AddFrontMatterSection(book, *request.Foreword, TextRenderMode::Matter, "Foreword", true);
        if (request.Introduction) {
            AddFrontMatterSection(book, *request.Introduction, TextRenderMode::Matter, "Introduction", false);
        }
        for (std::size_t i = 0; i < request.Chapters.size(); ++i) {
            // Only the first chapter restarts at 1. The reference is used until the end of this
            // pass, before another section is added to the book.
            pdf::Section& section = CreateStoryContentSection(book, i == 0, request.Chapters[i].Title.value_or(""));
            AddChapterOpener(book, section, request.Chapters[i], i);
            // 50 paragraphs for the first chapter and 57 for the second, so the two differ in
            // length and a number taken from the wrong chapter is more likely to show.
            for (int p = 0; p < 50 + 7 * static_cast<int>(i); ++p) {
                section.Paragraphs.emplace_back().Inlines.emplace_back(
                    pdf::TextRun{"The tide came in over the skerries and the boats lay at their moorings while the "
                                 "gulls argued over what the nets had left behind."});
            }
        }
        AddBackMatterSections(book);
        AddGlossary(book);
        // The document is a member of a local object, so a plain return would copy it.
        return std::move(book.Document);
    }

    // The text after the tab of each contents line, by the line's own text before it.
    static std::map<std::string, std::string> ContentsNumbers(const pdf::LaidOutDocument& laidOut) {
        // Reads the first page only, so the contents have to come first in the book and fit on one
        // page. A line such as "Salt", a tab and its number becomes a key and a value; the heading
        // has no tab and is passed over.
        std::map<std::string, std::string> numbers;
        for (const pdf::PlacedLine& line : laidOut.Pages.at(0).Lines) {
            const std::string text = laidOut.LineText(line);
            const auto tab = text.find('\t');
            if (tab != std::string::npos) numbers[text.substr(0, tab)] = text.substr(tab + 1);
        }
        return numbers;
    }

    // What the page-number footer prints on the page where the bookmark lands.
    static std::string FooterNumber(const pdf::LaidOutDocument& laidOut, const std::string& bookmark) {
        // BookmarkPages gives a position in Pages, not a printed number. Both lookups use at(), so
        // a bookmark that was not placed ends the test with an exception.
        const pdf::LaidOutPage& page = laidOut.Pages.at(laidOut.BookmarkPages.at(bookmark));
        for (const pdf::PlacedLine& line : page.Lines) {
            if (line.Region != pdf::LineRegion::Footer) continue;
            std::string text = laidOut.LineText(line);
            // A number at the outer edge of an odd page has a tab before it, and one on an even
            // page has none. Cutting the tab off makes both comparable with the contents.
            if (const auto tab = text.find('\t'); tab != std::string::npos) text = text.substr(tab + 1);
            return text;
        }
        // Cannot equal a page number, so a missing footer fails the comparison and says why.
        return "no footer";
    }
};

// Compares two results of the same layout: the number a contents line shows and the number the
// footer prints on the page it points to. It runs once with chapters that follow on and once with
// right-hand starts, where pages are inserted and a simple count would go wrong.
TEST_F(PrintPdfContentsLaidOut, EachEntryShowsTheNumberPrintedOnItsPage) {
    for (const bool rightHand : {false, true}) {
        SCOPED_TRACE(rightHand ? "right-hand starts" : "continuous");
        auto request = NavigableBook();
        request.StartChaptersOnRightPage = rightHand;
        // A foreword of three pages: the introduction goes on from iv.
        std::string foreword;
        // The double backslash leaves \n in the string for the JSON parser to read, so these are
        // 72 paragraphs and not one.
        for (int p = 0; p < 72; ++p) foreword += "The light was lit at dusk and left to burn until the dawn.\\n";
        request.Foreword = testing::Delta(R"([{"insert":")" + foreword + R"("}])");
        request.Introduction = testing::Delta(R"([{"insert":"Before the story.\\n"}])");
        const pdf::Document document = Book(request);
        // Taken once the document model is finished and held through the layout and the checks. It
        // is released at the end of each pass, so the next book is built without it.
        std::lock_guard guard(pdf::PdfLibraryLock());
        const pdf::LaidOutDocument laidOut = pdf::LayOutDocument(document);
        const auto numbers = ContentsNumbers(laidOut);
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"Foreword", "Foreword"}, {"Introduction", "Introduction"}, {"Harbour: Lights", "Chapter_1"},
            {"Salt", "Chapter_2"},    {"Afterword", "BackMatter_1"},    {"Thanks", "BackMatter_2"},
            {"Glossary", "Glossary"}};
        for (const auto& [text, bookmark] : entries) {
            SCOPED_TRACE(text);
            // Stops here if a line is missing or was broken before its tab, because at() below
            // would throw without naming the entry.
            ASSERT_EQ(numbers.count(text), 1u);
            EXPECT_EQ(numbers.at(text), FooterNumber(laidOut, bookmark));
        }
        // The foreword restarts at i and fills i to iii, so the introduction gets iv. The first
        // chapter then starts again at 1 in Arabic figures.
        EXPECT_EQ(numbers.at("Foreword"), "i");
        EXPECT_EQ(numbers.at("Introduction"), "iv");
        EXPECT_EQ(numbers.at("Harbour: Lights"), "1");
        // The chapters turn pages: later entries are not simply counted from the contents page.
        EXPECT_GT(std::stoi(numbers.at("Salt")), 3);
        if (rightHand) {
            for (const auto& [text, bookmark] : entries) {
                // The foreword and introduction are left out: their numbers are Roman, and
                // std::stoi would throw on "i". The rest start on right-hand pages, which carry
                // odd numbers because the story begins at 1 on such a page.
                if (bookmark.starts_with("Chapter") || bookmark.starts_with("Back") || bookmark == "Glossary") {
                    EXPECT_EQ(std::stoi(numbers.at(text)) % 2, 1) << text;
                }
            }
            // A blank verso was skipped somewhere, and the numbers still match the pages.
            EXPECT_TRUE(std::any_of(laidOut.Pages.begin(), laidOut.Pages.end(),
                                    [](const pdf::LaidOutPage& page) { return page.Blank; }));
        }
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf
