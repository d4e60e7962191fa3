// A draft of a book: its front-matter texts, default chapter image and hidden front-matter sections.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Stores the front-matter texts in the draft itself as optional strings, while chapters, maps and
// back matter sections are separate records that point here through DraftId. HiddenFrontMatter
// lists sections by number, so a text can be hidden and still be kept.
#define ORV_WIRE_DRAFT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                            \
    FIELD(std::optional<std::string>, Name)                            \
    FIELD(std::int32_t, BookId)                                        \
    FIELD(std::optional<std::string>, Copyright)                       \
    FIELD(std::optional<std::string>, Dedication)                      \
    FIELD(std::optional<std::string>, Foreword)                        \
    FIELD(std::optional<std::string>, Introduction)                    \
    FIELD(std::optional<std::string>, DefaultChapterImagePath)         \
    FIELD(std::int32_t, DefaultChapterImagePlacement)                  \
    FIELD(IntList, HiddenFrontMatter, std::in_place)                   \
    FIELD(DateTime, CreatedOn)                                         \
    FIELD(std::optional<DateTime>, UpdatedOn)
// HiddenFrontMatter is constructed through std::in_place, so it starts as an empty list and
// nothing is hidden until a number is added.
ORV_WIRE_RECORD(Draft, "Orrinvale.DataAccess.SQLite.Draft", ORV_WIRE_DRAFT_MEMBERS)
ORV_WIRE_LIST_TYPE(Draft)

}  // namespace orv::wire
