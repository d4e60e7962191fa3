// The sample world archive as bytes in the executable.
#include "resources/GuidebookWorld.h"

namespace orv::resources {

namespace {

// Generated at build time: a comma-separated list of the archive's bytes.
constexpr std::uint8_t kGuidebookWorld[] = {
#include "GuidebookWorldBytes.inc"
};

}  // namespace

std::span<const std::uint8_t> GuidebookWorldArchive() {
    return std::span<const std::uint8_t>(kGuidebookWorld, sizeof kGuidebookWorld);
}

}  // namespace orv::resources
