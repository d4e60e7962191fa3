// Seeded confusable-word swaps for the grammar quality report: one member of a family written for another in a
// paragraph of untouched fiction, where that family's rule should find it.
#pragma once

#include <optional>
#include <string>

#include "checker/Unicode.h"
#include "checker/grammar/confusables/ConfusableSets.h"
#include "tools/nolt-quality/Injection.h"

namespace nolt::quality {

inline bool IsWordChar(char16_t c) {
    return unicode::IsLetter(c) || c == u'\'' || c == u'\u2019';
}

// The first whole word of the family in the paragraph (any case), swapped for another member of its group: the
// member after it, or further on for the paragraph numbers that pick so, so every member is written in turn.
inline std::optional<Injected> SwapConfusable(const std::u16string& p, const ConfusableFamily& family, size_t pick) {
    for (size_t start = 0; start < p.size();) {
        if (!IsWordChar(p[start]) || (start > 0 && IsWordChar(p[start - 1]))) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < p.size() && IsWordChar(p[end])) ++end;
        std::u16string lower = unicode::ToLower(std::u16string_view(p).substr(start, end - start));
        std::replace(lower.begin(), lower.end(), u'\u2019', u'\'');
        for (const auto& group : family.Groups) {
            for (size_t j = 0; j < group.size(); ++j) {
                if (group[j] != lower) continue;
                std::u16string with = group[(j + 1 + pick % (group.size() - 1)) % group.size()];
                if (unicode::IsUpper(p[start])) with[0] = unicode::ToUpper(with[0]);
                return Injected{p.substr(0, start) + with + p.substr(end), static_cast<int>(start)};
            }
        }
        start = end;
    }
    return std::nullopt;
}

}  // namespace nolt::quality
