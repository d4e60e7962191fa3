// Writes small lexicon files in the front-coded format, so reader tests can build exact and broken inputs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/Unicode.h"

namespace nolt::testing {

struct LexiconEntry {
    std::u16string Word;
    uint8_t Flags = 0x1F;
    uint8_t Frequency = 100;
};

inline void PutInt32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

inline std::vector<uint8_t> Header(int32_t count, uint8_t version = 1) {
    std::vector<uint8_t> out = {'F', 'C', 'L', 'X', version, 5};
    PutInt32(out, count);
    return out;
}

// Entries are sorted by UTF-16 code units, as the format requires, then front-coded.
inline std::vector<uint8_t> WriteLexicon(std::vector<LexiconEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Word < b.Word; });
    std::vector<uint8_t> out = Header(static_cast<int32_t>(entries.size()));
    std::string previous;
    for (const LexiconEntry& e : entries) {
        const std::string utf8 = unicode::ToUtf8(e.Word);
        size_t keep = 0;
        while (keep < previous.size() && keep < utf8.size() && previous[keep] == utf8[keep]) ++keep;
        out.push_back(static_cast<uint8_t>(keep));
        out.push_back(static_cast<uint8_t>(utf8.size() - keep));
        out.insert(out.end(), utf8.begin() + static_cast<std::ptrdiff_t>(keep), utf8.end());
        out.push_back(e.Flags);
        out.push_back(e.Frequency);
        previous = utf8;
    }
    return out;
}

}  // namespace nolt::testing
