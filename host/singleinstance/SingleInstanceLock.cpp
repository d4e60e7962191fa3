// Acquiring and releasing the instance lock file.
#include "host/singleinstance/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace orv::host {

bool SingleInstanceLock::TryAcquire() {
    if (fd_.Valid()) return true;
    std::error_code error;
    std::filesystem::path folder = path_.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) return false;
    }
    base::FileDescriptor fd(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.Valid()) return false;
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    // Any other lock failure (a file system without flock) counts as acquired: the open file is kept.
    fd_ = std::move(fd);
    return true;
}

void SingleInstanceLock::Dispose() noexcept {
    fd_.Reset();
}

}  // namespace orv::host
