// The table of contents with links and page references, the back matter sections and the glossary.
#include "selfpublish/printpdf/PrintPdfNavigation.h"

#include <utility>
#include <vector>

#include "base/Utf8.h"
#include "selfpublish/printpdf/PrintPdfPages.h"
#include "selfpublish/printpdf/PrintPdfStory.h"
#include "selfpublish/printpdf/PrintPdfStyles.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportRequest;
using pdf::Inches;

// Writes the contents list, the back matter and the glossary, tied together by bookmark names. The
// contents are drawn up from the request and not from finished sections, so each entry holds a
// name that some paragraph must carry. Back matter and glossary put their names on their first
// paragraph here; the foreword, introduction and chapters must be given matching names where they
// are written. The same conditions decide whether a section and its entry exist, and they have to
// change together.
constexpr double kListTitleSpaceAfter = Inches(0.33);
constexpr double kEntrySpaceAfter = Inches(0.1);
constexpr double kGlossarySpaceAfter = Inches(0.05);
constexpr double kGlossaryWordSpaceBefore = Inches(0.25);
constexpr int kListTitleLevel = 7;
constexpr const char* kGlossary = "Glossary";

// Blank text counts as missing, so no entry gets a trailing colon, an empty pair of brackets or a
// label with nothing under it.
bool IsPresent(const std::optional<std::string>& text) {
    return text && !base::utf8::IsBlank(*text);
}

bool HasGlossary(const ExportRequest& request) {
    return request.GlossaryEntries && !request.GlossaryEntries->empty();
}

// The contents and the glossary open one line down the page, under a title in the subtitle size.
pdf::Paragraph ListTitle(const ExportRequest& request, const std::string& title) {
    pdf::Paragraph paragraph;
    paragraph.FontFamily = request.FontFamily;
    paragraph.Align = pdf::Alignment::Center;
    paragraph.SpaceAfter = kListTitleSpaceAfter;
    // The newline in front of the title is what makes the empty line above it.
    paragraph.Inlines.emplace_back(HeadingRun(request, kListTitleLevel, "\n" + title));
    return paragraph;
}

struct ContentsEntry {
    std::string Text;
    std::string Bookmark;
};

// In reading order, each present only when its section is.
std::vector<ContentsEntry> ContentsEntries(const ExportRequest& request) {
    std::vector<ContentsEntry> entries;
    if (request.Foreword) entries.push_back({"Foreword", "Foreword"});
    if (request.Introduction) entries.push_back({"Introduction", "Introduction"});
    for (std::size_t i = 0; i < request.Chapters.size(); ++i) {
        const exporting::ExportChapter& chapter = request.Chapters[i];
        std::string text = chapter.Title.value_or("");
        if (IsPresent(chapter.Subtitle)) text += ": " + *chapter.Subtitle;
        // Numbered from 1 by position in the request, whatever the title says: the first chapter
        // is Chapter_1. The chapter's own bookmark has to be built the same way, or the link and
        // the page number lose their target.
        entries.push_back({std::move(text), "Chapter_" + std::to_string(i + 1)});
    }
    if (request.BackMatter) {
        for (std::size_t i = 0; i < request.BackMatter->size(); ++i) {
            // Every item gets an entry, even one without a title or content, because
            // AddBackMatterSections writes a section for every item too.
            entries.push_back({(*request.BackMatter)[i].Title.value_or(""), BackMatterBookmark(i)});
        }
    }
    if (HasGlossary(request)) entries.push_back({kGlossary, kGlossary});
    return entries;
}

// The reference prints the number the destination page shows in its own section's numbering, roman or arabic.
pdf::Paragraph ContentsLine(const ExportRequest& request, double textWidth, const ContentsEntry& entry) {
    pdf::Paragraph paragraph;
    paragraph.FontFamily = request.FontFamily;
    paragraph.FontSize = request.FontSize;
    paragraph.SpaceAfter = kEntrySpaceAfter;
    // A right-aligned stop at the full text width makes the page numbers end flush with the right
    // margin, whatever their number of digits.
    paragraph.Tabs = {{textWidth, pdf::TabAlignment::Right}};
    pdf::TextRun link{entry.Text};
    link.Link = pdf::Link{pdf::LinkKind::Bookmark, entry.Bookmark};
    paragraph.Inlines.emplace_back(std::move(link));
    paragraph.Inlines.emplace_back(pdf::TextRun{"\t"});
    // Holds a name and not a number, since the page is not known until the whole document has been
    // laid out.
    paragraph.Inlines.emplace_back(pdf::PageReferenceField{entry.Bookmark});
    return paragraph;
}

// Details lines and word lines share the leading of the story text; a word line is one point larger.
pdf::Paragraph& GlossaryParagraph(pdf::Section& section, const ExportRequest& request, bool word) {
    // The returned reference is valid only until the next paragraph is added to the section, as
    // the vector may then move its contents.
    pdf::Paragraph& paragraph = section.Paragraphs.emplace_back();
    paragraph.FontFamily = request.FontFamily;
    paragraph.FontSize = word ? request.FontSize : request.FontSize - 1;
    // An exact pitch taken from the body size, so the smaller details lines keep the same distance
    // as the word lines: 11 points at a line height of 1.3 give 14.3 for both.
    paragraph.Spacing = {pdf::LineSpacingRule::Exact, request.FontSize * request.LineHeight};
    paragraph.SpaceAfter = kGlossarySpaceAfter;
    if (word) paragraph.SpaceBefore = kGlossaryWordSpaceBefore;
    return paragraph;
}

// "(noun, Elvish)", "(noun)" or "(Elvish)" after the word, whichever parts are given.
std::string WordNote(const wire::GlossaryEntry& entry) {
    const bool partOfSpeech = IsPresent(entry.PartOfSpeech);
    const bool language = IsPresent(entry.Language);
    if (partOfSpeech && language) return " (" + *entry.PartOfSpeech + ", " + *entry.Language + ")";
    if (partOfSpeech) return " (" + *entry.PartOfSpeech + ")";
    if (language) return " (" + *entry.Language + ")";
    return "";
}

// Writes the word line, then one paragraph for each detail given. A word "aran" with a part of
// speech, a language and a pronunciation reads "aran (noun, Elvish) [ah-ran]", the word in bold
// and the pronunciation in italics.
void AddGlossaryEntry(pdf::Section& section, const ExportRequest& request, const wire::GlossaryEntry& entry) {
    pdf::Paragraph& word = GlossaryParagraph(section, request, true);
    word.Inlines.emplace_back(pdf::TextRun{entry.Word.value_or(""), true});
    if (const std::string note = WordNote(entry); !note.empty()) word.Inlines.emplace_back(pdf::TextRun{note});
    if (IsPresent(entry.Pronunciation)) {
        word.Inlines.emplace_back(pdf::TextRun{" ["});
        word.Inlines.emplace_back(pdf::TextRun{*entry.Pronunciation, false, true});
        word.Inlines.emplace_back(pdf::TextRun{"]"});
    }
    // Each call adds a paragraph and can invalidate word, so the word line has to be complete
    // before the first call.
    auto details = [&](const std::string& text, bool bold) {
        GlossaryParagraph(section, request, false).Inlines.emplace_back(pdf::TextRun{text, bold});
    };
    if (IsPresent(entry.Definition)) details(*entry.Definition, false);
    // The bold label is written only together with its text, each in its own paragraph.
    if (IsPresent(entry.Etymology)) {
        details("Etymology", true);
        details(*entry.Etymology, false);
    }
    if (IsPresent(entry.UsageExample)) {
        details("Usage", true);
        details(*entry.UsageExample, false);
    }
}

}  // namespace

void AddTableOfContents(PrintPdfBook& book) {
    const ExportRequest& request = book.Request;
    pdf::Section& section = AddSection(book);
    // No head or foot is defined: the contents pages carry no running head and no number.
    section.DifferentFirstPage = true;
    section.Paragraphs.push_back(ListTitle(request, "Table of Contents"));
    // Taken from this section's own setup, so the tab stop fits the page the list is printed on.
    const double textWidth = section.Setup.TextWidth();
    for (const ContentsEntry& entry : ContentsEntries(request)) {
        section.Paragraphs.push_back(ContentsLine(request, textWidth, entry));
    }
}

void AddBackMatterSections(PrintPdfBook& book) {
    const ExportRequest& request = book.Request;
    if (!request.BackMatter) return;
    for (std::size_t i = 0; i < request.BackMatter->size(); ++i) {
        const exporting::ExportBackMatterSection& matter = (*request.BackMatter)[i];
        // The title shows only in the running heads and the contents; the section has no heading of its own.
        pdf::Section& section = CreateStoryContentSection(book, false, matter.Title.value_or(""));
        // An item without content still keeps its section, since the contents list already points
        // to it.
        if (matter.Content.Ops && !matter.Content.Ops->empty()) {
            AddDeltaToSection(book, section, matter.Content, TextRenderMode::Matter, false);
        }
        // The bookmark needs a paragraph to sit on, and front() on an empty vector is undefined,
        // so a section that received no text gets an empty one.
        if (section.Paragraphs.empty()) section.Paragraphs.emplace_back(pdf::Paragraph{{pdf::TextRun{""}}});
        section.Paragraphs.front().Bookmark = BackMatterBookmark(i);
    }
}

void AddGlossary(PrintPdfBook& book) {
    const ExportRequest& request = book.Request;
    // The same test decides on the contents entry, so the entry and the glossary appear or stay
    // away together.
    if (!HasGlossary(request)) return;
    pdf::Section& section = CreateStoryContentSection(book, false, kGlossary);
    pdf::Paragraph& title = section.Paragraphs.emplace_back(ListTitle(request, kGlossary));
    // Set before the entries are added, because the growing vector can invalidate title.
    title.Bookmark = kGlossary;
    for (const wire::GlossaryEntry& entry : *request.GlossaryEntries) AddGlossaryEntry(section, request, entry);
}

// Used both for the contents entry and for the section's first paragraph, which keeps the two in
// step. The index counts from 0 and the name from 1, so index 0 gives BackMatter_1.
std::string BackMatterBookmark(std::size_t index) {
    return "BackMatter_" + std::to_string(index + 1);
}

}  // namespace orv::selfpublish::printpdf
