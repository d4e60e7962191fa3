// The temporary-file-and-rename write of exported documents.
#include "export/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "export/request/ExportErrors.h"

namespace orv::exporting::io {
namespace {

namespace fs = std::filesystem;

// Owns the temporary file until it has been renamed into place.
class Temporary {
public:
    explicit Temporary(const fs::path& destination) {
        std::string pattern =
            (destination.parent_path() / ("." + destination.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) Fail(destination, errno);
        path_ = pattern;
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    void Write(const fs::path& destination, std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail(destination, n < 0 ? errno : ENOSPC);
            done += static_cast<std::size_t>(n);
        }
        // An exported document is an ordinary file of the user's, not mkstemp's private 0600 one.
        ::fchmod(fd_, 0644);
        if (::fsync(fd_) != 0) Fail(destination, errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail(destination, errno);
    }

    void RenameTo(const fs::path& destination) {
        if (::rename(path_.c_str(), destination.c_str()) != 0) Fail(destination, errno);
        path_.clear();
    }

    [[noreturn]] static void Fail(const fs::path& destination, int error) {
        throw ExportIoError("Could not write the file " + destination.string() + ": " +
                            std::generic_category().message(error));
    }

private:
    int fd_ = -1;
    fs::path path_;
};

}  // namespace

void WriteFileAtomically(const fs::path& destination, std::span<const std::uint8_t> bytes) {
    std::error_code error;
    const auto status = fs::status(destination, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) Temporary::Fail(destination, EISDIR);
        if (::access(destination.c_str(), W_OK) != 0) Temporary::Fail(destination, errno);
    }
    Temporary temporary(destination);
    temporary.Write(destination, bytes);
    temporary.RenameTo(destination);
    // The rename itself reaches the disk with the folder's entry.
    const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace orv::exporting::io
