// The value types every record description uses, brought into the wire namespace so descriptions read short.
#pragma once

#include "json/Codec.h"
#include "json/DateTime.h"

namespace orv::wire {

// A date and time of day with its kind; the zero value is 0001-01-01T00:00:00 of unspecified kind.
using orv::json::DateTime;
// A nullable list of nullable elements (records or strings): null and [] differ on the wire, null elements stay.
using orv::json::List;
// A nullable list of 32-bit integers, whose elements are never null.
using orv::json::IntList;

}  // namespace orv::wire
