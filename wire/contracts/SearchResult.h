// One place where a search query was found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes one hit in a flat form that serves items of different kinds: Kind and Id say what was
// hit, the snippet members show the text around it, and BookId and StorylineId can tie it to a
// wider item. Position and these two ids are std::optional, so an absent one stays distinct from
// 0.
#define ORV_WIRE_SEARCH_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    NAMED(std::optional<std::string>, Kind, "kind")                            \
    NAMED(std::int32_t, Id, "id")                                              \
    NAMED(std::optional<std::string>, Title, "title")                          \
    NAMED(List<std::string>, Breadcrumb, "breadcrumb")                         \
    NAMED(bool, IsTitleMatch, "isTitleMatch")                                  \
    NAMED(std::optional<std::string>, FieldLabel, "fieldLabel")                \
    NAMED(std::optional<std::string>, Snippet, "snippet")                      \
    NAMED(std::int32_t, SnippetMatchStart, "snippetMatchStart")                \
    NAMED(std::int32_t, SnippetMatchLength, "snippetMatchLength")              \
    NAMED(std::optional<std::int32_t>, Position, "position")                   \
    NAMED(std::int32_t, MatchCount, "matchCount")                              \
    NAMED(std::optional<std::int32_t>, BookId, "bookId")                       \
    NAMED(std::optional<std::int32_t>, StorylineId, "storylineId")
// SnippetMatchStart and SnippetMatchLength mark a range in Snippet: start 4 with length 3 covers
// positions 4 to 6.
ORV_WIRE_RECORD(SearchResult, "Orrinvale.Models.SearchResult", ORV_WIRE_SEARCH_RESULT_MEMBERS)

}  // namespace orv::wire
