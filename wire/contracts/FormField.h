// One field of a world item's form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/ReferenceTarget.h"

namespace orv::wire {

// Lists the members of the FormField record once, as a macro that takes other macros, and hands
// that list to ORV_WIRE_RECORD. Each NAMED entry gives a type, a C++ name and a key string. Type
// is the one plain integer here; Id and TargetTypeId are optional, so "no id" differs from 0.
#define ORV_WIRE_FORM_FIELD_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::int32_t>, Id, "id")                            \
    NAMED(std::optional<std::string>, Label, "label")                       \
    NAMED(std::int32_t, Type, "type")                                       \
    NAMED(std::optional<std::string>, Choices, "choices")                   \
    NAMED(std::optional<std::string>, Value, "value")                       \
    NAMED(std::optional<std::string>, WellKnownKey, "wellKnownKey")         \
    NAMED(std::optional<std::string>, InverseLabel, "inverseLabel")         \
    NAMED(std::optional<std::int32_t>, TargetTypeId, "targetTypeId")        \
    NAMED(List<ReferenceTarget>, Targets, "targets")
// The quoted name is a literal of its own, so renaming the C++ record leaves it unchanged.
ORV_WIRE_RECORD(FormField, "Orrinvale.Models.FormField", ORV_WIRE_FORM_FIELD_MEMBERS)

}  // namespace orv::wire
