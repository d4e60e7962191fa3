// A back matter section of a draft, possibly following a section shared by all drafts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Holds the section's own text along with an optional link to a shared section. Without
// SharedSectionId the section stands alone in its draft. Customized is a separate flag, so the
// link can stay in place for a section that has been changed.
#define ORV_WIRE_BACK_MATTER_SECTION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                          \
    FIELD(std::int32_t, DraftId)                                                     \
    FIELD(std::optional<std::string>, Name)                                          \
    FIELD(std::optional<std::string>, Content)                                       \
    FIELD(double, Position)                                                          \
    FIELD(bool, Hidden)                                                              \
    FIELD(std::optional<std::int32_t>, SharedSectionId)                              \
    FIELD(bool, Customized)                                                          \
    FIELD(DateTime, CreatedOn)                                                       \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Position is a double, so a section can go between two others without renumbering them: 1.5 falls
// between 1 and 2.
ORV_WIRE_RECORD(BackMatterSection, "Orrinvale.DataAccess.SQLite.BackMatterSection",
                ORV_WIRE_BACK_MATTER_SECTION_MEMBERS)
ORV_WIRE_LIST_TYPE(BackMatterSection)

}  // namespace orv::wire
