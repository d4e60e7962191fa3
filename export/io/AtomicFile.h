// Writing a user's file whole or not at all: a temporary file in the destination folder, flushed, then renamed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace orv::exporting::io {

// The destination holds either its earlier content or all of bytes; no temporary file is left behind. An existing
// destination that the user may not write is refused rather than replaced. Throws ExportIoError.
void WriteFileAtomically(const std::filesystem::path& destination, std::span<const std::uint8_t> bytes);

}  // namespace orv::exporting::io
