// The blank test that every manuscript name and title is held to.
#pragma once

#include <optional>
#include <string>

#include "host/UnicodeSpace.h"

namespace orv::app {

// Absent, empty or only white space (Unicode white space, as the page's own checks see it).
inline bool IsBlank(const std::optional<std::string>& text) {
    return !text || host::TrimWhiteSpace(*text).empty();
}

}  // namespace orv::app
