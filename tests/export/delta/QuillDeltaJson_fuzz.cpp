// Arbitrary text through the delta reader: it either fails with a JSON error or gives a delta whose written form
// reads back, and settles after the second write (an insert with neither text nor picture is written as null,
// which reads back as no insert).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "export/delta/QuillDeltaJson.h"
#include "json/JsonError.h"

using orv::exporting::delta::QuillDeltaJson;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<orv::exporting::delta::QuillDelta> delta;
    try {
        delta = QuillDeltaJson::Parse(text);
    } catch (const orv::json::JsonError&) {
        return 0;
    }
    if (!delta) return 0;
    std::string first = QuillDeltaJson::Write(*delta);
    std::string second = QuillDeltaJson::Write(*QuillDeltaJson::Parse(first));
    std::string third = QuillDeltaJson::Write(*QuillDeltaJson::Parse(second));
    if (second != third) std::abort();
    return 0;
}
