// Paragraph kinds and runs of the print-ready PDF: leading, indents, alignment, links and soft hyphens.
#include "selfpublish/printpdf/PrintPdfRuns.h"

#include <algorithm>

#include "base/Utf8.h"
#include "export/hyphenation/Hyphenator.h"
#include "export/layout/LinkTarget.h"

namespace orv::selfpublish::printpdf {

using exporting::ExportRequest;
using exporting::delta::QuillOp;

namespace {

// Builds the paragraphs and text runs of the book from the request's type settings and from Quill
// ops. The two paragraph makers set leading and indent; AppendOpsToParagraph then fills a
// paragraph, passing each op through ConvertOpToFormattedText and telling it which op holds the
// last visible text. Sizes and indents derive from the body size and line height, and the shared
// hyphenator is the one object used across calls.
constexpr double kMinimumFinePrintSize = 8;
constexpr double kFinePrintLeadingFactor = 1.2;

pdf::LineSpacing Exactly(double pitch) {
    return {pdf::LineSpacingRule::Exact, pitch};
}

}  // namespace

double StoryLeading(const ExportRequest& request) {
    return request.FontSize * static_cast<double>(request.LineHeight);
}

double FinePrintSize(const ExportRequest& request) {
    return std::max(kMinimumFinePrintSize, request.FontSize - 2);
}

pdf::Paragraph GetStoryContentParagraph(const ExportRequest& request) {
    pdf::Paragraph paragraph;
    const double leading = StoryLeading(request);
    paragraph.Spacing = Exactly(leading);
    if (request.IndentParagraphs) paragraph.FirstLineIndent = leading;
    return paragraph;
}

// Fine print replaces the leading before the indent is worked out: body type of 11 gives a size of
// 9, a leading of 10.8 and, at indent level 2, an indent of 21.6.
pdf::Paragraph GetDesignedPageParagraph(const ExportRequest& request, TextRenderMode mode, int indentLevel,
                                        bool isHeading) {
    pdf::Paragraph paragraph;
    double leading = StoryLeading(request);
    if (mode == TextRenderMode::FinePrint) {
        const double size = FinePrintSize(request);
        paragraph.FontSize = size;
        leading = size * kFinePrintLeadingFactor;
    }
    // A heading keeps the default spacing, so its larger type is not held to the body's exact
    // leading.
    if (!isHeading) paragraph.Spacing = Exactly(leading);
    if (indentLevel > 0) paragraph.FirstLineIndent = indentLevel * leading;
    return paragraph;
}

// An absent alignment equals none of these words, so it takes the default, as does an unknown
// word.
pdf::Alignment DeltaAlignmentToParagraphAlignment(const std::optional<std::string>& align, bool justifyByDefault) {
    if (align == "center") return pdf::Alignment::Center;
    if (align == "right") return pdf::Alignment::Right;
    if (align == "justify") return pdf::Alignment::Justify;
    return justifyByDefault ? pdf::Alignment::Justify : pdf::Alignment::Left;
}

std::optional<pdf::TextRun> ConvertOpToFormattedText(const QuillOp& op, bool trimLeadingTabs, bool hyphenate,
                                                     bool isLastRun) {
    const std::string* source = op.Text();
    if (source == nullptr || source->empty()) return std::nullopt;
    std::string_view text = *source;
    if (trimLeadingTabs) {
        const auto start = text.find_first_not_of('\t');
        if (start == std::string_view::npos) return std::nullopt;
        // Only tabs at the start of the op go; those further in stay. The view is narrowed without
        // touching the op's own text.
        text.remove_prefix(start);
    }
    pdf::TextRun run{hyphenate ? exporting::hyphenation::Hyphenator::Shared().HyphenateText(text, isLastRun)
                               : std::string(text)};
    if (const auto target = exporting::layout::LinkTarget::TryGet(op)) {
        run.Link = pdf::Link{pdf::LinkKind::Uri, *target};
    }
    if (op.Attributes) {
        run.Bold = op.Attributes->Bold.value_or(false);
        run.Italic = op.Attributes->Italic.value_or(false);
        run.Underline = op.Attributes->Underline.value_or(false);
    }
    return run;
}

void AppendOpsToParagraph(pdf::Paragraph& paragraph, const std::vector<QuillOp>& ops, bool trimLeadingTabs,
                          bool hyphenate) {
    // Searched from the back, so that a closing op of mere spaces does not count as the last run.
    const auto last = std::find_if(ops.rbegin(), ops.rend(), [](const QuillOp& op) {
        return op.Text() != nullptr && !base::utf8::IsBlank(*op.Text());
    });
    // Compared by address, so a second op with the same text is not mistaken for it; null matches
    // no op when all are blank.
    const QuillOp* lastRun = last == ops.rend() ? nullptr : &*last;
    for (const QuillOp& op : ops) {
        if (auto run = ConvertOpToFormattedText(op, trimLeadingTabs, hyphenate, &op == lastRun)) {
            paragraph.Inlines.emplace_back(std::move(*run));
        }
    }
}

bool IsLineEnd(const std::string& text) {
    // The empty text needs its own test, because the search finds no other character in it either.
    return !text.empty() && text.find_first_not_of('\n') == std::string::npos;
}

}  // namespace orv::selfpublish::printpdf
