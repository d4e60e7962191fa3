// Rich text (Quill Delta JSON) to plain UTF-16 text in one forward pass: text inserts as they are, one U+FFFC per
// embed, so offsets count as the editor counts them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv::app {

class DeltaPlainText {
public:
    // Writes the text at the start of `buffer` and answers its length. The buffer grows first when it is shorter
    // than the input (which is always enough room) and never shrinks. Input that is not a well-formed Delta
    // document gives 0.
    static std::size_t Extract(std::string_view utf8Json, std::u16string& buffer);
    // The text as a new string; absent, empty or white-space input gives the empty text.
    static std::u16string Extract(const std::optional<std::string>& json);
};

}  // namespace orv::app
