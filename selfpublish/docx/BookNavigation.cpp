// Where each part of the book begins, the contents that link there, and the closing back matter and glossary.
#include "selfpublish/docx/BookNavigation.h"

#include <algorithm>
#include <random>

#include "export/docx/WordXml.h"
#include "export/xml/XmlWriter.h"
#include "selfpublish/docx/BookSections.h"
#include "selfpublish/docx/BookStyles.h"
#include "selfpublish/docx/StoryContent.h"

namespace orv::selfpublish::docx {
namespace {

using exporting::xml::XmlWriter;

// Serialises a paragraph the way Body::Xml does, for paragraphs nested in the contents block,
// which the body holds as one string.
std::string ParagraphXml(const Paragraph& paragraph) {
    XmlWriter xml;
    xml.Start("w:p");
    exporting::docx::WriteParagraphProperties(xml, paragraph.Properties);
    for (const auto& child : paragraph.Children) xml.Raw(child);
    xml.End();
    return xml.Take();
}

std::string FieldCharRun(std::string_view type, bool dirty = false) {
    XmlWriter xml;
    xml.Start("w:r").Start("w:fldChar").Attr("w:fldCharType", type);
    // A dirty field asks Word to recalculate its result when the document is opened.
    if (dirty) xml.Attr("w:dirty", "true");
    xml.End().End();
    return xml.Take();
}

std::string InstructionRun(std::string_view instruction) {
    XmlWriter xml;
    // Field instructions here begin and end with spaces, which would be dropped without xml:space.
    xml.Start("w:r").Start("w:instrText").Attr("xml:space", "preserve").Text(instruction).End().End();
    return xml.Take();
}

// Builds one contents line: a hyperlink around the text, a tab and a PAGEREF field for the page
// number. The bookmark must be exactly the name given to AddBookmark at the target, since both the
// link and the field look it up. Front matter pages are shown in roman numerals, the rest in
// Arabic.
Paragraph AddTocEntry(std::string_view text, std::string_view bookmark, bool frontMatter) {
    const std::string instruction =
        " PAGEREF " + std::string(bookmark) + (frontMatter ? " \\h \\* roman \\* MERGEFORMAT " : " \\h \\* Arabic ");
    XmlWriter link;
    link.Start("w:hyperlink").Attr("w:anchor", bookmark);
    link.Raw(TextRun(text));
    link.Raw(MarkRun("w:tab"));
    // A complex field needs its runs in this order: begin, instruction, separate, result, end. The
    // real page is unknown while writing, so "0" stands as the result until the dirty field is
    // updated.
    link.Raw(FieldCharRun("begin", true));
    link.Raw(InstructionRun(instruction));
    link.Raw(FieldCharRun("separate"));
    link.Raw(TextRun("0"));
    link.Raw(FieldCharRun("end"));
    link.End();
    Paragraph entry;
    entry.Properties.Style = "TOC";
    entry.Children.push_back(link.Take());
    return entry;
}

Paragraph StyledParagraph(std::string_view style) {
    Paragraph paragraph;
    paragraph.Properties.Style = std::string(style);
    return paragraph;
}

bool Present(const std::optional<std::string>& text) {
    return !IsBlank(text);
}

RunProperties Bold() {
    RunProperties run;
    run.Bold = true;
    return run;
}

}  // namespace

// The id depends on the name alone, so no counter has to be shared between writers, and a name
// gives the same id in every export.
std::int32_t BookmarkId(std::string_view name) noexcept {
    // FNV-1a; kept non-negative because some readers refuse a negative bookmark id.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash & 0x7FFFFFFFu);
}

// Wraps the paragraph's content in a bookmark, so it has to be called after the runs are added;
// runs added later fall outside it. Start and end are paired by the shared id.
void AddBookmark(std::string_view name, Paragraph& paragraph) {
    const std::string id = std::to_string(BookmarkId(name));
    XmlWriter start;
    start.Start("w:bookmarkStart").Attr("w:id", id).Attr("w:name", name).End();
    XmlWriter end;
    end.Start("w:bookmarkEnd").Attr("w:id", id).End();
    auto& children = paragraph.Children;
    const auto firstRun = std::find_if(children.begin(), children.end(), [](const std::string& child) {
        // Both forms are tested in full, because a shorter prefix such as "<w:r" would also match
        // other elements whose names begin that way.
        return child.starts_with("<w:r>") || child.starts_with("<w:r ");
    });
    if (firstRun == children.end()) {
        children.push_back(start.Take());
        // Without a run to enclose, an empty one is added so the bookmark has something between
        // its marks.
        children.push_back(TextRun(""));
    } else {
        children.insert(firstRun, start.Take());
    }
    children.push_back(end.Take());
}

// Counts from 1, so index 0 gives "BackMatter_1". The contents and the back matter writer both
// take the name from here, which keeps links and targets in step.
std::string BackMatterBookmark(std::size_t index) {
    return "BackMatter_" + std::to_string(index + 1);
}

// Writes the contents as one content control holding a title, a TOC field and its ready-made
// entries. The entries come from the request and not from the body, so their order and bookmark
// names must agree with what the section writers produce.
void AddTableOfContents(Book& book) {
    const ExportRequest& request = book.Request();
    std::random_device random;
    std::uniform_int_distribution<std::int32_t> ids;

    XmlWriter xml;
    xml.Start("w:sdt").Start("w:sdtPr");
    // The distribution's default range runs from 0 to the largest 32-bit value, so the id is never
    // negative.
    xml.Start("w:id").Attr("w:val", ids(random)).End();
    xml.Start("w:docPartObj");
    // This gallery name is how Word recognises the block as a table of contents and offers its
    // update command.
    xml.Empty("w:docPartGallery", {{"w:val", "Table of Contents"}});
    xml.Start("w:docPartUnique").End();
    // Closes w:docPartObj and w:sdtPr but leaves w:sdt open for the content that follows.
    xml.End().End();
    xml.Start("w:sdtContent");

    Paragraph title = StyledParagraph("Header7");
    title.Properties.Spacing = ParagraphSpacing{std::nullopt, 480, std::nullopt, std::nullopt};
    title.Properties.Justification = "center";
    title.Children.push_back(TextRun("Table of Contents"));
    xml.Raw(ParagraphXml(title));

    // The field opens in this paragraph and closes in fieldEnd, so all entries between them are
    // its stored result. When Word rebuilds the field, it collects paragraphs in the "Chapter
    // Title" style as level 1 and makes them links.
    Paragraph fieldStart;
    fieldStart.Children = {FieldCharRun("begin"), InstructionRun(" TOC \\t \"Chapter Title,1\" \\h "),
                           FieldCharRun("separate")};
    xml.Raw(ParagraphXml(fieldStart));

    if (request.Foreword) xml.Raw(ParagraphXml(AddTocEntry("Foreword", "Foreword", true)));
    if (request.Introduction) xml.Raw(ParagraphXml(AddTocEntry("Introduction", "Introduction", true)));
    for (std::size_t i = 0; i < request.Chapters.size(); ++i) {
        const auto& chapter = request.Chapters[i];
        std::string text = chapter.Title.value_or("");
        // The title "Arrival" with the subtitle "Day One" reads "Arrival: Day One"; a blank
        // subtitle adds no colon.
        if (!IsBlank(chapter.Subtitle)) text += ": " + *chapter.Subtitle;
        xml.Raw(ParagraphXml(AddTocEntry(text, "Chapter_" + std::to_string(i + 1), false)));
    }
    if (request.BackMatter) {
        for (std::size_t i = 0; i < request.BackMatter->size(); ++i) {
            xml.Raw(
                ParagraphXml(AddTocEntry((*request.BackMatter)[i].Title.value_or(""), BackMatterBookmark(i), false)));
        }
    }
    // The same test as in AddGlossaryEntries, so the entry appears exactly when the "Glossary"
    // bookmark is written.
    if (request.GlossaryEntries && !request.GlossaryEntries->empty()) {
        xml.Raw(ParagraphXml(AddTocEntry("Glossary", "Glossary", false)));
    }

    Paragraph fieldEnd;
    fieldEnd.Children = {FieldCharRun("end")};
    xml.Raw(ParagraphXml(fieldEnd));
    xml.End().End();
    book.Content.AppendElement(xml.Take());
}

// Writes each back matter section in turn. DOCX keeps a section's properties on its last
// paragraph, so they are prepared first but attached only after the content is in the body.
void AddBackMatterSections(Book& book, bool glossaryFollows) {
    const ExportRequest& request = book.Request();
    if (!request.BackMatter) return;
    const auto& sections = *request.BackMatter;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // An empty body has no preceding page to move on from, so the transition is added only
        // after some paragraph exists.
        if (request.StartChaptersOnRightPage && book.Content.HasParagraph()) AddChapterTransitionSection(book);
        std::string properties =
            CreateSectionProperties(book, true, std::nullopt, std::nullopt, true, sections[i].Title);
        if (sections[i].Content.Ops && !sections[i].Content.Ops->empty()) {
            AddSectionContent(book, sections[i].Content, "FrontMatter", false, TextRenderMode::Matter, false,
                              BackMatterBookmark(i));
        }
        // The last section stays open when no glossary follows, because the document's final
        // section takes its properties from the end of w:body. The flag must therefore agree with
        // whether AddGlossaryEntries will write anything.
        if (i + 1 < sections.size() || glossaryFollows) book.Content.CloseSection(std::move(properties));
    }
}

// Adds the three paragraph styles that AddGlossaryEntries refers to by id; renaming one here means
// renaming it there. At a font size of 11 the title is 14 points, the words 11 and the details 10.
void SetupGlossaryStyles(Book& book) {
    const ExportRequest& request = book.Request();
    const double size = request.FontSize;
    const std::int64_t leading = GetLeadingTwips(request);
    auto style = [&](std::string_view id, std::string_view name, double points, bool spaced) {
        XmlWriter xml;
        xml.Start("w:style").Attr("w:type", "paragraph").Attr("w:customStyle", "1").Attr("w:styleId", id);
        xml.Empty("w:name", {{"w:val", name}});
        ParagraphProperties properties;
        // Words and details share the book's exact line height although their sizes differ, so
        // glossary lines keep an even pitch.
        properties.Spacing = spaced ? ParagraphSpacing{std::nullopt, 72, static_cast<std::int32_t>(leading), "exact"}
                                    : HeadingSpacing(std::nullopt, std::nullopt, points);
        exporting::docx::WriteParagraphProperties(xml, properties);
        RunProperties run;
        run.Fonts = request.FontFamily;
        run.HalfPointSize = exporting::docx::HalfPoints(points);
        exporting::docx::WriteRunProperties(xml, run);
        xml.End();
        book.State.Styles.push_back(xml.Take());
    };
    style("GlossaryTitle", "Glossary Title", size + 3, false);
    style("GlossaryWord", "Glossary Word", size, true);
    style("GlossaryDetails", "Glossary Details", size - 1, true);
}

// Turns line breaks into w:br runs, since a newline inside a text element is not shown as a line
// break. An empty piece adds no run but keeps its break: "a", two newlines and "b" give a run, two
// breaks and a run. Empty text gives no runs.
std::vector<std::string> GlossaryTextToRuns(std::string_view text) {
    std::vector<std::string> runs;
    while (true) {
        const auto newline = text.find('\n');
        // When no newline is left, the length is npos and substr takes all the remaining text.
        const std::string piece = TrimTabs(text.substr(0, newline));
        if (!piece.empty()) runs.push_back(TextRun(piece, {}, true));
        if (newline == std::string_view::npos) break;
        runs.push_back(MarkRun("w:br"));
        text = text.substr(newline + 1);
    }
    return runs;
}

void AddGlossaryEntries(Book& book) {
    const ExportRequest& request = book.Request();
    if (!request.GlossaryEntries || request.GlossaryEntries->empty()) return;

    Paragraph title = StyledParagraph("GlossaryTitle");
    title.Properties.PageBreakBefore = true;
    title.Properties.Spacing = ParagraphSpacing{std::nullopt, 475, std::nullopt, std::nullopt};
    title.Properties.Justification = "center";
    title.Children.push_back(TextRun("Glossary"));
    // Comes after the title's run is added, so that the bookmark encloses the heading.
    AddBookmark("Glossary", title);
    book.Content.Append(std::move(title));

    // Each call appends one paragraph, so a bold label and the text under it are separate
    // paragraphs.
    auto details = [&](std::vector<std::string> runs) {
        Paragraph paragraph = StyledParagraph("GlossaryDetails");
        paragraph.Children = std::move(runs);
        book.Content.Append(std::move(paragraph));
    };
    for (const auto& entry : *request.GlossaryEntries) {
        Paragraph word = StyledParagraph("GlossaryWord");
        word.Properties.Spacing = ParagraphSpacing{360, 72, std::nullopt, std::nullopt};
        word.Children.push_back(TextRun(entry.Word.value_or(""), Bold()));
        const bool partOfSpeech = Present(entry.PartOfSpeech);
        const bool language = Present(entry.Language);
        // "noun" and "Latin" give " (noun, Latin)"; with only one of them there is no comma, and
        // with neither no brackets.
        if (partOfSpeech || language) {
            std::string note = " (";
            if (partOfSpeech) note += *entry.PartOfSpeech;
            if (partOfSpeech && language) note += ", ";
            if (language) note += *entry.Language;
            word.Children.push_back(TextRun(note + ")", {}, true));
        }
        if (Present(entry.Pronunciation)) {
            RunProperties italic;
            italic.Italic = true;
            // Three runs, so that only the pronunciation is italic and the brackets stay upright.
            // The first is written with preserve to keep the space before the bracket.
            word.Children.push_back(TextRun(" [", {}, true));
            word.Children.push_back(TextRun(*entry.Pronunciation, italic));
            word.Children.push_back(TextRun("]"));
        }
        book.Content.Append(std::move(word));
        // A blank field is left out together with its label, so an entry may consist of the word
        // line alone.
        if (Present(entry.Definition)) details(GlossaryTextToRuns(*entry.Definition));
        if (Present(entry.Etymology)) {
            details({TextRun("Etymology", Bold())});
            details(GlossaryTextToRuns(*entry.Etymology));
        }
        if (Present(entry.UsageExample)) {
            details({TextRun("Usage", Bold())});
            details(GlossaryTextToRuns(*entry.UsageExample));
        }
    }
}

}  // namespace orv::selfpublish::docx
