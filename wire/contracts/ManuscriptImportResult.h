// The outcome of confirming a parsed manuscript.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/records/Book.h"

namespace orv::wire {

// Describes an outcome that can carry the book. The type is written orv::wire::Book because the
// member is also called Book, and an unqualified name would change its meaning inside the record.
#define ORV_WIRE_MANUSCRIPT_IMPORT_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                                  \
    FIELD(std::optional<std::string>, Message)                                            \
    FIELD(std::optional<orv::wire::Book>, Book)
ORV_WIRE_RECORD(ManuscriptImportResult, "Orrinvale.Models.ManuscriptImportResult",
                ORV_WIRE_MANUSCRIPT_IMPORT_RESULT_MEMBERS)

}  // namespace orv::wire
