// The answer of one search.
#pragma once

#include <cstdint>
#include <optional>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/SearchResult.h"

namespace orv::wire {

// Pairs the hits with a separate count. Nothing here ties TotalCount to the length of Results, so
// whoever fills the record has to set both.
#define ORV_WIRE_SEARCH_RESPONSE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(List<SearchResult>, Results, "results", std::in_place)                 \
    NAMED(std::int32_t, TotalCount, "totalCount")
ORV_WIRE_RECORD(SearchResponse, "Orrinvale.Models.SearchResponse", ORV_WIRE_SEARCH_RESPONSE_MEMBERS)

}  // namespace orv::wire
