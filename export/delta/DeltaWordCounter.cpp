// Word counting of deltas.
#include "export/delta/DeltaWordCounter.h"

#include <string>

namespace orv::exporting::delta {
namespace {

// The separators are all ASCII, so no byte of a multi-byte UTF-8 character is mistaken for one. A
// no-break space therefore does not split words.
bool IsSeparator(char c) noexcept {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A word is counted at its first character, so the last one needs no separator after it: "a  b"
// gives 2.
std::int32_t CountPieces(const std::string& text) noexcept {
    std::int32_t words = 0;
    bool inWord = false;
    for (char c : text) {
        if (IsSeparator(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

}  // namespace

std::int32_t DeltaWordCounter::Count(const QuillDelta& delta) noexcept {
    if (!delta.Ops) return 0;
    std::int32_t words = 0;
    for (const QuillOp& op : *delta.Ops) {
        if (const std::string* text = op.Text()) words += CountPieces(*text);
    }
    return words;
}

// A missing delta counts as zero words.
std::int32_t DeltaWordCounter::Count(const std::optional<QuillDelta>& delta) noexcept {
    return delta ? Count(*delta) : 0;
}

}  // namespace orv::exporting::delta
