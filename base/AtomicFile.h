// The one way a user's file is written: a temporary file beside the destination, flushed to disk and renamed over
// it, so the destination holds either its old content or the whole new file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "base/FileDescriptor.h"

namespace orv::base {

// The temporary file is made when the object is constructed and removed when it goes without Commit, so a failed
// or abandoned write leaves the destination as it was and no temporary behind. Failures throw std::system_error
// whose message names the destination.
class AtomicFile {
public:
    // Throws when the destination's folder does not exist or refuses a new file.
    explicit AtomicFile(std::filesystem::path destination);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& Destination() const noexcept { return destination_; }

    // A hidden name in the destination's own folder, for writers that need a path rather than bytes (libraries that
    // open the file themselves, even ones that replace it by renaming); Commit takes whatever file then stands there.
    const std::filesystem::path& TemporaryPath() const noexcept { return temporary_; }

    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view text);

    // Flushes the temporary file to disk, renames it over the destination and flushes the folder, so the new file
    // survives a power cut once Commit returns.
    void Commit();

private:
    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    FileDescriptor file_;
    bool committed_ = false;
};

// Writes a whole file through an AtomicFile.
void WriteFileAtomically(const std::filesystem::path& destination, std::span<const std::uint8_t> bytes);
void WriteFileAtomically(const std::filesystem::path& destination, std::string_view text);

}  // namespace orv::base
