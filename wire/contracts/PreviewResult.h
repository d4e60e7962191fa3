// The answer of an export preview.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a preview answer in which Superseded is separate from Success, so an overtaken preview
// can be told from a failed one. PdfBase64 is optional, so either answer can come without a
// document.
#define ORV_WIRE_PREVIEW_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(bool, Success, "success")                                             \
    NAMED(std::optional<std::string>, Message, "message")                       \
    NAMED(std::optional<std::string>, PdfBase64, "pdfBase64")                   \
    NAMED(bool, Superseded, "superseded")
ORV_WIRE_RECORD(PreviewResult, "Orrinvale.Commands.Contracts.PreviewResult", ORV_WIRE_PREVIEW_RESULT_MEMBERS)

}  // namespace orv::wire
