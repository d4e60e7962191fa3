// One delta as body paragraphs, in the mode of the section it belongs to.
#include "selfpublish/docx/StoryContent.h"

#include <algorithm>

#include "export/delta/QuillDeltaNormalizer.h"
#include "export/layout/ImageLayout.h"
#include "export/layout/LinkTarget.h"
#include "export/xml/XmlWriter.h"
#include "selfpublish/docx/BookNavigation.h"
#include "selfpublish/docx/BookPictures.h"
#include "selfpublish/docx/BookSections.h"
#include "selfpublish/docx/BookStyles.h"
#include "selfpublish/docx/Ornaments.h"

namespace orv::selfpublish::docx {
namespace {

using exporting::delta::QuillOp;

// Turns a delta into paragraphs of the body. The delta is first split so that newlines stand in
// ops of their own: text ops add runs to a current paragraph, and a newline op supplies its
// alignment, heading or indent and ends it. Pictures get a paragraph to themselves. The mode
// decides how tabs, blank lines, strike-through and indents are treated, while links and pictures
// already used are kept in the book's state. For inline formatting, a missing attribute counts as
// off, and strike-through is taken over just when the caller asks for it.
RunProperties InlineFormatting(const QuillOp& op, bool strike) {
    RunProperties run;
    if (!op.Attributes) return run;
    run.Bold = op.Attributes->Bold.value_or(false);
    run.Italic = op.Attributes->Italic.value_or(false);
    run.Underline = op.Attributes->Underline.value_or(false);
    run.Strike = strike && op.Attributes->Strike.value_or(false);
    return run;
}

std::vector<std::string> WrapInHyperlink(Book& book, const QuillOp& op, std::vector<std::string> runs) {
    const auto target = exporting::layout::LinkTarget::TryGet(op);
    // An op without a link target gets its runs back unchanged.
    if (!target) return runs;
    // A target used several times shares one relationship, looked up by its text.
    auto found = book.State.Hyperlinks.find(*target);
    if (found == book.State.Hyperlinks.end()) {
        const std::string id = book.Package.RelateExternal(exporting::docx::DocxPackage::MainPart,
                                                           exporting::docx::relationship_type::Hyperlink, *target);
        found = book.State.Hyperlinks.emplace(*target, id).first;
    }
    exporting::xml::XmlWriter xml;
    xml.Start("w:hyperlink").Attr("r:id", found->second);
    // The op's runs go inside a single hyperlink element, so text with line breaks in it stays one
    // link.
    for (const auto& run : runs) xml.Raw(run);
    xml.End();
    return {xml.Take()};
}

// Gives nothing when the request has no inline pictures or doesn't hold this one; the caller then
// skips the op. It reads the op's image unchecked, so it is meant for embeds.
std::optional<Paragraph> BuildInlineImageParagraph(Book& book, const QuillOp& op) {
    const ExportRequest& request = book.Request();
    if (!request.InlineImages) return std::nullopt;
    const auto entry = request.InlineImages->find(*op.Insert->Image);
    if (entry == request.InlineImages->end()) return std::nullopt;
    const std::string& dataUri = entry->second;

    const std::string id = GetOrAddPicturePart(book, dataUri, "inline picture", book.State.InlinePictures);
    const std::int32_t size = exporting::layout::ImageLayout::ParseInlineSize(
        op.Attributes ? op.Attributes->Size : std::optional<std::string>());
    const double line = request.FontSize * request.LineHeight;
    const auto [width, height] = exporting::layout::ImageLayout::FitInline(dataUri, size, request, line);

    Paragraph paragraph;
    // Half a line in twips is the line in points times 20, halved, hence times 10: an 18-point
    // line gives 180 above and below.
    const auto halfLine = static_cast<std::int32_t>(RoundEven(line * 10));
    paragraph.Properties.Spacing = ParagraphSpacing{halfLine, halfLine, std::nullopt, std::nullopt};
    paragraph.Properties.Indentation = ParagraphIndentation{0, std::nullopt, 0, 0};
    paragraph.Properties.Justification = "center";
    // The fitted size is in points, and 12700 EMU make a point, so a width of 200 becomes 2540000.
    paragraph.Children.push_back(
        DrawingRun(BuildPictureDrawing(book, id, static_cast<std::int64_t>(width * 12700),
                                       static_cast<std::int64_t>(height * 12700), "Chapter Image")));
    return paragraph;
}

Paragraph NewParagraph(const std::string& styleId, bool pageBreakBefore) {
    Paragraph paragraph;
    paragraph.Properties.Style = styleId;
    paragraph.Properties.PageBreakBefore = pageBreakBefore;
    return paragraph;
}

// Tells the ops that end a paragraph from those that add text to it.
bool OnlyNewlines(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n'; });
}

}  // namespace

// Tabs inside the text stay: "\tone\ttwo\t" becomes "one\ttwo". Text made of tabs alone becomes
// empty.
std::string TrimTabs(std::string_view text) {
    const auto start = text.find_first_not_of('\t');
    if (start == std::string_view::npos) return {};
    const auto end = text.find_last_not_of('\t');
    return std::string(text.substr(start, end - start + 1));
}

// WordprocessingML calls justified text "both". A missing or other value, "left" included, falls
// to the section's default.
std::string DeltaAlignmentToJustification(const std::optional<std::string>& align, bool justifyByDefault) {
    if (align == "center") return "center";
    if (align == "right") return "right";
    if (align == "justify") return "both";
    return justifyByDefault ? "both" : "left";
}

// Keeps strike-through and puts the whole text in one run, unlike ConvertOpToRuns.
std::optional<std::string> ConvertOpToRun(const QuillOp& op, bool trimTabs) {
    const std::string* text = op.Text();
    if (text == nullptr) return std::nullopt;
    const std::string value = trimTabs ? TrimTabs(*text) : *text;
    return TextRun(value, InlineFormatting(op, true), true);
}

// Newlines become line breaks and empty pieces make no run: "a\n\nb" gives a run, two breaks and a
// run. Strike-through is left out.
std::vector<std::string> ConvertOpToRuns(const QuillOp& op, bool trimTabs) {
    std::vector<std::string> runs;
    const std::string* text = op.Text();
    if (text == nullptr) return runs;
    const RunProperties formatting = InlineFormatting(op, false);
    std::string_view rest = *text;
    while (true) {
        const auto newline = rest.find('\n');
        // When no newline is left, the position is npos and the piece is all of the remaining
        // text, after which the loop ends.
        const std::string piece(rest.substr(0, newline));
        const std::string value = trimTabs ? TrimTabs(piece) : piece;
        if (!value.empty()) runs.push_back(TextRun(value, formatting, true));
        if (newline == std::string_view::npos) break;
        runs.push_back(MarkRun("w:br"));
        rest = rest.substr(newline + 1);
    }
    return runs;
}

void AddSectionContent(Book& book, const exporting::delta::QuillDelta& delta, const std::string& styleId,
                       bool pageBreakBefore, TextRenderMode mode, bool allowDropCap,
                       const std::optional<std::string>& bookmark) {
    const ExportRequest& request = book.Request();
    const bool story = mode == TextRenderMode::Story;
    const bool justifyByDefault = mode != TextRenderMode::FinePrint;
    // Used further down to turn an indent level into a width.
    const std::int64_t pitch =
        mode == TextRenderMode::FinePrint ? FinePrintLeadingTwips(request) : GetLeadingTwips(request);
    const bool wantsBookmark = !IsBlank(bookmark);
    bool dropCapDone = false;
    bool bookmarkDone = false;
    // The page break belongs to the opening paragraph; the ones made later are created without it.
    Paragraph current = NewParagraph(styleId, pageBreakBefore);

    // Sets the bookmark at most once per call, and not at all for a missing or blank name.
    auto placeBookmark = [&](Paragraph& paragraph) {
        if (bookmarkDone || !wantsBookmark) return;
        AddBookmark(*bookmark, paragraph);
        bookmarkDone = true;
    };

    const auto split = exporting::delta::QuillDeltaNormalizer::SplitNewlines(delta);
    if (split.Ops) {
        for (const auto& op : *split.Ops) {
            if (op.IsEmbed()) {
                auto picture = BuildInlineImageParagraph(book, op);
                if (!picture) continue;
                // Text gathered so far is appended before the picture to keep the reading order.
                // No newline op has ended it, so it gets the default alignment.
                if (current.HasContent()) {
                    current.Properties.Justification = DeltaAlignmentToJustification(std::nullopt, justifyByDefault);
                    book.Content.Append(std::move(current));
                } else if (current.Properties.PageBreakBefore) {
                    // The unused opening paragraph is about to be dropped, so its page break moves
                    // to the picture; otherwise the section would run on from the page before.
                    picture->Properties.PageBreakBefore = true;
                }
                placeBookmark(*picture);
                book.Content.Append(std::move(*picture));
                current = NewParagraph(styleId, false);
                continue;
            }
            const std::string* text = op.Text();
            if (text == nullptr) continue;
            if (OnlyNewlines(*text)) {
                const auto& attributes = op.Attributes;
                if (attributes && attributes->Header) {
                    // Heading level 2 selects the style "Header2" in place of the section's own.
                    current.Properties.Style = "Header" + std::to_string(*attributes->Header);
                } else if (!story && attributes && attributes->Indent.value_or(0) > 0) {
                    auto& indentation = current.Properties.Indentation;
                    if (!indentation) indentation = ParagraphIndentation{};
                    // Level 2 at a pitch of 360 indents the first line by 720 twips. The product
                    // is 64-bit and limited to 31680 twips, 22 inches, before it is narrowed to 32
                    // bits.
                    indentation->FirstLine =
                        static_cast<std::int32_t>(std::clamp<std::int64_t>(*attributes->Indent * pitch, 0, 31680));
                }
                // In story text blank lines disappear; in the other modes they are kept as empty
                // paragraphs.
                if (!story || current.HasContent()) {
                    current.Properties.Justification =
                        DeltaAlignmentToJustification(attributes ? attributes->Align : std::nullopt, justifyByDefault);
                    placeBookmark(current);
                    book.Content.Append(std::move(current));
                }
                // A fresh paragraph also sheds the heading style that a skipped blank line may
                // have set.
                current = NewParagraph(styleId, false);
                continue;
            }
            // The first text op of the scene becomes the cap and the start of the paragraph; it
            // bypasses the run and link steps below.
            if (allowDropCap && story && !dropCapDone && request.UseDropCap) {
                AddDropCap(book, current, op);
                dropCapDone = true;
                continue;
            }
            std::vector<std::string> runs;
            // Story text loses the tabs at its ends and stays one run; the other modes keep tabs
            // and turn newlines into breaks.
            if (story) {
                if (auto run = ConvertOpToRun(op, true)) runs.push_back(std::move(*run));
            } else {
                runs = ConvertOpToRuns(op, false);
            }
            if (runs.empty()) continue;
            for (auto& element : WrapInHyperlink(book, op, std::move(runs)))
                current.Children.push_back(std::move(element));
        }
    }
    // Covers text after the last newline op, which would otherwise be lost. With no newline op to
    // give an alignment, the default applies.
    if (current.HasContent()) {
        placeBookmark(current);
        current.Properties.Justification = DeltaAlignmentToJustification(std::nullopt, justifyByDefault);
        book.Content.Append(std::move(current));
    }
}

}  // namespace orv::selfpublish::docx
