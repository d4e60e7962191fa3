// New properties for an existing book.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Names the book by Id and carries the properties that describe it, leaving out the current draft
// and the dates that the Book record also has.
#define ORV_WIRE_UPDATE_BOOK_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                          \
    FIELD(std::optional<std::string>, Title)                                         \
    FIELD(std::optional<std::string>, Subtitle)                                      \
    FIELD(std::optional<std::string>, Summary)                                       \
    FIELD(std::optional<std::string>, Genre)                                         \
    FIELD(std::optional<std::string>, Series)                                        \
    FIELD(std::optional<double>, VolumeNumber)
// VolumeNumber is a double, so 1.5 fits between volumes 1 and 2. Its absence is a single state,
// which cannot tell "leave as it is" apart from "clear".
ORV_WIRE_RECORD(UpdateBookRequest, "Orrinvale.Commands.Contracts.UpdateBookRequest",
                ORV_WIRE_UPDATE_BOOK_REQUEST_MEMBERS)

}  // namespace orv::wire
