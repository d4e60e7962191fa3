// The blank test that every manuscript name and title is held to, and the messages that refuse a blank one.
#pragma once

#include <optional>
#include <string>

#include "host/UnicodeSpace.h"

namespace orv::app {

inline constexpr const char* kTitleCannotBeEmpty = "Title cannot be null or empty";
inline constexpr const char* kNameCannotBeEmpty = "Name cannot be null or empty";

// Absent, empty or only white space (Unicode white space, as the page's own checks see it).
inline bool IsBlank(const std::optional<std::string>& text) {
    return !text || host::TrimWhiteSpace(*text).empty();
}

}  // namespace orv::app
