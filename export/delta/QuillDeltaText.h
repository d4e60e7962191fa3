// Whether a stored delta holds anything: a picture, or text that is not all white space.
#pragma once

#include <optional>
#include <string_view>

#include "export/delta/QuillDelta.h"

namespace orv::exporting::delta {

class QuillDeltaText {
public:
    // Null, empty or white-space text, text that does not parse as a delta, and a JSON null document have no
    // content. The empty document {"ops":[{"insert":"\n"}]} has none either.
    static bool HasContent(std::optional<std::string_view> deltaJson);

    static bool HasContent(const QuillDelta& delta);
    static bool HasContent(const std::optional<QuillDelta>& delta);
};

}  // namespace orv::exporting::delta
