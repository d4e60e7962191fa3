// Deltas as paragraphs of the print-ready PDF: the line walk, inline pictures, scene breaks and the hand-over of a
// chapter's first scene to the drop cap.
#include "selfpublish/printpdf/PrintPdfStory.h"

#include <algorithm>
#include <vector>

#include "base/Utf8.h"
#include "export/delta/QuillDeltaNormalizer.h"
#include "export/layout/ImageLayout.h"
#include "export/layout/PictureData.h"
#include "selfpublish/printpdf/PrintPdfDropCap.h"
#include "selfpublish/printpdf/PrintPdfPictures.h"
#include "selfpublish/printpdf/PrintPdfRuns.h"
#include "selfpublish/printpdf/PrintPdfStyles.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportRequest;
using exporting::delta::QuillDelta;
using exporting::delta::QuillOp;

constexpr std::int32_t kSceneBreakPicture = 0;
constexpr std::int32_t kSceneBreakText = 1;
constexpr double kSceneBreakPictureScale = 0.7;

struct LineWalk {
    PrintPdfBook& Book;
    pdf::Section& Section;
    TextRenderMode Mode;
    std::vector<QuillOp> Pending;
    std::optional<std::string> Align;

    bool Story() const { return Mode == TextRenderMode::Story; }

    pdf::Paragraph NewParagraph(int indentLevel, bool isHeading) const {
        return Story() ? GetStoryContentParagraph(Book.Request)
                       : GetDesignedPageParagraph(Book.Request, Mode, indentLevel, isHeading);
    }

    // Runs left without a line end (before a picture, or at the end of the delta) still make a paragraph.
    void Flush() {
        if (Pending.empty()) return;
        const bool justifyByDefault = Mode != TextRenderMode::FinePrint;
        pdf::Paragraph paragraph = NewParagraph(0, false);
        AppendOpsToParagraph(paragraph, Pending, Story(), justifyByDefault);
        if (!paragraph.Inlines.empty()) {
            paragraph.Align = DeltaAlignmentToParagraphAlignment(Align, justifyByDefault);
            Section.Paragraphs.push_back(std::move(paragraph));
        }
        Pending.clear();
    }

    void EndLine(const QuillOp& op) {
        const auto& attributes = op.Attributes;
        if (attributes && attributes->Align) Align = attributes->Align;
        const std::optional<std::int32_t> header = attributes ? attributes->Header : std::nullopt;
        const int indentLevel = header ? 0 : (attributes ? attributes->Indent.value_or(0) : 0);
        const bool justifyByDefault = Mode != TextRenderMode::FinePrint && !header;

        pdf::Paragraph paragraph = NewParagraph(indentLevel, header.has_value());
        if (header) ApplyHeadingStyle(paragraph, Book.Request, *header);
        AppendOpsToParagraph(paragraph, Pending, Story(), justifyByDefault);
        Pending.clear();
        const bool empty = paragraph.Inlines.empty();
        // Empty story lines are dropped; on designed pages an empty paragraph keeps the blank line, the engine
        // giving it one line of its size.
        if (!(Story() && empty)) {
            paragraph.Align = DeltaAlignmentToParagraphAlignment(Align, justifyByDefault);
            Section.Paragraphs.push_back(std::move(paragraph));
        }
        Align.reset();
    }

    void Walk(const std::vector<QuillOp>& ops) {
        for (const QuillOp& op : ops) {
            if (op.IsEmbed()) {
                Flush();
                AddInlineImage(Book, Section, op, 0);
                Align.reset();
                continue;
            }
            const std::string* text = op.Text();
            if (text == nullptr) continue;
            if (IsLineEnd(*text)) {
                EndLine(op);
            } else {
                Pending.push_back(op);
            }
        }
        Flush();
    }
};

bool HasVisibleText(const std::vector<QuillOp>& ops) {
    return std::any_of(ops.begin(), ops.end(),
                       [](const QuillOp& op) { return op.Text() != nullptr && !base::utf8::IsBlank(*op.Text()); });
}

// A picture splits the first scene: the cap goes to the text before it, or to the text after it when none does.
void AddFirstSceneWithDropCap(PrintPdfBook& book, pdf::Section& section, const QuillDelta& delta) {
    const std::vector<QuillOp>& ops = *delta.Ops;
    const auto picture = std::find_if(ops.begin(), ops.end(), [](const QuillOp& op) { return op.IsEmbed(); });
    if (picture == ops.end()) {
        // The cap hangs three lines deep whatever the text beside it fills: what follows the scene (a break, the
        // next scene) starts below it instead of under it.
        const int unfilled = AddDeltaWithDropCap(book, section, delta);
        if (unfilled > 0) {
            pdf::Paragraph clearance;
            clearance.Spacing = {pdf::LineSpacingRule::Exact, unfilled * StoryLeading(book.Request)};
            section.Paragraphs.push_back(std::move(clearance));
        }
        return;
    }
    const QuillDelta before{std::vector<QuillOp>(ops.begin(), picture)};
    const QuillDelta after{std::vector<QuillOp>(picture + 1, ops.end())};
    if (HasVisibleText(*before.Ops)) {
        const int unfilled = AddDeltaWithDropCap(book, section, before);
        AddInlineImage(book, section, *picture, unfilled);
        AddDeltaToSection(book, section, after, TextRenderMode::Story, false);
    } else {
        AddInlineImage(book, section, *picture, 0);
        AddDeltaToSection(book, section, after, TextRenderMode::Story, true);
    }
}

}  // namespace

void AddDeltaToSection(PrintPdfBook& book, pdf::Section& section, const QuillDelta& delta, TextRenderMode mode,
                       bool isFirstScene) {
    const QuillDelta split = exporting::delta::QuillDeltaNormalizer::SplitNewlines(delta);
    if (!split.Ops) return;
    if (mode == TextRenderMode::Story && isFirstScene && book.Request.UseDropCap) {
        AddFirstSceneWithDropCap(book, section, split);
        return;
    }
    LineWalk{book, section, mode, {}, std::nullopt}.Walk(*split.Ops);
}

void AddSceneBreak(PrintPdfBook& book, pdf::Section& section) {
    const ExportRequest& request = book.Request;
    const double leading = StoryLeading(request);
    pdf::Paragraph paragraph;
    paragraph.Align = pdf::Alignment::Center;
    paragraph.Spacing = {pdf::LineSpacingRule::Exact, leading};
    paragraph.SpaceBefore = leading / 3;
    paragraph.SpaceAfter = leading / 4;
    if (request.SceneBreakType == kSceneBreakPicture && book.SceneBreakImage) {
        const auto picture = exporting::layout::PictureData::FromBytes(*book.SceneBreakImage);
        const double height = request.FontSize * kSceneBreakPictureScale * static_cast<double>(request.LineHeight);
        const double width = height * picture.Width / picture.Height;
        paragraph.Inlines.emplace_back(pdf::InlinePicture{book.SceneBreakImage, width, height});
    } else if (request.SceneBreakType == kSceneBreakText && request.SceneBreakValue &&
               !request.SceneBreakValue->empty()) {
        paragraph.Inlines.emplace_back(pdf::TextRun{*request.SceneBreakValue});
    }
    // A blank break is the empty paragraph itself: the engine gives it one line at the break's pitch.
    section.Paragraphs.push_back(std::move(paragraph));
}

void AddInlineImage(PrintPdfBook& book, pdf::Section& section, const QuillOp& op, int extraLines) {
    const ExportRequest& request = book.Request;
    if (!request.InlineImages || !op.IsEmbed()) return;
    const auto entry = request.InlineImages->find(*op.Insert->Image);
    if (entry == request.InlineImages->end()) return;
    const std::string& dataUri = entry->second;

    // Read first, so that a damaged picture is reported by name before anything measures it.
    PictureBytes bytes = PictureFor(book, dataUri, "inline picture");
    const double leading = StoryLeading(request);
    const std::int32_t size =
        exporting::layout::ImageLayout::ParseInlineSize(op.Attributes ? op.Attributes->Size : std::nullopt);
    const auto [width, height] = exporting::layout::ImageLayout::FitInline(dataUri, size, request, leading);

    pdf::Paragraph paragraph;
    paragraph.Align = pdf::Alignment::Center;
    paragraph.SpaceBefore = extraLines * leading + leading / 2;
    paragraph.SpaceAfter = leading / 2;
    paragraph.Inlines.emplace_back(pdf::InlinePicture{std::move(bytes), width, height});
    section.Paragraphs.push_back(std::move(paragraph));
}

}  // namespace orv::selfpublish::printpdf
