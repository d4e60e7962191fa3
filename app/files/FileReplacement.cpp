// Writes a whole file beside its target and renames it into place, on the one shared atomic write.
#include "app/files/FileReplacement.h"

#include <system_error>

#include "base/AtomicFile.h"

namespace orv::app {

void ReplaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    try {
        base::WriteFileAtomically(target, bytes);
    } catch (const std::system_error& failure) {
        throw std::filesystem::filesystem_error("Cannot write the file", target, failure.code());
    }
}

}  // namespace orv::app
