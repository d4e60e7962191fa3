// Advisory locks that tell the temporary files and folders of a live process from what a dead one left behind.
#pragma once

#include <filesystem>
#include <optional>

#include "base/FileDescriptor.h"

namespace orv::base {

// A work that makes a temporary file or folder holds an OwnerLock on it for as long as it uses it; a clean-up removes
// such a thing only while it holds the lock itself, which it gets only once every owner is gone (the kernel drops a
// lock when its process ends, however it ends). The lock is flock(2) on the file or folder itself, so it follows it
// through renames and binds processes and threads alike: two holders that opened the path separately exclude each
// other even within one process. Failures throw std::system_error.
class OwnerLock {
public:
    enum class Mode { Exclusive, Shared };

    OwnerLock() noexcept = default;

    // Makes the folder (which must not exist yet) and locks it exclusively. A clean-up that took the new folder
    // for residue in the moment between the two is waited out and the folder is made afresh.
    static OwnerLock CreateFolder(const std::filesystem::path& folder);
    // Opens the file or folder and locks it, waiting for a clean-up that holds it; throws when the path no longer
    // names the thing that was locked (a clean-up removed it), so the caller never works in a removed folder.
    static OwnerLock Hold(const std::filesystem::path& path, Mode mode = Mode::Exclusive);
    // Locks a descriptor of the path that its caller keeps open (a file it writes), with Hold's wait and check.
    static void Own(const FileDescriptor& file, const std::filesystem::path& path);
    // Clean-up's side: the lock when no live owner holds the file or folder, none while one does or when it is
    // gone. A symbolic link is never followed and has no owner: the lock then holds no descriptor.
    static std::optional<OwnerLock> TryTakeOver(const std::filesystem::path& path);

    bool Holds() const noexcept { return file_.Valid(); }
    // Lets the owner go now rather than when this object goes.
    void Release() noexcept { file_.Reset(); }

private:
    explicit OwnerLock(FileDescriptor file) noexcept : file_(std::move(file)) {}

    FileDescriptor file_;
};

}  // namespace orv::base
