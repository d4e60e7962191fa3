// Section markup from record fields; every inserted text is escaped, so a title holding "&" stays well-formed.
#include "selfpublish/epub/EpubSections.h"

#include "selfpublish/epub/EpubHtmlText.h"

namespace orv::selfpublish::epub {
namespace {

// Blank text counts as missing, so a field holding only spaces leaves no empty heading behind.
bool Present(const std::optional<std::string>& text) {
    return text && !IsBlank(*text);
}

bool HasImage(const std::optional<std::string>& image) {
    return image && !image->empty();
}

// The open and close strings are raw markup and go in unescaped; only the text is escaped. Missing
// text still gives an empty element, so callers that want nothing at all test Present first.
std::string Element(std::string_view open, const std::optional<std::string>& text, std::string_view close) {
    return std::string(open) + HtmlEscape(text.value_or(std::string())) + std::string(close);
}

// Counts from one: index 0 gives "chapter1". Chapters and part pages both take their id from here
// with their place in the same list, so the ids do not collide.
std::string ChapterId(std::size_t chapterIndex) {
    return "chapter" + std::to_string(chapterIndex + 1);
}

}  // namespace

// Returns just the ending; BuildTitlePageHtml puts "title-page-image-" in front of it.
std::string_view GetTitlePageImageSizeClass(std::int32_t size) noexcept {
    switch (size) {
        case 0:
            return "small";
        case 2:
            return "large";
        default:
            return "medium";
    }
}

// Returns the complete class name, unlike the title page's function, so callers add it without a
// prefix.
std::string_view GetChapterImageSizeClass(std::int32_t size) noexcept {
    switch (size) {
        case 0:
            return "chapter-image-small";
        case 2:
            return "chapter-image-large";
        case 3:
            return "chapter-image-full";
        default:
            return "chapter-image-medium";
    }
}

// The picture has five possible places, before the title and after each of the first four texts.
// The places exist even when a text is missing: placement 2 with no subtitle puts the picture
// between title and series.
std::string BuildTitlePageHtml(const exporting::ExportRequest& request, const std::optional<std::string>& image) {
    std::string picture;
    if (HasImage(image)) {
        const std::int32_t size = request.TitlePage ? request.TitlePage->ImageSize : 1;
        picture = "<img class=\"title-page-image title-page-image-" + std::string(GetTitlePageImageSizeClass(size)) +
                  "\" src=\"" + HtmlEscape(*image) + "\" alt=\"\" />";
    }
    // Without a title page record a default one stands in, so the code below needs no further null
    // checks.
    const wire::TitlePage page = request.TitlePage.value_or(wire::TitlePage{});
    const std::int32_t placement = page.ImagePlacement;
    std::string pieces;
    // At most one of the five calls matches, so the picture appears once. A placement outside 0 to
    // 4 matches none and the picture is left out.
    auto pictureAt = [&](std::int32_t at) {
        if (placement == at) pieces += picture;
    };
    auto piece = [&](const std::optional<std::string>& text, std::string_view open, std::string_view close) {
        if (Present(text)) pieces += Element(open, text, close);
    };
    pictureAt(0);
    piece(page.Title, "<h1 class=\"title-page-title\">", "</h1>");
    pictureAt(1);
    piece(page.Subtitle, "<h2 class=\"title-page-subtitle\">", "</h2>");
    pictureAt(2);
    piece(page.Series, "<p class=\"title-page-series\">", "</p>");
    pictureAt(3);
    piece(page.Author, "<p class=\"title-page-author\">", "</p>");
    pictureAt(4);
    piece(page.Footnote, "<p class=\"title-page-footnote\">", "</p>");
    return "<section class=\"title-page\">" + pieces + "</section>";
}

std::string BuildMapHtml(const exporting::MapExport& map, std::string_view image) {
    std::string html =
        "<div class=\"map-page\"><img class=\"map-image\" src=\"" + HtmlEscape(image) + "\" alt=\"Map\" />";
    if (Present(map.Caption)) html += Element("<p class=\"map-caption\">", map.Caption, "</p>");
    return html + "</div>";
}

// The placement decides the order: 1 puts the picture between title and subtitle, 2 below both,
// and any other value puts it first. Without a picture the title simply leads.
std::string BuildChapterHeaderHtml(std::size_t chapterIndex, const exporting::ExportChapter& chapter,
                                   const std::optional<std::string>& image, std::int32_t chapterImageSize) {
    const std::string id = ChapterId(chapterIndex);
    const bool subtitle = Present(chapter.Subtitle);
    // Empty when there is no subtitle, so the layouts below can append it without testing again.
    const std::string plainSubtitle =
        subtitle ? Element("<h2 class=\"chapter-subtitle\">", chapter.Subtitle, "</h2>") : std::string();
    // The form for a title that leads the page. When the picture leads, the last return builds the
    // title anew with another class and the same id; just one of the two is returned, so the id
    // stays unique.
    const std::string title =
        Element("<h1 id=\"" + id + "\" class=\"chapter-title chapter-title-first\">", chapter.Title, "</h1>");
    if (!HasImage(image)) return title + plainSubtitle;

    // Dereferences the image, so it may be called only after the HasImage test above.
    auto picture = [&](std::string_view kind) {
        return "<div class=\"chapter-image chapter-image-" + std::string(kind) + " " +
               std::string(GetChapterImageSizeClass(chapterImageSize)) + "\"><img src=\"" + HtmlEscape(*image) +
               "\" alt=\"Chapter image\" /></div>";
    };
    const std::int32_t placement = chapter.ImagePlacement;
    if (placement == 1 && subtitle) {
        return title + picture("between") +
               Element("<h2 class=\"chapter-subtitle chapter-subtitle-after-image\">", chapter.Subtitle, "</h2>");
    }
    // Placement 1 gets this far only without a subtitle: there is nothing to stand between, so the
    // picture goes below the title.
    if (placement == 2 || placement == 1) return title + plainSubtitle + picture("below");
    return picture("first") +
           Element("<h1 id=\"" + id + "\" class=\"chapter-title chapter-title-after-image\">", chapter.Title, "</h1>") +
           plainSubtitle;
}

// Has the same three orders as the chapter heading, then adds the part page's own text, which
// comes from the entry's Content and not from its scenes.
std::string BuildActSectionHtml(std::size_t chapterIndex, const exporting::ExportChapter& chapter,
                                const std::optional<std::string>& image, std::int32_t chapterImageSize,
                                const EpubRichText& richText) {
    const std::string title =
        Element("<h1 id=\"" + ChapterId(chapterIndex) + "\" class=\"act-title\">", chapter.Title, "</h1>");
    const bool hasSubtitle = Present(chapter.Subtitle);
    const std::string subtitle =
        hasSubtitle ? Element("<h2 class=\"act-subtitle\">", chapter.Subtitle, "</h2>") : std::string();
    std::string picture;
    if (HasImage(image)) {
        picture = "<div class=\"chapter-image " + std::string(GetChapterImageSizeClass(chapterImageSize)) +
                  "\"><img src=\"" + HtmlEscape(*image) + "\" alt=\"Section image\" /></div>";
    }
    std::string html = "<div class=\"act-page\">";
    // With no picture the order makes no difference, so that case shares the first branch.
    if (picture.empty() || chapter.ImagePlacement == 0) {
        html += picture + title + subtitle;
    } else if (chapter.ImagePlacement == 1 && hasSubtitle) {
        html += title + picture + subtitle;
    } else {
        // Takes placement 2, placement 1 without a subtitle and every other value.
        // BuildChapterHeaderHtml treats unknown values the other way: a placement of 5 puts the
        // picture last here but first there.
        html += title + subtitle + picture;
    }
    if (chapter.Content && chapter.Content->Ops && !chapter.Content->Ops->empty()) {
        // DeltaToHtml requires a flag to write to. Drop caps are off for this call, so it stays
        // false and is not read.
        bool unused = false;
        html += "<div class=\"act-content\">" +
                richText.DeltaToHtml(*chapter.Content,
                                     {.KeepEmptyLines = false, .AllowDropCap = false, .ShowPictures = false}, unused) +
                "</div>";
    }
    return html + "</div>";
}

// An entry shows its word whatever else is filled in; the other fields appear only when they hold
// text.
std::string BuildGlossaryHtml(const std::vector<wire::GlossaryEntry>& entries) {
    std::string html = "<h1 id=\"Glossary\" class=\"glossary-title\">Glossary</h1>";
    for (const auto& entry : entries) {
        // Closes only the strong element. The paragraph stays open so that word class, language
        // and pronunciation share the word's line, and it is closed after them.
        html += Element("<p class=\"glossary-word\"><strong>", entry.Word, "</strong>");
        const bool part = Present(entry.PartOfSpeech);
        const bool language = Present(entry.Language);
        // The bracket depends on which of the two fields is present: "noun" and "Latin" give
        // "(noun, Latin)", one alone gives "(noun)" or "(Latin)", and none gives no bracket.
        if (part && language) {
            html += " (" + HtmlEscape(*entry.PartOfSpeech) + ", " + HtmlEscape(*entry.Language) + ")";
        } else if (part) {
            html += " (" + HtmlEscape(*entry.PartOfSpeech) + ")";
        } else if (language) {
            html += " (" + HtmlEscape(*entry.Language) + ")";
        }
        if (Present(entry.Pronunciation)) html += " [<em>" + HtmlEscape(*entry.Pronunciation) + "</em>]";
        html += "</p>";
        if (Present(entry.Definition)) html += Element("<p class=\"glossary-details\">", entry.Definition, "</p>");
        if (Present(entry.Etymology)) {
            // The label is part of the opening string, so label and text appear together or not at
            // all.
            html += Element("<p class=\"glossary-section\">Etymology</p><p class=\"glossary-details\">",
                            entry.Etymology, "</p>");
        }
        if (Present(entry.UsageExample)) {
            html += Element("<p class=\"glossary-section\">Usage</p><p class=\"glossary-details\">", entry.UsageExample,
                            "</p>");
        }
        html += "<br/>";
    }
    return html;
}

}  // namespace orv::selfpublish::epub
