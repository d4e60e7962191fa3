// The word count of a delta, as the manuscript import and the export page estimate show it.
#pragma once

#include <cstdint>
#include <optional>

#include "export/delta/QuillDelta.h"

namespace orv::exporting::delta {

class DeltaWordCounter {
public:
    // Words are runs of characters between spaces, line feeds, carriage returns and tabs, counted op by op: a word
    // whose letters carry different formatting (two ops) counts twice, and pictures count nothing. So "don't" and
    // "well-known" are one word each.
    static std::int32_t Count(const QuillDelta& delta) noexcept;
    static std::int32_t Count(const std::optional<QuillDelta>& delta) noexcept;
};

}  // namespace orv::exporting::delta
