// Splitting a delta so that every line ending stands in an op of its own, as every document writer expects.
#pragma once

#include <optional>
#include <vector>

#include "export/delta/QuillDelta.h"

namespace orv::exporting::delta {

class QuillDeltaNormalizer {
public:
    // True when some op's text holds a newline and is not exactly "\n".
    static bool NeedsSplit(const std::vector<QuillOp>& ops) noexcept;

    // Each text holding a newline is cut at every "\n": the non-empty pieces become ops of their own, each line end
    // becomes a "\n" op, and all of them carry the attributes of the op they came from. A bold "a\nb" becomes
    // "a", "\n", "b", all bold. The delta is handed back unchanged when nothing needs splitting (pass an rvalue
    // to avoid a copy).
    static QuillDelta SplitNewlines(QuillDelta delta);
    static std::optional<QuillDelta> SplitNewlines(std::optional<QuillDelta> delta);
};

}  // namespace orv::exporting::delta
