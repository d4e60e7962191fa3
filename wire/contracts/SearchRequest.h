// What to find in a world and where.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

#define ORV_WIRE_SEARCH_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Query, "query")                           \
    NAMED(List<std::string>, Kinds, "kinds")
ORV_WIRE_RECORD(SearchRequest, "Orrinvale.Models.SearchRequest", ORV_WIRE_SEARCH_REQUEST_MEMBERS)

}  // namespace orv::wire
