// The exclusive advisory lock on the instance lock file, held while the file stays open.
#pragma once

#include <filesystem>

#include "base/FileDescriptor.h"

namespace orv::host {

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(std::filesystem::path path) : path_(std::move(path)) {}
    ~SingleInstanceLock() { Dispose(); }
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another holds it or the file cannot be opened.
    bool TryAcquire();
    // Closes the file, which frees the lock; the file stays on disk.
    void Dispose() noexcept;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    base::FileDescriptor fd_;
};

}  // namespace orv::host
