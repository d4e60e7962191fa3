// The content test of stored deltas.
#include "export/delta/QuillDeltaText.h"

#include "export/delta/QuillDeltaJson.h"
#include "export/delta/Utf8Text.h"
#include "json/JsonError.h"

namespace orv::exporting::delta {

bool QuillDeltaText::HasContent(std::optional<std::string_view> deltaJson) {
    if (!deltaJson || utf8::IsBlank(*deltaJson)) return false;
    try {
        return HasContent(QuillDeltaJson::Parse(*deltaJson));
    } catch (const json::JsonError&) {
        return false;  // stored text that is not a delta shows as empty rather than failing its whole screen
    }
}

bool QuillDeltaText::HasContent(const QuillDelta& delta) {
    if (!delta.Ops) return false;
    for (const QuillOp& op : *delta.Ops) {
        if (op.IsEmbed()) return true;
        if (const std::string* text = op.Text(); text && !utf8::IsBlank(*text)) return true;
    }
    return false;
}

bool QuillDeltaText::HasContent(const std::optional<QuillDelta>& delta) {
    return delta && HasContent(*delta);
}

}  // namespace orv::exporting::delta
