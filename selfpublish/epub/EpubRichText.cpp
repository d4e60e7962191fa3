// Walking a delta line by line into XHTML: the newline op of a line carries its block formatting.
#include "selfpublish/epub/EpubRichText.h"

#include <algorithm>

#include "export/delta/QuillDeltaNormalizer.h"
#include "export/layout/ImageLayout.h"
#include "export/layout/LinkTarget.h"
#include "selfpublish/epub/EpubHtmlText.h"

namespace orv::selfpublish::epub {
namespace {

using exporting::delta::QuillDelta;
using exporting::delta::QuillOp;

// XHTML knows h1 to h6 only; a higher level is written as the smallest heading.
std::string TagFor(const std::optional<std::int32_t>& header) {
    // A missing header and any value below 1 count as body text. DeltaToHtml compares the result
    // with "p" to decide on indents and the drop cap, so a heading gets neither. A header of 8
    // gives "h6".
    if (!header || *header < 1) return "p";
    return "h" + std::to_string(std::min(*header, 6));
}

// The text goes in as it is, so it must be escaped before the first call. Each call puts its tag
// around the result of the one before: a bold and italic run ends up with em outside and strong
// inside.
void Wrap(std::string& text, std::string_view tag) {
    text = "<" + std::string(tag) + ">" + text + "</" + std::string(tag) + ">";
}

}  // namespace

// Escaping comes first and the tags are added around the escaped text; the other way round would
// escape the tags themselves. An op without text, such as a picture, gives an empty string.
std::string EpubRichText::ConvertOpToHtml(const QuillOp& op) {
    const std::string* raw = op.Text();
    std::string text = HtmlEscape(raw ? std::string_view(*raw) : std::string_view());
    // A run of white space is returned bare, without format tags or a link, but its spacing still
    // reaches the line.
    if (IsBlank(text)) return text;
    if (op.Attributes) {
        const auto& a = *op.Attributes;
        if (a.Bold.value_or(false)) Wrap(text, "strong");
        if (a.Italic.value_or(false)) Wrap(text, "em");
        if (a.Underline.value_or(false)) Wrap(text, "u");
        if (a.Strike.value_or(false)) Wrap(text, "s");
    }
    // The link goes on last, so it encloses the format tags. The target is escaped as well,
    // because a quote or an ampersand in it would break the attribute.
    if (const auto target = exporting::layout::LinkTarget::TryGet(op)) {
        text = "<a href=\"" + HtmlEscape(*target) + "\">" + text + "</a>";
    }
    return text;
}

// Only a test: the caller has to record that the drop cap was given. A heading, a centred line or
// a blank line fails here without using it up, so a later paragraph can still take it.
bool EpubRichText::ShouldApplyDropCap(bool allowed, bool alreadyUsed, std::string_view tag, std::string_view alignment,
                                      std::string_view content) noexcept {
    return allowed && !alreadyUsed && tag == "p" && alignment == "left" && !IsBlank(content);
}

std::string EpubRichText::BuildInlineImageHtml(const QuillOp& op) const {
    if (!op.IsEmbed()) return {};
    // The embed check above must come first, since this line dereferences both Insert and Image.
    // The picture's own text is the key of the table and the value found is the resource name.
    const auto found = inlineImages_.find(*op.Insert->Image);
    if (found == inlineImages_.end()) return {};
    using exporting::layout::ImageLayout;
    const auto size =
        ImageLayout::InlineSizeName(ImageLayout::ParseInlineSize(op.Attributes ? op.Attributes->Size : std::nullopt));
    return "<div class=\"inline-image inline-image-" + std::string(size) + "\"><img src=\"" +
           HtmlEscape(found->second) + "\" alt=\"\" /></div>";
}

// Runs gather in pending until the newline op arrives, and that op's attributes decide the tag and
// classes of the whole line. Text left after the last newline becomes a plain paragraph.
std::string EpubRichText::DeltaToHtml(const QuillDelta& delta, DeltaHtmlForm form, bool& dropCapUsed) const {
    dropCapUsed = false;
    // The loop recognises a line end only as an op whose text is exactly one newline, so the delta
    // has to be split before it is walked.
    const QuillDelta split = exporting::delta::QuillDeltaNormalizer::SplitNewlines(delta);
    std::string out;
    std::string pending;
    // Reads pending by reference, so it has to be called before the line is cleared. It also sets
    // dropCapUsed, which makes later calls in the same delta return nothing.
    auto dropCapClass = [&](std::string_view tag, std::string_view alignment) -> std::string_view {
        if (!ShouldApplyDropCap(form.AllowDropCap, dropCapUsed, tag, alignment, pending)) return {};
        dropCapUsed = true;
        return " drop-cap";
    };
    if (split.Ops) {
        for (const QuillOp& op : *split.Ops) {
            if (op.IsEmbed()) {
                const std::string picture = form.ShowPictures ? BuildInlineImageHtml(op) : std::string();
                // A picture that is switched off or has no resource does not break the line:
                // pending is kept, and the text on both sides of it joins in one paragraph.
                if (picture.empty()) continue;
                // The line's own formatting comes later with its newline, so the text before the picture is
                // closed as a plain paragraph.
                if (!IsBlank(pending)) out += "<p class=\"body-text\">" + pending + "</p>";
                pending.clear();
                out += picture;
                continue;
            }
            const std::string* text = op.Text();
            if (!text) continue;
            if (*text != "\n") {
                pending += ConvertOpToHtml(op);
                continue;
            }
            // The newline that ends a picture's line arrives with pending already empty, so the
            // story form drops it here along with the real empty lines.
            if (!form.KeepEmptyLines && IsBlank(pending)) {
                pending.clear();
                continue;
            }
            const auto* attributes = op.Attributes ? &*op.Attributes : nullptr;
            const std::string tag = TagFor(attributes ? attributes->Header : std::nullopt);
            std::string classes = "body-text";
            // A line without an alignment counts as "left", which is what the drop cap test asks
            // for.
            std::string alignment = "left";
            if (attributes && attributes->Align) {
                alignment = *attributes->Align;
                classes += " " + alignment + "-align";
            }
            // Deeper levels share the last class, matching the eight indent values FrontMatterCss
            // fills in. An indent of 11 gives "indent-8".
            if (tag == "p" && attributes && attributes->Indent && *attributes->Indent > 0) {
                classes += " indent-" + std::to_string(std::min(*attributes->Indent, 8));
            }
            classes += dropCapClass(tag, alignment);
            // The classes are escaped because the alignment is text from the delta. The content is
            // not, since ConvertOpToHtml already escaped it.
            out += "<" + tag + " class=\"" + HtmlEscape(classes) + "\">" + pending + "</" + tag + ">";
            pending.clear();
        }
    }
    // A delta ending in a newline leaves nothing pending, so in the story form "a" and a newline
    // give one paragraph and not two.
    if (!form.KeepEmptyLines && IsBlank(pending)) return out;
    const std::string classes = "body-text" + std::string(dropCapClass("p", "left"));
    out += "<p class=\"" + classes + "\">" + pending + "</p>";
    return out;
}

// Type 0 uses the picture and type 1 the request's own text. Type 0 without a picture resource,
// type 1 without text and any other type end in the blank paragraph.
std::string EpubRichText::GetSceneBreak() const {
    if (request_.SceneBreakType == 0 && hasSceneBreakImage_) {
        return "<div class=\"scene-break\"><img src=\"scene_break.png\" alt=\"Scene break\" /></div>";
    }
    if (request_.SceneBreakType == 1 && request_.SceneBreakValue && !request_.SceneBreakValue->empty()) {
        return "<p class=\"body-text center-align\">" + HtmlEscape(*request_.SceneBreakValue) + "</p>";
    }
    // A numeric reference: XHTML has no named entity for the no-break space.
    return "<p>&#160;</p>";
}

std::string EpubRichText::ScenesToChapterHtml(const exporting::ExportChapter& chapter) const {
    std::string out;
    bool chapterHasDropCap = false;
    for (std::size_t j = 0; j < chapter.Scenes.size(); ++j) {
        // DeltaToHtml clears its flag on entry, so each scene gets a fresh one that is then merged
        // into the chapter's. Passing the chapter's flag directly would forget a drop cap from
        // scene 1 as soon as scene 2 began.
        bool gaveDropCap = false;
        out += DeltaToHtml(
            chapter.Scenes[j],
            {.KeepEmptyLines = false, .AllowDropCap = request_.UseDropCap && !chapterHasDropCap, .ShowPictures = true},
            gaveDropCap);
        chapterHasDropCap = chapterHasDropCap || gaveDropCap;
        // The break goes between scenes only: three scenes get two breaks, a single scene gets
        // none.
        if (j + 1 < chapter.Scenes.size()) out += GetSceneBreak();
    }
    return out;
}

}  // namespace orv::selfpublish::epub
