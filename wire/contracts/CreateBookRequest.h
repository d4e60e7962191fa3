// The properties of a new book.
#pragma once

#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries the values for a new book, each of them nullable, so a value left out stays distinct
// from an empty string or a zero. The keys come from the member names through the naming policy:
// VolumeNumber is "volumeNumber" under camel and "volume_number" under snake.
#define ORV_WIRE_CREATE_BOOK_REQUEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::optional<std::string>, Title)                                         \
    FIELD(std::optional<std::string>, Subtitle)                                      \
    FIELD(std::optional<std::string>, Summary)                                       \
    FIELD(std::optional<std::string>, Genre)                                         \
    FIELD(std::optional<std::string>, Series)                                        \
    FIELD(std::optional<double>, VolumeNumber)
// VolumeNumber is a double, so a volume such as 1.5 fits.
ORV_WIRE_RECORD(CreateBookRequest, "Orrinvale.Commands.Contracts.CreateBookRequest",
                ORV_WIRE_CREATE_BOOK_REQUEST_MEMBERS)

}  // namespace orv::wire
