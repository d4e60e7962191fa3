// Lending and taking back pooled SQLite handles; clearing a path's handles so its files can be moved or deleted.
#include "storage/ConnectionPool.h"

#include <sqlite3.h>

#include <utility>

namespace orv::storage {

ConnectionPool::ConnectionPool(std::size_t maxIdlePerPath) : maxIdlePerPath_(maxIdlePerPath) {}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool& ConnectionPool::Shared() {
    static ConnectionPool pool;
    return pool;
}

// Two spellings of one file (relative, through a link) must share one entry, or clearing one would leave the
// other's handles open.
std::string ConnectionPool::KeyOf(const std::filesystem::path& path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error) resolved = std::filesystem::absolute(path, error);
    return (error ? path : resolved).lexically_normal().string();
}

Connection ConnectionPool::Open(const std::filesystem::path& path) {
    const std::string key = KeyOf(path);
    SqliteHandle reused;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[key];
        if (!entry.idle.empty()) {
            reused = std::move(entry.idle.back());
            entry.idle.pop_back();
        }
        generation = entry.generation;
        ++entry.lent;
    }
    try {
        Connection connection = reused ? Connection(std::move(reused), path) : Connection::Open(path);
        connection.pool_ = this;
        connection.poolKey_ = key;
        connection.poolGeneration_ = generation;
        return connection;
    } catch (...) {
        std::lock_guard lock(mutex_);
        --entries_[key].lent;
        released_.notify_all();
        throw;
    }
}

void ConnectionPool::Return(const std::string& key, std::uint64_t generation, SqliteHandle db) noexcept {
    // Only a clean handle is kept: no open transaction and no statement still alive on it.
    const bool clean = sqlite3_get_autocommit(db.get()) != 0 && sqlite3_next_stmt(db.get(), nullptr) == nullptr;
    SqliteHandle toClose;
    {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[key];
        if (entry.lent > 0) --entry.lent;
        if (clean && generation == entry.generation && entry.idle.size() < maxIdlePerPath_) {
            entry.idle.push_back(std::move(db));
        } else {
            toClose = std::move(db);
        }
    }
    toClose.reset();
    released_.notify_all();
}

void ConnectionPool::Clear(const std::filesystem::path& path) {
    std::vector<SqliteHandle> closing;
    {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[KeyOf(path)];
        ++entry.generation;
        closing = std::move(entry.idle);
        entry.idle.clear();
    }
    closing.clear();
}

void ConnectionPool::ClearAll() {
    std::vector<SqliteHandle> closing;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, entry] : entries_) {
            ++entry.generation;
            for (auto& db : entry.idle) closing.push_back(std::move(db));
            entry.idle.clear();
        }
    }
    closing.clear();
}

bool ConnectionPool::WaitUntilReleased(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
    const std::string key = KeyOf(path);
    std::unique_lock lock(mutex_);
    return released_.wait_for(lock, timeout, [&] { return entries_[key].lent == 0; });
}

std::size_t ConnectionPool::IdleCount(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(KeyOf(path));
    return found == entries_.end() ? 0 : found->second.idle.size();
}

std::size_t ConnectionPool::LentCount(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(KeyOf(path));
    return found == entries_.end() ? 0 : found->second.lent;
}

Connection OpenConnection(const std::filesystem::path& path) {
    return ConnectionPool::Shared().Open(path);
}

}  // namespace orv::storage
