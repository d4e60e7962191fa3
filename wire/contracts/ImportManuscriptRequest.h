// The user's confirmation of a parsed manuscript.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/Record.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_IMPORT_MANUSCRIPT_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, ImportId)                                                          \
    FIELD(std::optional<std::string>, BookTitle)                                           \
    FIELD(bool, UnderlineAsItalics)                                                        \
    FIELD(bool, SmartTypography)
ORV_JSON_RECORD(ImportManuscriptRequest, "Orrinvale.Commands.Contracts.ImportManuscriptRequest",
                ORV_WIRE_IMPORT_MANUSCRIPT_REQUEST_MEMBERS)

}  // namespace orv::wire
