// One export builds the package from scratch, section by section in reading order.
#include "selfpublish/epub/SelfPublishExporterEpub.h"

#include <filesystem>

#include "export/delta/QuillDeltaText.h"
#include "selfpublish/epub/EpubHtmlText.h"
#include "selfpublish/epub/EpubRichText.h"
#include "selfpublish/epub/EpubSections.h"
#include "selfpublish/epub/EpubStyleSheets.h"

namespace orv::selfpublish::epub {
namespace {

using exporting::ExportRequest;

// The front matter's form. Both matter forms keep empty lines, because on such pages they are part
// of the layout.
constexpr DeltaHtmlForm kMatterWithoutPictures{.KeepEmptyLines = true, .AllowDropCap = false, .ShowPictures = false};
// The back matter's form, which differs only in showing pictures.
constexpr DeltaHtmlForm kMatterWithPictures{.KeepEmptyLines = true, .AllowDropCap = false, .ShowPictures = true};

// Trimming removes the joining space when one name is missing: a last name alone, " Smith",
// becomes "Smith". With both missing or blank the author is "Unknown".
std::string AuthorOf(const ExportRequest& request) {
    const std::string joined =
        request.AuthorFirstName.value_or(std::string()) + " " + request.AuthorLastName.value_or(std::string());
    // A view into joined, which therefore has to live until the return copies it.
    const std::string_view author = Trim(joined);
    return author.empty() ? "Unknown" : std::string(author);
}

std::string TitleOf(const ExportRequest& request) {
    // A package title may not be empty, so a blank one reads as a missing one.
    return request.Title && !IsBlank(*request.Title) ? *request.Title : "Untitled";
}

// The title may be empty; the package gets the label along with it as a substitute.
void AddSection(EpubPackage& package, std::string title, std::string body, std::string styleSheet,
                std::string fallbackLabel = {}) {
    // Counted before the section is added, so the third section of the package gets "Section 3"
    // whatever kind of section it is.
    if (fallbackLabel.empty()) fallbackLabel = "Section " + std::to_string(package.Sections().size() + 1);
    package.AddSection({std::move(title), std::move(body), std::move(styleSheet), std::move(fallbackLabel)});
}

// Sections keep the order of the request, and those without content are left out. A section
// without a title is passed on with an empty one and relies on the generated label.
void AddBackMatterSections(EpubPackage& package, const ExportRequest& request, const EpubRichText& richText) {
    if (!request.BackMatter) return;
    for (const auto& section : *request.BackMatter) {
        if (!exporting::delta::QuillDeltaText::HasContent(section.Content)) continue;
        bool unused = false;
        std::string html = richText.DeltaToHtml(section.Content, kMatterWithPictures, unused);
        if (IsBlank(html)) continue;
        AddSection(package, section.Title.value_or(std::string()), std::move(html), "front.css");
    }
}

// The caller must have checked that the entries exist, since they are dereferenced here. The sheet
// is added here and not with the other four, so a book without a glossary does not carry it.
void AddGlossaryEntries(EpubPackage& package, const ExportRequest& request) {
    AddGlossaryCss(package, request);
    AddSection(package, "Glossary", BuildGlossaryHtml(*request.GlossaryEntries), "glossary.css");
}

}  // namespace

// The order of the AddSection calls is the reading order of the book, so moving a block moves its
// pages. Sheets and inline images come first because the sections refer to them.
EpubPackage SelfPublishExporterEpub::BuildPackage(const ExportRequest& request) {
    EpubPackage package(TitleOf(request), AuthorOf(request));
    AddDefaultCss(package, request);
    AddCoverCss(package);
    AddFrontMatterCss(package, request);
    AddBookContentCss(package, request);

    // Kept in a member because richText holds a reference to the table. It must be filled before
    // the first delta is converted, or inline pictures are not found and drop out.
    inlineImages_ = AddInlineImageResources(package, request);
    // For type 0 the value is the path of a picture; for type 1 the same field is the text that
    // GetSceneBreak prints.
    if (request.SceneBreakType == 0 && request.SceneBreakValue && !request.SceneBreakValue->empty()) {
        AddSceneBreakImageResource(package, std::filesystem::path(*request.SceneBreakValue));
    }
    // The constructor copies the flag, so this has to follow the attempt to add the picture.
    // Asking the package, and not the request, means that a picture that was not added falls back
    // to the blank break.
    const EpubRichText richText(request, inlineImages_, package.HasResource("scene_break.png"));

    if (request.CoverImage && !request.CoverImage->empty()) {
        const std::string cover = AddCoverImage(package, request);
        AddSection(package, "Cover",
                   "<div class=\"cover-page\"><img src=\"" + HtmlEscape(cover) + "\" alt=\"Cover\" /></div>",
                   "cover.css");
    }

    if (request.TitlePage) {
        // Stays empty without a picture, which BuildTitlePageHtml takes as none.
        std::optional<std::string> image;
        if (request.TitlePageImage && !request.TitlePageImage->empty()) {
            image = AddTitlePageImageResource(package, *request.TitlePageImage);
        }
        std::string body = BuildTitlePageHtml(request, image);
        if (!IsBlank(body)) AddSection(package, "Title", std::move(body), "front.css");
    }

    if (request.Maps) {
        const auto& maps = *request.Maps;
        for (std::size_t i = 0; i < maps.size(); ++i) {
            // A skipped map still uses up its number: with three maps and the second one empty,
            // the sections are "Map 1" and "Map 3". The plain title "Map" needs a list of exactly
            // one.
            if (maps[i].Image.empty()) continue;
            const std::string image = AddMapImageResource(package, maps[i].Image, i);
            AddSection(package, maps.size() == 1 ? "Map" : "Map " + std::to_string(i + 1), BuildMapHtml(maps[i], image),
                       "front.css");
        }
    }

    // Shared by the four front matter texts; a missing one adds no section. They are converted
    // without pictures or drop caps.
    auto frontMatter = [&](const std::optional<exporting::delta::QuillDelta>& delta, const char* title,
                           bool finePrint) {
        if (!delta) return;
        bool unused = false;
        std::string html = richText.DeltaToHtml(*delta, kMatterWithoutPictures, unused);
        if (IsBlank(html)) return;
        if (finePrint) html = "<div class=\"fine-print\">" + html + "</div>";
        AddSection(package, title, std::move(html), "front.css");
    };
    frontMatter(request.Copyright, "Copyright", true);
    frontMatter(request.Dedication, "Dedication", false);
    frontMatter(request.Foreword, "Foreword", false);
    frontMatter(request.Introduction, "Introduction", false);

    // Declared outside the loop so that all chapters share one cache and a picture used again can
    // be found in it.
    ImageResourceCache chapterImages;
    for (std::size_t i = 0; i < request.Chapters.size(); ++i) {
        const auto& chapter = request.Chapters[i];
        std::optional<std::string> image;
        if (chapter.Image && !chapter.Image->empty()) {
            image = GetOrAddImageResource(package, *chapter.Image, chapterImages, "chapter_image");
        }
        // A part page brings its own text with it, while a chapter is its heading followed by its
        // scenes. Both get the same index, which becomes the id of the title.
        std::string body = chapter.IsActPage
                               ? BuildActSectionHtml(i, chapter, image, request.ChapterImageSize, richText)
                               : BuildChapterHeaderHtml(i, chapter, image, request.ChapterImageSize) +
                                     richText.ScenesToChapterHtml(chapter);
        // Counts part pages too, in step with the id: a chapter in third place gets "Chapter 3"
        // and the id "chapter3" even if a part page comes before it.
        const std::string number = std::to_string(i + 1);
        AddSection(package, chapter.Title.value_or(std::string()), std::move(body), "book.css",
                   chapter.IsActPage ? "Section " + number : "Chapter " + number);
    }

    AddBackMatterSections(package, request, richText);
    // An empty list is treated like a missing one and adds neither a page nor a style sheet.
    if (request.GlossaryEntries && !request.GlossaryEntries->empty()) AddGlossaryEntries(package, request);
    return package;
}

std::vector<std::uint8_t> SelfPublishExporterEpub::Export(const ExportRequest& request) {
    // The identity comes in only when the package is written, so BuildPackage can be used without
    // one.
    return BuildPackage(request).Write(EpubIdentity::Fresh());
}

}  // namespace orv::selfpublish::epub
