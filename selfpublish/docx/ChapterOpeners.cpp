// Chapter openers and act pages: a spacer sinks the title to a fixed depth, pictures take their share of it.
#include "selfpublish/docx/ChapterOpeners.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/Errors.h"
#include "export/layout/ImageLayout.h"
#include "export/request/ChapterOpening.h"
#include "export/request/PageGeometry.h"
#include "export/xml/XmlWriter.h"
#include "selfpublish/docx/BookNavigation.h"
#include "selfpublish/docx/BookPictures.h"
#include "selfpublish/docx/BookSections.h"
#include "selfpublish/docx/StoryContent.h"

namespace orv::selfpublish::docx {
namespace {

using exporting::ExportChapter;
using exporting::layout::ImageLayout;

// Lays out the top of a chapter or an act page and prepares the scene-break picture. For a
// chapter, a share of the text height becomes the depth of the title; a spacer fills what a
// picture above the title leaves of it. Act pages work from half the text height and also open and
// close their own section. Both then share the step that adds the subtitle and a picture placed
// lower down. The scene-break set-up stores its results in the book's state, so it has to run
// before the scenes are written.
constexpr double kEmuPerInch = 914400.0;
// An inch is 914400 EMU or 1440 twips, so one twip is 914400 / 1440 = 635 EMU.
constexpr std::int64_t kEmuPerTwip = 635;
// Twips left below a picture that stands above the title. The chapter opener takes the same amount
// off the spacer, so the two uses have to stay in step.
constexpr std::int32_t kPictureAboveGap = 288;

// Given in inches: callers multiply by 1440 for twips or by kEmuPerInch for EMU.
float TextHeightInches(const ExportRequest& request) {
    return request.PageHeight - 2 * request.HeaderDistance;
}

// The number counts act pages as well as chapters, because both are passed their position in the
// one chapter list. The first entry gives "Chapter_1".
std::string ChapterBookmark(std::size_t index) {
    return "Chapter_" + std::to_string(index + 1);
}

// Placement 0 is above the title, 1 between title and subtitle, 2 after them; the values differ
// here just in the spacing around the picture.
Paragraph BuildChapterImageParagraph(Book& book, const std::string& relationshipId, const std::string& dataUri,
                                     std::int32_t placement) {
    const ExportRequest& request = book.Request();
    const auto [width, height] = CalculateChapterImageDimensions(dataUri, request);
    Paragraph paragraph;
    auto& properties = paragraph.Properties;
    if (placement == 0) properties.Spacing = ParagraphSpacing{0, kPictureAboveGap, std::nullopt, std::nullopt};
    if (placement == 1) properties.Spacing = ParagraphSpacing{360, 360, std::nullopt, std::nullopt};
    if (placement == 2) properties.Spacing = ParagraphSpacing{0, 360, std::nullopt, std::nullopt};
    properties.Indentation = ParagraphIndentation{0, std::nullopt, 0, 0};
    properties.Justification = "center";
    paragraph.Children.push_back(DrawingRun(BuildPictureDrawing(book, relationshipId, width, height, "Chapter Image")));
    return paragraph;
}

// Dereferences the chapter's image unchecked, so callers come here after testing HasPicture.
std::string ChapterPicturePart(Book& book, const ExportChapter& chapter) {
    return GetOrAddPicturePart(book, *chapter.Image, "chapter picture", book.State.ChapterPictures);
}

// Steps shared by chapters and act pages once the title is written: the subtitle and the pictures around it.
void AddSubtitleAndLaterPictures(Book& book, const ExportChapter& chapter, const exporting::ChapterOpening& opening) {
    auto picture = [&](std::int32_t placement) {
        book.Content.Append(
            BuildChapterImageParagraph(book, ChapterPicturePart(book, chapter), *chapter.Image, placement));
    };
    // The two picture conditions exclude each other, so at most one picture is added. Placement 0
    // meets neither, since the caller has already dealt with it before the title.
    if (opening.HasPicture && opening.HasSubtitle && opening.Placement == 1) picture(1);
    if (opening.HasSubtitle) {
        Paragraph subtitle;
        subtitle.Properties.Style = "ChapterSubtitle";
        subtitle.Children.push_back(TextRun(chapter.Subtitle.value_or("")));
        book.Content.Append(std::move(subtitle));
    }
    // Without a subtitle, placement 1 has nothing to stand before, so the picture follows the
    // title directly.
    if (opening.HasPicture && (opening.Placement == 2 || (opening.Placement == 1 && !opening.HasSubtitle))) {
        picture(opening.Placement);
    }
}

}  // namespace

// Adding one to the index, not subtracting one from the size, keeps the unsigned comparison right
// for an empty list.
bool AnythingFollows(const ExportRequest& request, std::size_t index) noexcept {
    return index + 1 < request.Chapters.size() || (request.GlossaryEntries && !request.GlossaryEntries->empty()) ||
           (request.BackMatter && !request.BackMatter->empty());
}

Paragraph BuildChapterTopSpacer(std::int64_t height) {
    // Rounds up, so that no line exceeds 600 twips: a height of 1500 gives 2099 / 600 = 3 lines of
    // 500 twips. A height of 0 still gives one line with a pitch of 1, so the paragraph always
    // exists.
    const std::int64_t lines = std::max<std::int64_t>(1, (height + 599) / 600);
    const std::int64_t pitch = std::max<std::int64_t>(1, height / lines);
    Paragraph spacer;
    // The exact rule makes the pitch, not the font's own line height, decide how tall the spacer
    // is.
    spacer.Properties.Spacing = ParagraphSpacing{0, 0, static_cast<std::int32_t>(pitch), "exact"};
    for (std::int64_t i = 0; i < lines; ++i) {
        exporting::xml::XmlWriter run;
        run.Start("w:r").Start("w:t").Attr("xml:space", "preserve").Text("\u00A0").End();
        // Breaks stand between lines; one after the last would add a further line to the spacer.
        if (i + 1 < lines) run.Start("w:br").End();
        run.End();
        spacer.Children.push_back(run.Take());
    }
    return spacer;
}

std::pair<std::int64_t, std::int64_t> CalculateChapterImageDimensions(const std::string& dataUri,
                                                                      const ExportRequest& request) {
    const std::int32_t size = request.ChapterImageSize;
    const double ratio = ImageLayout::AspectRatio(dataUri);
    // The width comes first, from the page less two outside margins. A 6-inch page with half-inch
    // margins leaves 5 inches, so a fraction of 0.5 would give 2.5 inches or 2286000 EMU.
    auto width = static_cast<std::int64_t>((request.PageWidth - 2 * request.OutsideMargin) * kEmuPerInch *
                                           ImageLayout::WidthFraction(size));
    auto height = static_cast<std::int64_t>(static_cast<double>(width) / ratio);
    const auto maximum = static_cast<std::int64_t>(ImageLayout::ChapterMaxHeightFraction(size) *
                                                   TextHeightInches(request) * kEmuPerInch);
    // A picture too tall is cut to the limit and its width worked out again, which keeps its
    // proportions: at ratio 2 and a limit of 1500000, a picture of 4000000 by 2000000 becomes
    // 3000000 by 1500000.
    if (maximum < height) {
        height = maximum;
        width = static_cast<std::int64_t>(ratio * static_cast<double>(maximum));
    }
    return {width, height};
}

void AddChapterOpener(Book& book, const ExportChapter& chapter, std::size_t index) {
    const ExportRequest& request = book.Request();
    // The title's depth in twips: a fraction of 0.25 of an 8-inch text height is 2880.
    const auto sink =
        static_cast<std::int64_t>(exporting::GetChapterSinkFraction(request) * TextHeightInches(request) * 1440.0);
    const exporting::ChapterOpening opening = exporting::ReadChapterOpening(chapter);

    std::int64_t spacerHeight = sink;
    std::optional<Paragraph> pictureAbove;
    if (opening.HasPicture && opening.Placement == 0) {
        pictureAbove = BuildChapterImageParagraph(book, ChapterPicturePart(book, chapter), *chapter.Image, 0);
        const auto height = CalculateChapterImageDimensions(*chapter.Image, request).second;
        // The picture and its gap come out of the sink, so the title keeps its depth. With a sink
        // of 2880, a picture 914400 EMU tall takes 1440 and the gap 288, leaving 1152. A picture
        // taller than the sink leaves 0 and pushes the title lower.
        spacerHeight = std::max<std::int64_t>(0, sink - height / kEmuPerTwip - kPictureAboveGap);
    }
    book.Content.Append(BuildChapterTopSpacer(spacerHeight));
    if (pictureAbove) book.Content.Append(std::move(*pictureAbove));

    Paragraph title;
    title.Properties.Style = "ChapterTitle";
    // With a subtitle the title adds no space after itself, so the two stay together; otherwise
    // 360 twips part it from what follows.
    title.Properties.Spacing = ParagraphSpacing{0, opening.HasSubtitle ? 0 : 360, std::nullopt, std::nullopt};
    title.Children.push_back(TextRun(chapter.Title.value_or("")));
    AddBookmark(ChapterBookmark(index), title);
    book.Content.Append(std::move(title));
    AddSubtitleAndLaterPictures(book, chapter, opening);
}

void RenderActPage(Book& book, const ExportChapter& chapter, std::size_t index) {
    const ExportRequest& request = book.Request();
    // The transition has to be added before the act page's own paragraphs, and is left out while
    // the body has no paragraph that it could close.
    if (request.StartChaptersOnRightPage && book.Content.HasParagraph()) AddChapterTransitionSection(book);
    // The properties are made here but attached at the end, because in WordprocessingML a
    // section's properties stand in its last paragraph. The first entry restarts page numbers at
    // 1.
    std::string section = CreateSectionProperties(
        book, true, index == 0 ? std::optional<std::int32_t>(1) : std::nullopt, std::nullopt, true, chapter.Title);
    const exporting::ChapterOpening opening = exporting::ReadChapterOpening(chapter);
    const bool hasContent = chapter.Content && chapter.Content->Ops && !chapter.Content->Ops->empty();
    const auto half = static_cast<std::int64_t>(TextHeightInches(request) * 0.5 * 1440.0);

    Paragraph title;
    title.Properties.Style = "ChapterTitle";
    std::int64_t spacerHeight = half;
    if (opening.HasPicture && opening.Placement == 0) {
        // The picture opens the title's own paragraph, so no gap below it is added to the sink.
        const auto [width, height] = CalculateChapterImageDimensions(*chapter.Image, request);
        const std::string id = ChapterPicturePart(book, chapter);
        title.Children.push_back(DrawingRun(BuildPictureDrawing(book, id, width, height, "Chapter Image")));
        // The break puts the title's text on the line below the picture, within the same
        // paragraph.
        title.Children.push_back(MarkRun("w:br"));
        // Half of an 8-inch text height is 5760 twips; a picture of 1828800 EMU takes 2880 of them
        // and leaves a spacer of 2880.
        spacerHeight = std::max<std::int64_t>(0, half - height / kEmuPerTwip);
    }
    book.Content.Append(BuildChapterTopSpacer(spacerHeight));
    title.Properties.Spacing = ParagraphSpacing{0, opening.HasSubtitle ? std::optional<std::int32_t>(0) : std::nullopt,
                                                std::nullopt, std::nullopt};
    title.Children.push_back(TextRun(chapter.Title.value_or("")));
    AddBookmark(ChapterBookmark(index), title);
    book.Content.Append(std::move(title));
    AddSubtitleAndLaterPictures(book, chapter, opening);
    if (hasContent) AddSectionContent(book, *chapter.Content, "FrontMatter", false, TextRenderMode::Matter, false, {});
    // When nothing follows, the section stays open and the document's final section covers this
    // page.
    if (AnythingFollows(request, index)) book.Content.CloseSection(std::move(section));
}

// Needs a scene-break value to be present: it is dereferenced at once and opened as a file path.
void SetupSceneBreakImage(Book& book) {
    const ExportRequest& request = book.Request();
    std::ifstream file(*request.SceneBreakValue, std::ios::binary);
    if (!file) throw base::NotFoundError("The scene break image could not be read.");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    exporting::layout::PictureData picture;
    try {
        picture = exporting::layout::PictureData::FromBytes(bytes);
    } catch (const std::invalid_argument& e) {
        // A file that opens but can't be decoded is reported as a bad argument, apart from the
        // not-found error for one that can't be opened.
        throw base::ArgumentError(std::string("The scene break image could not be read: ") + e.what());
    }
    const double ratio = static_cast<double>(picture.Width) / picture.Height;
    // There are 12700 EMU to a point. A 12-point font at line height 1.5 gives 12.6 points, about
    // 160020 EMU; the width then follows from the picture's ratio.
    book.State.SceneBreakHeight = static_cast<std::int64_t>(request.FontSize * 0.7 * request.LineHeight * 12700.0);
    book.State.SceneBreakWidth = static_cast<std::int64_t>(static_cast<double>(book.State.SceneBreakHeight) * ratio);
    // AddSceneBreak tests this id before it uses the stored width and height.
    book.State.SceneBreakId = AddPicturePart(book, picture);
}

}  // namespace orv::selfpublish::docx
