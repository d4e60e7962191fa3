// A small per-path pool of open SQLite handles, so that one connection per store operation stays cheap.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "storage/Connection.h"

namespace orv::storage {

class ConnectionPool {
public:
    static constexpr std::size_t kDefaultIdlePerPath = 4;

    explicit ConnectionPool(std::size_t maxIdlePerPath = kDefaultIdlePerPath);
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;
    ~ConnectionPool();

    // The pool shared by every store of the process.
    static ConnectionPool& Shared();

    // Lends an idle handle for the path or opens a new one (creating the file when missing). The connection
    // comes back to the pool when it goes out of scope.
    Connection Open(const std::filesystem::path& path);

    // Closes the idle handles of the path; handles lent out at this moment are closed when they come back
    // instead of being kept.
    void Clear(const std::filesystem::path& path);
    void ClearAll();
    // Waits until no handle of the path is lent out; false when the time ran out first.
    bool WaitUntilReleased(const std::filesystem::path& path, std::chrono::milliseconds timeout);

    std::size_t IdleCount(const std::filesystem::path& path) const;
    std::size_t LentCount(const std::filesystem::path& path) const;

private:
    friend class Connection;
    struct Entry {
        std::vector<OpenHandle> idle;
        std::uint64_t generation = 0;
        std::size_t lent = 0;
    };
    static std::string ResolveKey(const std::filesystem::path& path);
    // The key of a path as given, resolved once: resolving walks the file system on every lend otherwise.
    std::string KeyOf(const std::filesystem::path& path) const;
    void ForgetKeys() const;
    void Return(const std::string& key, std::uint64_t generation, OpenHandle handle) noexcept;

    std::size_t maxIdlePerPath_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, Entry> entries_;
    mutable std::mutex keysMutex_;
    mutable std::map<std::string, std::string, std::less<>> keys_;
};

// One connection from the shared pool: the form every store operation uses.
Connection OpenConnection(const std::filesystem::path& path);

}  // namespace orv::storage
