// Typographic punctuation for imported text.
#include "export/delta/SmartTypography.h"

#include <utility>
#include <vector>

#include "export/delta/Utf8Text.h"

namespace orv::exporting::delta {
namespace {

// Replaces straight quotes, double hyphens and triple full stops in a delta's texts. ConvertText
// makes one pass over a text and decides each case from the last character it put out;
// ConvertDelta hands that character on from op to op, so a quotation may run across a change of
// formatting.
constexpr char32_t LeftDoubleQuote = 0x201C;
constexpr char32_t RightDoubleQuote = 0x201D;
constexpr char32_t LeftSingleQuote = 0x2018;
constexpr char32_t RightSingleQuote = 0x2019;
constexpr char32_t EnDash = 0x2013;
constexpr char32_t EmDash = 0x2014;
constexpr char32_t Ellipsis = 0x2026;

}  // namespace

bool SmartTypography::IsDash(char32_t c) noexcept {
    return c == '-' || c == EnDash || c == EmDash;
}

bool SmartTypography::IsOpeningContext(char32_t previous, char32_t otherOpeningQuote) noexcept {
    return previous == 0 || utf8::IsWhiteSpace(previous) || previous == '(' || previous == '[' || previous == '{' ||
           previous == otherOpeningQuote || IsDash(previous);
}

std::string SmartTypography::ConvertText(std::string_view text, char32_t preceding) {
    std::string out;
    // The spare eighth is for quotes, which grow from one byte to three.
    out.reserve(text.size() + text.size() / 8);
    char32_t previous = preceding;  // the last character of the output, or the one before the text
    auto emit = [&](char32_t c) {
        utf8::Append(out, c);
        previous = c;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            // The other kind of opening quote counts as an opening context, so in "'Hi both marks
            // open.
            emit(IsOpeningContext(previous, LeftSingleQuote) ? LeftDoubleQuote : RightDoubleQuote);
            ++i;
        } else if (c == '\'') {
            // In don't the previous character is n, so the apostrophe takes the right-hand form.
            emit(IsOpeningContext(previous, LeftDoubleQuote) ? LeftSingleQuote : RightSingleQuote);
            ++i;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-' && !IsDash(previous)) {
            // The dash just written stops a second match: "----" becomes one em dash and two
            // hyphens.
            emit(EmDash);
            i += 2;
        } else if (c == '.' && text.substr(i, 3) == "..." && previous != '.' && previous != Ellipsis) {
            emit(Ellipsis);
            i += 3;
        } else if (static_cast<unsigned char>(c) < 0x80) {
            emit(static_cast<char32_t>(c));
            ++i;
        } else {
            // Other characters are copied byte for byte; only their value is needed for the next decision.
            std::size_t start = i;
            // DecodeNext moves i past the character, which gives the length to copy.
            previous = utf8::DecodeNext(text, i);
            out.append(text.data() + start, i - start);
        }
    }
    return out;
}

QuillDelta SmartTypography::ConvertDelta(const QuillDelta& delta) {
    QuillDelta result;
    if (!delta.Ops) return result;
    std::vector<QuillOp> ops;
    ops.reserve(delta.Ops->size());
    char32_t preceding = 0;
    for (const QuillOp& op : *delta.Ops) {
        QuillOp converted;
        converted.Attributes = op.Attributes;
        // A picture leaves `preceding` alone, so a quote after it is judged by the text before it.
        if (op.IsEmbed()) {
            converted.Insert = op.Insert;
        } else {
            const std::string* text = op.Text();
            QuillInsert insert;
            if (text && !text->empty()) {
                // Only this op's text is searched, so two hyphens split between ops stay hyphens.
                insert.Text = ConvertText(*text, preceding);
                preceding = utf8::LastCodePoint(*insert.Text);
            } else if (text) {
                insert.Text = *text;
            }
            converted.Insert = std::move(insert);
        }
        ops.push_back(std::move(converted));
    }
    result.Ops = std::move(ops);
    return result;
}

}  // namespace orv::exporting::delta
