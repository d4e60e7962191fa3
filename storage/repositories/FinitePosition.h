// The storyline board's guard against positions and canvas points that JSON cannot carry back to the page.
#pragma once

#include <cmath>
#include <optional>

namespace orv::storage {

// FIXME: fold into the storage-wide position check once every store shares one.
// A stored infinity or NaN would make every later listing of its siblings fail to serialise, so such a value is
// refused before anything is written.
inline bool IsFinitePosition(double value) {
    return std::isfinite(value);
}

inline bool IsFinitePosition(const std::optional<double>& value) {
    return !value || std::isfinite(*value);
}

}  // namespace orv::storage
