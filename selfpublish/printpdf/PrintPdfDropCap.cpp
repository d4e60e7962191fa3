// The drop cap: the first visible grapheme set large in a frame, and the text beside it laid out line by line.
#include "selfpublish/printpdf/PrintPdfDropCap.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/Utf8.h"
#include "export/delta/QuillDeltaNormalizer.h"
#include "selfpublish/docx/Ornaments.h"
#include "selfpublish/printpdf/PrintPdfRuns.h"
#include "selfpublish/printpdf/PrintPdfStory.h"
#include "selfpublish/printpdf/PrintPdfStyles.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportRequest;
using exporting::delta::QuillDelta;
using exporting::delta::QuillInsert;
using exporting::delta::QuillOp;

// Turns a delta into paragraphs set around one enlarged letter that spans three lines. The delta
// is split at newlines, the letter is found and measured, and the zone writer then takes each
// paragraph in turn while counting how many of the three lines are spent. Text that fits beside
// the frame is indented by the frame's width; what overflows goes on below at full width. The
// frame is hung on the first written paragraph last of all, because that paragraph does not exist
// until the text has been set.
constexpr int kZoneLines = 3;
constexpr double kDefaultCapHeightRatio = 0.66;
constexpr double kFrameExtraWidth = 4.25;

// Where the cap letter stands: the op, and the byte range of the grapheme cluster in its text.
struct CapSpot {
    std::size_t Op = 0;
    // One past the letter's last byte, so the rest of the op's text starts exactly here.
    std::size_t End = 0;
    std::string Letter;
};

// The first character that is not white space, taken as a whole grapheme cluster so that a surrogate pair, a
// letter with its combining accent or an emoji with its modifier stays one cap.
std::optional<CapSpot> FindCap(const std::vector<QuillOp>& ops) {
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const std::string* text = ops[k].Text();
        if (text == nullptr || IsLineEnd(*text)) continue;
        for (std::size_t i = 0; i < text->size();) {
            const std::size_t start = i;
            // DecodeNext moves i past the character it reads, so start still marks that
            // character's first byte. For two spaces followed by a two-byte É, start is 2 and End
            // becomes 4.
            if (base::utf8::IsWhiteSpace(base::utf8::DecodeNext(*text, i))) continue;
            std::string letter = docx::FirstGrapheme(std::string_view(*text).substr(start));
            return CapSpot{k, start + letter.size(), std::move(letter)};
        }
    }
    return std::nullopt;
}

// The op's attributes are carried over, so the text after the letter keeps its formatting.
QuillOp WithText(const QuillOp& op, std::string text) {
    QuillOp cut;
    cut.Insert = QuillInsert{std::move(text), std::nullopt};
    cut.Attributes = op.Attributes;
    return cut;
}

// Offsets found in this string are applied to the same runs by SplitOpsAtChar, so nothing may be
// inserted between the pieces, not even a space.
std::string JoinedText(const ZoneRuns& runs) {
    std::string text;
    for (const QuillOp& run : runs) {
        if (const std::string* t = run.Text()) text += *t;
    }
    return text;
}

// One export's view of the zone beside the frame while its paragraphs are written.
class DropCapZone {
public:
    // The request, section, fonts and geometry are held by reference and must outlive the zone.
    DropCapZone(const ExportRequest& request, pdf::Section& section, ZoneFonts& fonts, const DropCapGeometry& geometry)
        : request_(request), section_(section), fonts_(fonts), geometry_(geometry), leading_(StoryLeading(request)) {}

    int LinesUsed() const noexcept { return linesUsed_; }

    // Chooses how a paragraph is set from the lines still left and its alignment. After a one-line
    // paragraph remaining is 2; at 0 the paragraph is set clear of the letter. Outside headings,
    // any alignment but center and right, or none at all, goes to EmitJustified.
    void EmitParagraph(const ZoneRuns& runs, const std::optional<std::string>& align,
                       const std::optional<std::int32_t>& header) {
        const int remaining = kZoneLines - linesUsed_;
        if (remaining <= 0) {
            EmitBelowZone(runs, align, header);
        } else if (header || align == "center" || align == "right") {
            EmitMeasured(runs, align, header, remaining);
        } else {
            EmitJustified(runs, remaining);
        }
        // Cleared only after the paragraph is written, since Indent and ZoneParagraph read it to
        // keep the opening paragraph flush.
        isFirst_ = false;
    }

    // An empty line inside the zone still takes one of its lines; before any text it is nothing.
    void EmitEmptyLine() {
        if (isFirst_) return;
        pdf::Paragraph paragraph = GetStoryContentParagraph(request_);
        // Below the zone the empty line is still written, but without the left indent and without
        // being counted.
        if (linesUsed_ < kZoneLines) {
            paragraph.LeftIndent = geometry_.FrameWidth;
            ++linesUsed_;
        }
        section_.Paragraphs.push_back(std::move(paragraph));
    }

private:
    // The indent that measuring takes off the first line. It has to agree with the one the
    // paragraph is drawn with, or the breaks would be found for the wrong width.
    double Indent() const { return request_.IndentParagraphs && !isFirst_ ? leading_ : 0; }

    pdf::Paragraph ZoneParagraph() const {
        pdf::Paragraph paragraph = GetStoryContentParagraph(request_);
        if (isFirst_) paragraph.FirstLineIndent = 0;
        paragraph.LeftIndent = geometry_.FrameWidth;
        return paragraph;
    }

    // The text that did not fit beside the letter continues at the full width, on the same grid.
    pdf::Paragraph ContinuationParagraph() const {
        // Starts from a bare paragraph rather than the story one, because this is the middle of a
        // paragraph and must not look like the start of a new one.
        pdf::Paragraph paragraph;
        paragraph.Spacing = {pdf::LineSpacingRule::Exact, leading_};
        paragraph.SpaceBefore = 0;
        return paragraph;
    }

    void EmitBelowZone(const ZoneRuns& runs, const std::optional<std::string>& align,
                       const std::optional<std::int32_t>& header) {
        pdf::Paragraph paragraph;
        if (header) {
            ApplyHeadingStyle(paragraph, request_, *header);
        } else {
            paragraph = GetStoryContentParagraph(request_);
        }
        AppendOpsToParagraph(paragraph, runs, true, !header);
        paragraph.Align = DeltaAlignmentToParagraphAlignment(align, !header);
        section_.Paragraphs.push_back(std::move(paragraph));
    }

    // Centred, right-aligned and heading lines cannot be justified by hand: they are measured and cut where the
    // zone ends. A heading inside the zone is set in body type.
    void EmitMeasured(const ZoneRuns& runs, const std::optional<std::string>& align,
                      const std::optional<std::int32_t>& header, int remaining) {
        const std::string text = JoinedText(runs);
        const double indent = Indent();
        const pdf::Alignment alignment = DeltaAlignmentToParagraphAlignment(align, !header);
        // With 2 lines remaining, a text of two lines stays whole, while one of four puts two
        // beside the letter and two below it.
        const int lines = MeasureLinesAtWidth(text, geometry_.ZoneWidth, indent, fonts_);
        pdf::Paragraph head = ZoneParagraph();
        head.Align = alignment;
        if (lines <= remaining) {
            AppendOpsToParagraph(head, runs, true, false);
            section_.Paragraphs.push_back(std::move(head));
            linesUsed_ += lines;
            return;
        }
        const std::size_t split = FindSplitPointAfterLines(text, remaining, geometry_.ZoneWidth, indent, fonts_);
        const auto [before, after] = SplitOpsAtChar(runs, split);
        // The tail is the same paragraph going on, so no gap may open between the two.
        head.SpaceAfter = 0;
        AppendOpsToParagraph(head, before, true, false);
        section_.Paragraphs.push_back(std::move(head));
        pdf::Paragraph tail = ContinuationParagraph();
        tail.Align = alignment;
        AppendOpsToParagraph(tail, after, true, true);
        section_.Paragraphs.push_back(std::move(tail));
        linesUsed_ = kZoneLines;
    }

    void EmitJustified(const ZoneRuns& runs, int remaining) {
        const double indent = Indent();
        const ZoneMeasurer measurer(fonts_);
        const ZoneBreak broken = BreakZoneLines(runs, remaining, geometry_.ZoneWidth, indent, measurer);
        pdf::Paragraph paragraph = ZoneParagraph();
        // Each line is brought to its own target width, and a line without a target has to stay
        // ragged, so the paragraph itself is only left-aligned.
        paragraph.Align = pdf::Alignment::Left;
        paragraph.SpaceAfter = 0;
        for (std::size_t k = 0; k < broken.Lines.size(); ++k) {
            // The measured breaks are fixed as newlines within one paragraph, so the indent and
            // the spacing apply once and not to every line.
            if (k > 0) paragraph.Inlines.emplace_back(pdf::TextRun{"\n"});
            // A paragraph's last line stays ragged, but when text is left over, the last zone line
            // is not the paragraph's end and is stretched too. With a zone of 300 and an indent of
            // 15, the first target is 285 and the later ones 300.
            const bool justified = k + 1 < broken.Lines.size() || !broken.Rest.empty();
            std::optional<double> target;
            if (justified) target = k == 0 ? geometry_.ZoneWidth - indent : geometry_.ZoneWidth;
            AppendZoneLine(paragraph, broken.Lines[k], target, measurer, request_);
        }
        section_.Paragraphs.push_back(std::move(paragraph));
        if (broken.Rest.empty()) {
            linesUsed_ += static_cast<int>(broken.Lines.size());
            return;
        }
        pdf::Paragraph rest = ContinuationParagraph();
        rest.Align = pdf::Alignment::Justify;
        AppendOpsToParagraph(rest, broken.Rest, true, true);
        section_.Paragraphs.push_back(std::move(rest));
        // Leftover text means the zone is full, and this brings the count to exactly kZoneLines.
        linesUsed_ += remaining;
    }

    const ExportRequest& request_;
    pdf::Section& section_;
    ZoneFonts& fonts_;
    const DropCapGeometry& geometry_;
    const double leading_;
    int linesUsed_ = 0;
    bool isFirst_ = true;
};

// The letter is set at an exact pitch from the frame's top left corner, so its baseline follows
// from the geometry and not from the font's natural line height.
pdf::TextFrame CapFrame(const ExportRequest& request, const DropCapGeometry& geometry, const std::string& letter) {
    pdf::Paragraph paragraph{{pdf::TextRun{letter}}};
    paragraph.FontFamily = request.FontFamily;
    paragraph.FontSize = geometry.CapSize;
    paragraph.Spacing = {pdf::LineSpacingRule::Exact, geometry.LineSpacing};
    paragraph.SpaceBefore = 0;
    paragraph.Align = pdf::Alignment::Left;
    pdf::TextFrame frame;
    frame.Anchor = pdf::FrameAnchor::Paragraph;
    frame.Left = 0;
    frame.Top = 0;
    frame.Width = geometry.FrameWidth;
    frame.Height = geometry.FrameHeight;
    frame.Paragraphs.push_back(std::move(paragraph));
    return frame;
}

}  // namespace

DropCapGeometry MeasureDropCap(const ExportRequest& request, const pdf::PageSetup& setup, std::string_view cap,
                               ZoneFonts& fonts) {
    const double s = request.FontSize;
    const double leading = StoryLeading(request);
    const pdf::FaceMetrics metrics = fonts.BodyMetrics();
    double c = metrics.UnitsPerEm > 0 ? metrics.CapHeight / metrics.UnitsPerEm : 0;
    // Negated so that a NaN falls back as well; CapSize divides by c.
    if (!(c > 0)) c = kDefaultCapHeightRatio;
    const double d = metrics.UnitsPerEm > 0 ? std::abs(metrics.Descent) / metrics.UnitsPerEm : 0;

    DropCapGeometry geometry;
    // The capital's height, c * CapSize, becomes two leadings plus one body capital. A size of 11,
    // a leading of 15 and c at 0.66 give 37.26 points of height and a CapSize of about 56.5.
    geometry.CapSize = (2 * leading + c * s) / c;
    // Taking a baseline to lie at 1 - d of its line's pitch, the third body baseline is at (3 - d)
    // * leading, and this pitch puts the letter's baseline at the same depth. With a leading of 15
    // and d at 0.25 both are 41.25, and LineSpacing is 55.
    geometry.LineSpacing = leading * (kZoneLines - d) / (1 - d);
    // The large letter's descent can reach below its pitch: 41.25 + 0.25 * 56.5 is about 55.4
    // against 55, so the larger value is the height.
    geometry.FrameHeight = std::max(geometry.LineSpacing, (1 - d) * geometry.LineSpacing + d * geometry.CapSize);
    geometry.FrameWidth = fonts.WidthAt(cap, geometry.CapSize) + kFrameExtraWidth;
    geometry.ZoneWidth = setup.TextWidth() - geometry.FrameWidth;
    return geometry;
}

int AddDeltaWithDropCap(PrintPdfBook& book, pdf::Section& section, const QuillDelta& delta) {
    MeasuredZoneFonts fonts(book.Request);
    return AddDeltaWithDropCap(book, section, delta, fonts);
}

int AddDeltaWithDropCap(PrintPdfBook& book, pdf::Section& section, const QuillDelta& delta, ZoneFonts& fonts) {
    const QuillDelta split = exporting::delta::QuillDeltaNormalizer::SplitNewlines(delta);
    const std::vector<QuillOp> none;
    // ops refers into split, which must stay alive and unchanged until the last run is written; an
    // absent list reads as an empty one.
    const std::vector<QuillOp>& ops = split.Ops ? *split.Ops : none;
    const std::optional<CapSpot> cap = FindCap(ops);
    if (!cap) {
        // With no visible character there is no letter to set, so the delta becomes plain story
        // text and no zone lines are reported as unfilled.
        AddDeltaToSection(book, section, split, TextRenderMode::Story, false);
        return 0;
    }

    const ExportRequest& request = book.Request;
    const DropCapGeometry geometry = MeasureDropCap(request, section.Setup, cap->Letter, fonts);
    // An index, because the section may already hold paragraphs and because a reference would not
    // survive the vector's growth.
    const std::size_t firstParagraph = section.Paragraphs.size();
    DropCapZone zone(request, section, fonts, geometry);

    ZoneRuns pending;
    std::optional<std::string> align;
    std::optional<std::int32_t> header;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const QuillOp& op = ops[k];
        const std::string* text = op.Text();
        if (text == nullptr) continue;
        if (!IsLineEnd(*text)) {
            // The letter is cut from the op it was found in; the blank ops before it would only print spaces.
            if (k == cap->Op) {
                // An op reading "Once" leaves "nce" to be set, while one holding just "O" leaves
                // nothing and queues no empty run.
                if (cap->End < text->size()) pending.push_back(WithText(op, text->substr(cap->End)));
            } else if (k > cap->Op) {
                pending.push_back(op);
            }
            continue;
        }
        // The newline op carries the alignment and heading level of the line it ends, so they are
        // known only after the line's runs have been gathered.
        if (op.Attributes && op.Attributes->Align) align = op.Attributes->Align;
        if (op.Attributes && op.Attributes->Header) header = op.Attributes->Header;
        if (!pending.empty()) {
            zone.EmitParagraph(pending, align, header);
        } else {
            zone.EmitEmptyLine();
        }
        pending.clear();
        align.reset();
        header.reset();
    }
    // A delta that does not end in a newline would lose its last paragraph without this.
    if (!pending.empty()) zone.EmitParagraph(pending, align, header);

    // A letter with no text after it still needs a line to stand beside; that line is one of the zone's.
    int linesUsed = zone.LinesUsed();
    if (section.Paragraphs.size() == firstParagraph) {
        pdf::Paragraph carrier = GetStoryContentParagraph(request);
        carrier.FirstLineIndent = 0;
        carrier.LeftIndent = geometry.FrameWidth;
        section.Paragraphs.push_back(std::move(carrier));
        linesUsed = 1;
    }
    section.Paragraphs[firstParagraph].Frames.push_back(CapFrame(request, geometry, cap->Letter));
    return std::max(0, kZoneLines - linesUsed);
}

}  // namespace orv::selfpublish::printpdf
