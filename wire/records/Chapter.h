// A chapter of a draft, with its own rich text for part pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Belongs to a draft through DraftId and can carry its own header image. Path and placement are
// both optional here, while the draft holds a default path and a placement that is always present,
// so a chapter can leave its own unset.
#define ORV_WIRE_CHAPTER_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                              \
    FIELD(std::optional<std::string>, Title)                             \
    FIELD(std::optional<std::string>, Subtitle)                          \
    FIELD(std::optional<std::string>, HeaderImagePath)                   \
    FIELD(std::optional<std::int32_t>, HeaderImagePlacement)             \
    FIELD(std::int32_t, DraftId)                                         \
    FIELD(double, Position)                                              \
    FIELD(std::int32_t, Type)                                            \
    FIELD(std::optional<std::string>, Content)                           \
    FIELD(DateTime, CreatedOn)                                           \
    FIELD(std::optional<DateTime>, UpdatedOn)
// Position is fractional, so chapters at 2 and 3 leave room for one at 2.5 without changing
// either.
ORV_WIRE_RECORD(Chapter, "Orrinvale.DataAccess.SQLite.Chapter", ORV_WIRE_CHAPTER_MEMBERS)
ORV_WIRE_LIST_TYPE(Chapter)

}  // namespace orv::wire
