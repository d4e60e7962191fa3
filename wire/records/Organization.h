// An organization of a world, placed in the tree of organizations, with its form fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"

namespace orv::wire {

#define ORV_WIRE_ORGANIZATION_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                   \
    FIELD(std::optional<std::string>, Name)                                   \
    FIELD(List<FormField>, Fields)                                            \
    FIELD(std::optional<std::int32_t>, ParentOrganizationId)                  \
    FIELD(double, Position)                                                   \
    FIELD(DateTime, CreatedOn)                                                \
    FIELD(std::optional<DateTime>, UpdatedOn)
// The list names List<FormField>, so the contracts include has to come before this line.
ORV_WIRE_RECORD(Organization, "Orrinvale.DataAccess.SQLite.Organization", ORV_WIRE_ORGANIZATION_MEMBERS)
ORV_WIRE_LIST_TYPE(Organization)

}  // namespace orv::wire
