// The book's section order: opening pages, front matter, chapters, back matter, glossary, final section.
#include "selfpublish/docx/SelfPublishExporterDocX.h"

#include "export/fonts/DocxFontEmbedder.h"
#include "export/xml/XmlWriter.h"
#include "selfpublish/docx/BookDocument.h"
#include "selfpublish/docx/BookNavigation.h"
#include "selfpublish/docx/BookOpening.h"
#include "selfpublish/docx/BookSections.h"
#include "selfpublish/docx/BookStyles.h"
#include "selfpublish/docx/ChapterOpeners.h"
#include "selfpublish/docx/Ornaments.h"
#include "selfpublish/docx/StoryContent.h"

namespace orv::selfpublish::docx {
namespace {

namespace wx = exporting::docx;
using exporting::xml::XmlWriter;

// Assembles the whole book as one package. Export prepares the scene-break picture, fonts,
// settings and styles, then appends the parts of the book to the shared body in reading order. A
// section's properties are placed at its end, so content is written first and its section closed
// after it; the last one goes to the end of the document. The styles and main parts are written
// last, once the steps that add to them are done.
constexpr std::string_view kSettingsPart = "word/settings.xml";
constexpr std::string_view kWordprocessingDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view kDrawingMain = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kDrawingPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";

bool HasGlossary(const ExportRequest& request) {
    return request.GlossaryEntries && !request.GlossaryEntries->empty();
}

bool HasBackMatter(const ExportRequest& request) {
    return request.BackMatter && !request.BackMatter->empty();
}

// Embedded fonts, mirror margins, hyphenation, odd and even heads, fields refreshed on opening: the order of
// CT_Settings.
void WriteSettings(Book& book, const exporting::fonts::DocxFontTable& fonts) {
    const ExportRequest& request = book.Request();
    XmlWriter xml;
    xml.Declaration();
    wx::StartWordRoot(xml, "w:settings");
    if (fonts.EmbedsTrueTypeFonts()) xml.Start("w:embedTrueTypeFonts").End();
    // Mirrored margins matter when the inside and outside margins differ; with equal ones both
    // sides of a spread look the same.
    if (request.InsideMargin != request.OutsideMargin) xml.Start("w:mirrorMargins").End();
    xml.Empty("w:autoHyphenation", {{"w:val", "true"}});
    xml.Empty("w:consecutiveHyphenLimit", {{"w:val", "2"}});
    // Without this setting Word ignores headers made for even pages and repeats the default one.
    xml.Start("w:evenAndOddHeaders").End();
    xml.Empty("w:updateFields", {{"w:val", "true"}});
    xml.End();
    book.Package.AddPart(std::string(kSettingsPart), wx::content_type::Settings, xml.Take());
    // The link starts from the main part, although Export adds that part itself at the very end.
    book.Package.Relate(wx::DocxPackage::MainPart, wx::relationship_type::Settings, kSettingsPart);
}

void AddChapters(Book& book) {
    const ExportRequest& request = book.Request();
    const auto& chapters = request.Chapters;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const auto& chapter = chapters[i];
        if (chapter.IsActPage) {
            // Act pages do their own transition, section and closing, so nothing below may run for
            // them.
            RenderActPage(book, chapter, i);
            continue;
        }
        if (request.StartChaptersOnRightPage && book.Content.HasParagraph()) AddChapterTransitionSection(book);
        // Made before the content but attached after it. The first entry restarts page numbers at
        // 1, later ones run on, and the chapter's title is passed as the header text.
        std::string section = CreateSectionProperties(
            book, true, i == 0 ? std::optional<std::int32_t>(1) : std::nullopt, std::nullopt, true, chapter.Title);
        AddChapterOpener(book, chapter, i);
        for (std::size_t j = 0; j < chapter.Scenes.size(); ++j) {
            // Just the first scene may open with a drop cap.
            AddSectionContent(book, chapter.Scenes[j], "Normal", false, TextRenderMode::Story, j == 0, std::nullopt);
            // Breaks go between scenes, so three scenes get two and the last has none after it.
            if (j + 1 < chapter.Scenes.size()) AddSceneBreak(book);
        }
        // The last section of the book isn't closed here, because its properties come from
        // FinalSection.
        if (AnythingFollows(request, i)) book.Content.CloseSection(std::move(section));
    }
}

// Takes the header text from whatever ends the book: the glossary, else the last back matter
// entry, else the last chapter. The order of the tests mirrors the order in which Export writes
// these parts, reversed.
std::string FinalSection(Book& book) {
    const ExportRequest& request = book.Request();
    std::optional<std::string> headerText;
    if (HasGlossary(request)) {
        headerText = "Glossary";
    } else if (HasBackMatter(request)) {
        headerText = request.BackMatter->back().Title;
    } else if (!request.Chapters.empty()) {
        headerText = request.Chapters.back().Title;
    }
    // When the first chapter entry is also the last and nothing follows it, this section stands in for its
    // section, so it carries that section's restart at page 1.
    const bool standsForFirstChapter = request.Chapters.size() == 1 && !HasGlossary(request) && !HasBackMatter(request);
    return CreateSectionProperties(book, true, standsForFirstChapter ? std::optional<std::int32_t>(1) : std::nullopt,
                                   std::nullopt, true, headerText);
}

std::string DocumentXml(const std::string& body) {
    XmlWriter xml;
    xml.Declaration();
    wx::StartWordRoot(xml, "w:document");
    // The drawings in the body are ready-made XML that uses these prefixes, so the root has to
    // declare them.
    xml.Attr("xmlns:wp", kWordprocessingDrawing).Attr("xmlns:a", kDrawingMain).Attr("xmlns:pic", kDrawingPicture);
    // Raw, since the body is already serialised; escaping it would turn its tags into text.
    xml.Raw(body);
    xml.End();
    return xml.Take();
}

}  // namespace

std::vector<std::uint8_t> SelfPublishExporterDocX::Export(const ExportRequest& request) {
    Book book{BookContext{request, wx::HalfPoints(request.FontSize)}, {}, {}, {}};

    // Has to happen before the chapters, whose scene breaks use the stored picture. Other
    // scene-break types need no file.
    if (request.SceneBreakType == 0 && request.SceneBreakValue && !request.SceneBreakValue->empty()) {
        SetupSceneBreakImage(book);
    }
    exporting::fonts::DocxFontTable fonts;
    exporting::fonts::DocxFontEmbedder::EmbedFamily(book.Package, fonts, request.FontFamily);
    fonts.Write(book.Package);
    WriteSettings(book, fonts);
    SetupStyles(book);

    if (request.CoverImage && !request.CoverImage->empty()) AddCoverImage(book);
    if (request.TitlePage) {
        // A blank page parts the cover from the title page.
        if (request.CoverImage && !request.CoverImage->empty()) AddBlankPage(book);
        AddTitlePage(book, !book.Content.Empty());
    }
    if (request.Maps) {
        for (const auto& map : *request.Maps) AddMapSection(book, map);
    }
    if (request.Copyright) {
        AddSectionContent(book, *request.Copyright, "FinePrint", true, TextRenderMode::FinePrint, false, std::nullopt);
    }
    if (request.Dedication) {
        AddSectionContent(book, *request.Dedication, "FrontMatter", true, TextRenderMode::Matter, false, std::nullopt);
    }
    // Closes the opening pages as one section by giving their last paragraph the properties. An
    // empty body has no such paragraph, and one that already ends a section keeps its own.
    if (Paragraph* last = book.Content.LastParagraph(); last && last->Properties.SectionProperties.empty()) {
        last->Properties.SectionProperties =
            CreateSectionProperties(book, false, std::nullopt, std::nullopt, false, std::nullopt);
    }
    // Adds an empty paragraph that carries a section's properties and so ends the section after
    // the content before it.
    auto appendSectionParagraph = [&](std::string properties) {
        Paragraph paragraph;
        paragraph.Properties.SectionProperties = std::move(properties);
        book.Content.Append(std::move(paragraph));
    };
    if (request.IncludeTableOfContents) {
        AddTableOfContents(book);
        appendSectionParagraph(CreateSectionProperties(book, false, std::nullopt, std::nullopt, false, std::nullopt));
    }
    if (request.Foreword) {
        AddSectionContent(book, *request.Foreword, "FrontMatter", true, TextRenderMode::Matter, false, "Foreword");
        // Foreword pages are numbered in lower-case Roman numerals from i.
        appendSectionParagraph(CreateSectionProperties(book, true, 1, "lowerRoman", false, std::nullopt));
    }
    if (request.Introduction) {
        AddSectionContent(book, *request.Introduction, "FrontMatter", true, TextRenderMode::Matter, false,
                          "Introduction");
        // The introduction carries on the foreword's count: after pages i to iv it begins at v.
        // Without a foreword it starts at i itself.
        appendSectionParagraph(CreateSectionProperties(book, true,
                                                       request.Foreword ? std::nullopt : std::optional<std::int32_t>(1),
                                                       "lowerRoman", false, std::nullopt));
    }
    AddChapters(book);
    // The back matter is told whether a glossary comes after it, since then it isn't the end of
    // the book.
    AddBackMatterSections(book, HasGlossary(request));
    if (HasGlossary(request)) {
        // Adds to the style list, so it has to come before WriteStylesPart.
        SetupGlossaryStyles(book);
        AddGlossaryEntries(book);
    }
    // Taken after all content is in place; these properties govern everything since the last
    // closed section.
    const std::string finalSection = FinalSection(book);
    // Written this late so that the glossary's styles are included; a style gathered after this
    // call would be absent from the part.
    WriteStylesPart(book);
    book.Package.AddPart(std::string(wx::DocxPackage::MainPart), wx::content_type::Document,
                         DocumentXml(book.Content.Xml(finalSection)));
    return book.Package.Save();
}

}  // namespace orv::selfpublish::docx
