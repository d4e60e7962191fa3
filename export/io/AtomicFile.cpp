// The temporary-file-and-rename write of exported documents, on the one shared atomic write.
#include "export/io/AtomicFile.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/AtomicFile.h"
#include "export/request/ExportErrors.h"

namespace orv::exporting::io {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& destination, const std::error_code& error) {
    throw ExportIoError("Could not write the file " + destination.string() + ": " + error.message());
}

}  // namespace

void WriteFileAtomically(const fs::path& destination, std::span<const std::uint8_t> bytes) {
    std::error_code error;
    const auto status = fs::status(destination, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) Fail(destination, std::make_error_code(std::errc::is_a_directory));
        // The rename would replace a file the user may not write; refuse it as writing in place would.
        if (::access(destination.c_str(), W_OK) != 0) Fail(destination, std::error_code(errno, std::generic_category()));
    }
    try {
        base::WriteFileAtomically(destination, bytes);
    } catch (const std::system_error& failure) {
        Fail(destination, failure.code());
    }
}

}  // namespace orv::exporting::io
