// Owner locks on temporary files and folders: taking, checking and taking over.
#include "base/OwnerLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace orv::base {

namespace fs = std::filesystem;

namespace {

// Both sides of the owner lock follow the same order: get a descriptor of the path, flock it, then
// check that the path still leads to the locked inode. The check must come last, because a wait
// for the lock can end just when the other side has removed the path. Owners wait and report
// failures by throwing; TryTakeOver asks once and answers with an empty result instead.
[[noreturn]] void Fail(int error, const std::string& what, const fs::path& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// A signal that interrupts a waiting flock is no failure, so the call is repeated; other errors
// return with errno still set for the caller.
int Lock(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Whether the path still names the very file or folder the descriptor holds.
bool StillNamed(const FileDescriptor& file, const fs::path& path) {
    struct stat held {};
    struct stat named {};
    // lstat makes a symbolic link put at the path count as a different thing. A path that cannot
    // be examined counts as gone.
    if (::fstat(file.Get(), &held) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

FileDescriptor OpenForLock(const fs::path& path) {
    // O_NONBLOCK only keeps a FIFO left in a residue folder from blocking the open; nothing is read.
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
}

}  // namespace

OwnerLock OwnerLock::CreateFolder(const fs::path& folder) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::mkdir(folder.c_str(), 0777) != 0) Fail(errno, "Cannot create the folder", folder);
        try {
            return Hold(folder);
        } catch (const std::system_error& error) {
            // Both a failed open and a failed name check in Hold arrive here as ENOENT, and only
            // these earn another mkdir.
            if (error.code() != std::errc::no_such_file_or_directory) throw;
        }
    }
    Fail(EAGAIN, "Cannot keep the new folder", folder);
}

OwnerLock OwnerLock::Hold(const fs::path& path, Mode mode) {
    FileDescriptor file = OpenForLock(path);
    if (!file.Valid()) Fail(errno, "Cannot open", path);
    if (Lock(file.Get(), mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) != 0) Fail(errno, "Cannot lock", path);
    if (!StillNamed(file, path)) Fail(ENOENT, "Removed while it was being locked:", path);
    return OwnerLock(std::move(file));
}

void OwnerLock::Own(const FileDescriptor& file, const fs::path& path) {
    if (Lock(file.Get(), LOCK_EX) != 0) Fail(errno, "Cannot lock", path);
    if (!StillNamed(file, path)) Fail(ENOENT, "Removed while it was being locked:", path);
}

std::optional<OwnerLock> OwnerLock::TryTakeOver(const fs::path& path) {
    FileDescriptor file = OpenForLock(path);
    if (!file.Valid()) {
        // O_NOFOLLOW makes opening a link fail with ELOOP. The optional is then filled although
        // Holds() is false.
        if (errno == ELOOP) return OwnerLock();
        return std::nullopt;
    }
    // An exclusive request conflicts with shared holders too, so one remaining owner is enough to
    // refuse it.
    if (Lock(file.Get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    if (!StillNamed(file, path)) return std::nullopt;
    return OwnerLock(std::move(file));
}

}  // namespace orv::base
