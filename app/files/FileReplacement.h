// Replaces a user file in one piece: a temporary file in the same folder, flushed, then renamed over the target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace orv::app {

// Either the target holds exactly the bytes afterwards, or it is as it was and no temporary file is left.
// Throws std::filesystem::filesystem_error with the target's path when any step fails (a missing folder included).
void ReplaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace orv::app
