// The text rules of the spell-check service: the words a dictionary request names, the key of an ignored issue,
// and the case-blind order of word lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

struct SpellCheckText {
    // Pieces between white space, each with curly closing quotes made straight and surrounding quotes and
    // punctuation trimmed; only pieces of 1 to 100 UTF-16 units, each once, in the order of the text.
    static std::vector<std::string> SplitDictionaryWords(const std::optional<std::string>& text);

    // The rule id, the issue's offset within its window, and the window of up to 24 units on either side of the
    // issue: it names the issue wherever its paragraph moves while the text near it stays the same.
    static std::u16string IssueKey(std::string_view ruleId, std::u16string_view paragraph, std::int32_t start,
                                   std::int32_t length);

    // Ordinal comparison of the upper-cased UTF-16 units, as the dictionary view sorts words and rule names.
    static bool LessOrdinalIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace orv::app
