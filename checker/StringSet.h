// UTF-16 string sets and maps that can be queried with a view of the paragraph without building a string.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace nolt {

struct U16Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const noexcept { return std::hash<std::u16string_view>{}(s); }
};

struct U16Equal {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept { return a == b; }
};

using U16Set = std::unordered_set<std::u16string, U16Hash, U16Equal>;
template <typename V>
using U16Map = std::unordered_map<std::u16string, V, U16Hash, U16Equal>;

}  // namespace nolt
