// The title page of one draft.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Describes a title page as one member list, tied to its draft by DraftId. The text parts and the
// image path are optional, so a missing subtitle differs from an empty one. ImagePlacement and
// ImageSize are plain integers that hold a value even when ImagePath is absent, so they do not
// show whether there is an image.
#define ORV_WIRE_TITLE_PAGE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                 \
    FIELD(std::int32_t, DraftId)                                            \
    FIELD(std::optional<std::string>, Title)                                \
    FIELD(std::optional<std::string>, Subtitle)                             \
    FIELD(std::optional<std::string>, Series)                               \
    FIELD(std::optional<std::string>, Author)                               \
    FIELD(std::optional<std::string>, ImagePath)                            \
    FIELD(std::int32_t, ImagePlacement)                                     \
    FIELD(std::int32_t, ImageSize, 1)                                       \
    FIELD(std::optional<std::string>, Footnote)                             \
    FIELD(DateTime, CreatedOn)                                              \
    FIELD(std::optional<DateTime>, UpdatedOn)
// ImageSize carries the value 1 in its list entry, while ImagePlacement carries none.
ORV_WIRE_RECORD(TitlePage, "Orrinvale.DataAccess.SQLite.TitlePage", ORV_WIRE_TITLE_PAGE_MEMBERS)

}  // namespace orv::wire
