// Access to the word data files built into the library, by their resource names ("Nolt.Data." + file name).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nolt {

// The bytes of a built-in resource, or nothing when the library was built without it.
std::optional<std::span<const uint8_t>> EmbeddedResource(std::string_view name);

}  // namespace nolt
