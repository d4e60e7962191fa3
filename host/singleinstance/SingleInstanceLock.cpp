// Acquiring and releasing the instance lock file.
#include "host/singleinstance/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orv::host {

bool SingleInstanceLock::TryAcquire() {
    if (fd_ >= 0) return true;
    std::error_code error;
    std::filesystem::path folder = path_.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) return false;
    }
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        return false;
    }
    // Any other lock failure (a file system without flock) counts as acquired: the open file is kept.
    fd_ = fd;
    return true;
}

void SingleInstanceLock::Dispose() noexcept {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
}

}  // namespace orv::host
