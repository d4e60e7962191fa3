// A book of a world, with the time of its latest writing when listed as a summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a book and points to its current draft by id instead of holding the draft itself.
#define ORV_WIRE_BOOK_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                           \
    FIELD(std::optional<std::string>, Title)                          \
    FIELD(std::optional<std::string>, Subtitle)                       \
    FIELD(std::optional<std::string>, Summary)                        \
    FIELD(std::optional<std::string>, Genre)                          \
    FIELD(std::optional<std::string>, Series)                         \
    FIELD(std::optional<double>, VolumeNumber)                        \
    FIELD(std::optional<std::int32_t>, CurrentDraftId)                \
    FIELD(DateTime, CreatedOn)                                        \
    FIELD(std::optional<DateTime>, UpdatedOn)                         \
    FIELD(std::optional<DateTime>, LastWrittenOn)
// CurrentDraftId and the BookId of a Draft point at each other, and the optional side is here.
// Book 1 can therefore exist without a draft, then draft 7 can be made with BookId 1, and
// CurrentDraftId can be set to 7 last.
ORV_WIRE_RECORD(Book, "Orrinvale.DataAccess.SQLite.Book", ORV_WIRE_BOOK_MEMBERS)
ORV_WIRE_LIST_TYPE(Book)

}  // namespace orv::wire
