// A stored field template.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Returns the template text alone, without the type number that TemplateContent carries. An absent
// Content differs from an empty one.
#define ORV_WIRE_TEMPLATE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Content, "content")
ORV_WIRE_RECORD(TemplateResult, "Orrinvale.Models.TemplateResult", ORV_WIRE_TEMPLATE_RESULT_MEMBERS)

}  // namespace orv::wire
