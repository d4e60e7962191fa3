// Writes a whole file beside its target and renames it into place.
#include "app/files/FileReplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "app/library/WorldFolders.h"

namespace orv::app {

namespace {

class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {
        // The mode goes through the umask as for any file the user creates; O_EXCL refuses a name in use.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }
    int Fd() const { return fd_; }
    // Closes the descriptor, reporting a failed close, which can be the first sign of a full disk.
    int Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void MarkRenamed() { renamed_ = true; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

[[noreturn]] void Fail(const char* step, const std::filesystem::path& target, int error) {
    throw std::filesystem::filesystem_error(step, target, std::error_code(error, std::generic_category()));
}

}  // namespace

void ReplaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    TemporaryFile temporary(folder / ("." + target.filename().string() + "." + library::NewIdentifier() + ".tmp"));
    if (temporary.Fd() < 0) Fail("Cannot write the file", target, errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(temporary.Fd(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot write the file", target, errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(temporary.Fd()) != 0) Fail("Cannot write the file", target, errno);
    if (temporary.Close() != 0) Fail("Cannot write the file", target, errno);
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0) Fail("Cannot replace the file", target, errno);
    temporary.MarkRenamed();
}

}  // namespace orv::app
