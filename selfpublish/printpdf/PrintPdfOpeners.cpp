// Chapter openers and act pages: a spacer sinks the title down the page, the picture takes its share of the sink.
#include "selfpublish/printpdf/PrintPdfOpeners.h"

#include <algorithm>
#include <string>

#include "base/Utf8.h"
#include "export/request/ChapterOpening.h"
#include "export/request/PageGeometry.h"
#include "selfpublish/printpdf/PrintPdfPages.h"
#include "selfpublish/printpdf/PrintPdfPictures.h"
#include "selfpublish/printpdf/PrintPdfStory.h"
#include "selfpublish/printpdf/PrintPdfStyles.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportChapter;
using exporting::ExportRequest;

constexpr double kActPageSinkFraction = 0.5;
constexpr double kPictureGap = pdf::Inches(0.2);
constexpr double kTitleSpaceAfter = pdf::Inches(0.25);
constexpr double kSubtitleSpaceBefore = pdf::Inches(0.05);
constexpr double kSubtitleSpaceAfter = pdf::Inches(0.25);
constexpr int kTitleLevel = 1;
constexpr int kSubtitleLevel = 7;

double TextBlockHeight(const ExportRequest& request) {
    return pdf::Inches(static_cast<double>(request.PageHeight) - 2.0 * request.HeaderDistance);
}

std::string AfterFirstComma(const std::string& dataUri) {
    const auto comma = dataUri.find(',');
    return comma == std::string::npos ? std::string() : dataUri.substr(comma + 1);
}

// A picture above the title is drawn inside the sink: the spacer shrinks by its height and gap, down to nothing.
double Sink(PrintPdfBook& book, const ExportChapter& chapter, const exporting::ChapterOpening& opening,
            double fraction) {
    double sink = fraction * TextBlockHeight(book.Request);
    if (opening.HasPicture && opening.Placement == 0) {
        const PictureSize size = CalculateChapterImageSize(AfterFirstComma(*chapter.Image), book.Request);
        sink = std::max(0.0, sink - size.Height - kPictureGap);
    }
    return sink;
}

// A one-point line whose space after carries the whole sink, so the title stands at the same depth on every opener.
void AddSpacer(pdf::Section& section, double sink) {
    pdf::Paragraph& spacer = section.Paragraphs.emplace_back();
    spacer.Spacing = {pdf::LineSpacingRule::Exact, 1};
    spacer.SpaceAfter = sink;
    spacer.Inlines.emplace_back(pdf::TextRun{" "});
}

// Every step of an opener from the spacer to the last picture; chapters and act pages differ only in the sink.
void AddOpening(PrintPdfBook& book, pdf::Section& section, const ExportChapter& chapter, std::size_t index,
                double sinkFraction) {
    const ExportRequest& request = book.Request;
    const exporting::ChapterOpening opening = exporting::ReadChapterOpening(chapter);
    // Read first: a damaged picture ends the export before any of the opener is laid out.
    if (opening.HasPicture) PictureFor(book, *chapter.Image, "chapter picture");

    AddSpacer(section, Sink(book, chapter, opening, sinkFraction));
    if (opening.HasPicture && opening.Placement == 0) AddChapterImage(book, section, *chapter.Image, 0);

    {
        pdf::Paragraph& title = section.Paragraphs.emplace_back();
        ApplyHeadingStyle(title, request, kTitleLevel);
        title.Align = pdf::Alignment::Center;
        title.Bookmark = "Chapter_" + std::to_string(index + 1);
        title.Inlines.emplace_back(HeadingRun(request, kTitleLevel, chapter.Title.value_or("")));
        if (!opening.HasSubtitle) title.SpaceAfter = kTitleSpaceAfter;
    }
    if (opening.HasPicture && opening.HasSubtitle && opening.Placement == 1) {
        AddChapterImage(book, section, *chapter.Image, 1);
    }
    if (opening.HasSubtitle) {
        pdf::Paragraph& subtitle = section.Paragraphs.emplace_back();
        ApplyHeadingStyle(subtitle, request, kSubtitleLevel);
        subtitle.Align = pdf::Alignment::Center;
        subtitle.SpaceBefore = kSubtitleSpaceBefore;
        subtitle.SpaceAfter = kSubtitleSpaceAfter;
        subtitle.Inlines.emplace_back(HeadingRun(request, kSubtitleLevel, *chapter.Subtitle));
    }
    if (opening.HasPicture && (opening.Placement == 2 || (opening.Placement == 1 && !opening.HasSubtitle))) {
        AddChapterImage(book, section, *chapter.Image, opening.Placement);
    }
}

}  // namespace

void AddChapterOpener(PrintPdfBook& book, pdf::Section& section, const ExportChapter& chapter, std::size_t index) {
    AddOpening(book, section, chapter, index, exporting::GetChapterSinkFraction(book.Request));
}

void RenderActPage(PrintPdfBook& book, const ExportChapter& chapter, std::size_t index, bool isFirst) {
    pdf::Section& section = CreateStoryContentSection(book, isFirst, chapter.Title.value_or(""));
    AddOpening(book, section, chapter, index, kActPageSinkFraction);
    if (chapter.Content && chapter.Content->Ops && !chapter.Content->Ops->empty()) {
        AddDeltaToSection(book, section, *chapter.Content, TextRenderMode::Matter, false);
    }
}

}  // namespace orv::selfpublish::printpdf
