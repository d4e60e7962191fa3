// The user's confirmation of a parsed manuscript.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes the request that follows a parse: ImportId has the same name and 32-bit type as the
// one in ManuscriptParseResult, so change both together. BookTitle is optional, so a title left
// out differs from an empty one.
#define ORV_WIRE_IMPORT_MANUSCRIPT_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, ImportId)                                                          \
    FIELD(std::optional<std::string>, BookTitle)                                           \
    FIELD(bool, UnderlineAsItalics)                                                        \
    FIELD(bool, SmartTypography)
ORV_WIRE_RECORD(ImportManuscriptRequest, "Orrinvale.Commands.Contracts.ImportManuscriptRequest",
                ORV_WIRE_IMPORT_MANUSCRIPT_REQUEST_MEMBERS)

}  // namespace orv::wire
