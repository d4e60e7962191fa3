// The sample world archive built into the executable.
#pragma once

#include <cstdint>
#include <span>

namespace orv::resources {

// The bytes of the sample world's backup archive, made at build time by the sample-world tool.
std::span<const std::uint8_t> GuidebookWorldArchive();

}  // namespace orv::resources
