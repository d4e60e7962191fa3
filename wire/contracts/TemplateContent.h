// A field template to store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Pairs a template's text with the number of the type it belongs to. Type is always present, while
// Content can be absent, which is not the same as empty.
#define ORV_WIRE_TEMPLATE_CONTENT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::int32_t, Type, "type")                                             \
    NAMED(std::optional<std::string>, Content, "content")
ORV_WIRE_RECORD(TemplateContent, "Orrinvale.Commands.Contracts.TemplateContent", ORV_WIRE_TEMPLATE_CONTENT_MEMBERS)

}  // namespace orv::wire
