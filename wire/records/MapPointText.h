// The column text that keeps a map marker's outline: a compact JSON array of points, or no text at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wire/WireTypes.h"
#include "wire/records/MapPoint.h"

namespace orv::wire {

// The text to store for an outline: no text (a NULL column) for a null or empty list, otherwise the compact
// array written with the default options, e.g. [{"x":0.25,"y":0.5},{"x":0.75,"y":0.5}].
std::optional<std::string> FormatPoints(const List<MapPoint>& points);

// The outline kept in a column: a null list for no text, empty text or white space only (an empty outline is
// never stored, so none reads back); otherwise the array read with the default options. Malformed text fails
// with the reader's JsonError; text after the array is not examined.
List<MapPoint> ParsePoints(std::optional<std::string_view> text);

}  // namespace orv::wire
