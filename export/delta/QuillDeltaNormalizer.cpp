// Newline splitting of deltas.
#include "export/delta/QuillDeltaNormalizer.h"

#include <string>
#include <string_view>
#include <utility>

namespace orv::exporting::delta {
namespace {

// Cuts texts so that each "\n" in a rebuilt delta is an op of its own. OpNeedsSplit decides both
// whether SplitNewlines rebuilds the list and which ops it cuts; the others are moved across
// whole, in order. An op whose Text() is null never needs a cut.
bool OpNeedsSplit(const QuillOp& op) noexcept {
    const std::string* text = op.Text();
    return text && *text != "\n" && text->find('\n') != std::string::npos;
}

QuillOp TextOp(std::string text, const std::optional<QuillAttributes>& attributes) {
    return QuillOp{QuillInsert{std::move(text), std::nullopt}, attributes};
}

}  // namespace

bool QuillDeltaNormalizer::NeedsSplit(const std::vector<QuillOp>& ops) noexcept {
    for (const QuillOp& op : ops) {
        if (OpNeedsSplit(op)) return true;
    }
    return false;
}

QuillDelta QuillDeltaNormalizer::SplitNewlines(QuillDelta delta) {
    if (!delta.Ops || !NeedsSplit(*delta.Ops)) return delta;
    std::vector<QuillOp> ops;
    // Twice the count is a guess, not a bound: "a\nb\nc" alone gives five ops, and the vector then
    // grows.
    ops.reserve(delta.Ops->size() * 2);
    for (QuillOp& op : *delta.Ops) {
        if (!OpNeedsSplit(op)) {
            ops.push_back(std::move(op));
            continue;
        }
        // Carriage returns stay in the text: only "\n" ends a line.
        std::string_view text = *op.Text();
        std::size_t start = 0;
        for (;;) {
            std::size_t end = text.find('\n', start);
            std::string_view piece = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
            if (!piece.empty()) ops.push_back(TextOp(std::string(piece), op.Attributes));
            // For "a\n" the last round starts at the text's size, finds an empty piece and stops
            // here, so no empty op trails the line end.
            if (end == std::string_view::npos) break;
            ops.push_back(TextOp("\n", op.Attributes));
            start = end + 1;
        }
    }
    return QuillDelta{std::move(ops)};
}

std::optional<QuillDelta> QuillDeltaNormalizer::SplitNewlines(std::optional<QuillDelta> delta) {
    if (!delta) return std::nullopt;
    return SplitNewlines(std::move(*delta));
}

}  // namespace orv::exporting::delta
