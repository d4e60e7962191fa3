// Word splitting, issue keys and case-blind ordering for the spell-check service.
#include "app/spellcheck/SpellCheckText.h"

#include <algorithm>

#include "checker/Unicode.h"

namespace orv::app {

namespace {

// Turns a dictionary request into separate words, builds the keys by which ignored issues are
// found again, and compares texts without regard to case. All three convert UTF-8 to UTF-16 first,
// so lengths and offsets count UTF-16 units. The functions keep no state between calls.
constexpr std::size_t kMaxWordUnits = 100;
constexpr std::int32_t kIssueContext = 24;

// The curly closing single quote, 0x2019, is not listed because SplitDictionaryWords has already
// made it straight when this is asked.
bool IsTrimmed(char16_t c) {
    switch (c) {
        case u'\'':
        case u'"':
        case u'.':
        case u',':
        case u';':
        case u':':
        case u'!':
        case u'?':
        case u'(':
        case u')':
        case 0x2018:
        case 0x201C:
        case 0x201D:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<std::string> SpellCheckText::SplitDictionaryWords(const std::optional<std::string>& text) {
    std::vector<std::string> words;
    if (!text) return words;
    const std::u16string units = nolt::unicode::FromUtf8(*text);
    std::vector<std::u16string> kept;
    std::size_t i = 0;
    while (i < units.size()) {
        while (i < units.size() && nolt::unicode::IsWhiteSpace(units[i])) ++i;
        std::size_t end = i;
        while (end < units.size() && !nolt::unicode::IsWhiteSpace(units[end])) ++end;
        if (end == i) break;
        std::u16string piece = units.substr(i, end - i);
        i = end;
        // Done before the trimming and the duplicate test, so both apostrophe forms give one word:
        // “Ann’s,” (Bo) Ann's yields Ann's and Bo.
        std::replace(piece.begin(), piece.end(), char16_t(0x2019), u'\'');
        std::size_t first = 0;
        std::size_t last = piece.size();
        while (first < last && IsTrimmed(piece[first])) ++first;
        while (last > first && IsTrimmed(piece[last - 1])) --last;
        piece = piece.substr(first, last - first);
        // Measured after trimming: a piece of 100 units is kept and one of 101 dropped, and a
        // piece such as "..." has nothing left.
        if (piece.empty() || piece.size() > kMaxWordUnits) continue;
        // An exact comparison, so "Ann" and "ann" both stay.
        if (std::find(kept.begin(), kept.end(), piece) != kept.end()) continue;
        kept.push_back(piece);
        words.push_back(nolt::unicode::ToUtf8(piece));
    }
    return words;
}

std::u16string SpellCheckText::IssueKey(std::string_view ruleId, std::u16string_view paragraph, std::int32_t start,
                                        std::int32_t length) {
    const std::int64_t size = static_cast<std::int64_t>(paragraph.size());
    // For start 30 and length 5 in a paragraph of 50 units the window runs from 6 to 50 and the
    // offset is 24; for start 10 it begins at 0 and the offset is 10.
    const std::int64_t from = std::max<std::int64_t>(0, std::int64_t{start} - kIssueContext);
    const std::int64_t to = std::min<std::int64_t>(size, std::int64_t{start} + length + kIssueContext);
    std::u16string key = nolt::unicode::FromUtf8(ruleId);
    key += u'\n';
    // In "the the" findings at 0 and 4 share one window, the whole paragraph, and only this offset
    // tells their keys apart.
    for (char c : std::to_string(std::int64_t{start} - from)) key += static_cast<char16_t>(c);
    key += u'\n';
    if (to > from) key += paragraph.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    return key;
}

bool SpellCheckText::LessOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    const std::u16string left = nolt::unicode::ToUpper(nolt::unicode::FromUtf8(a));
    const std::u16string right = nolt::unicode::ToUpper(nolt::unicode::FromUtf8(b));
    return left < right;
}

}  // namespace orv::app
