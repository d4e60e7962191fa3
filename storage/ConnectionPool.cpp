// Lending and taking back pooled SQLite handles; clearing a path's handles so its files can be moved or deleted.
#include "storage/ConnectionPool.h"

#include <sqlite3.h>

#include <utility>

#include "storage/StatementCache.h"

namespace orv::storage {

ConnectionPool::ConnectionPool(std::size_t maxIdlePerPath) : maxIdlePerPath_(maxIdlePerPath) {}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool& ConnectionPool::Shared() {
    static ConnectionPool pool;
    return pool;
}

// Two spellings of one file (relative, through a link) must share one entry, or clearing one would leave the
// other's handles open.
std::string ConnectionPool::ResolveKey(const std::filesystem::path& path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error) resolved = std::filesystem::absolute(path, error);
    return (error ? path : resolved).lexically_normal().string();
}

std::string ConnectionPool::KeyOf(const std::filesystem::path& path) const {
    {
        std::lock_guard lock(keysMutex_);
        const auto found = keys_.find(path.native());
        if (found != keys_.end()) return found->second;
    }
    std::string key = ResolveKey(path);
    std::lock_guard lock(keysMutex_);
    // Paths are few (the settings file and the open worlds); the bound only guards against an unusual caller.
    if (keys_.size() >= 256) keys_.clear();
    keys_.emplace(path.native(), key);
    return key;
}

// Folders are moved, deleted or replaced only after their handles are cleared, so that is when keys may change.
void ConnectionPool::ForgetKeys() const {
    std::lock_guard lock(keysMutex_);
    keys_.clear();
}

Connection ConnectionPool::Open(const std::filesystem::path& path) {
    const std::string key = KeyOf(path);
    OpenHandle reused;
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
        Connection connection = reused.Db ? Connection(std::move(reused), path) : Connection::Open(path);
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

namespace {

std::size_t StatementsOf(sqlite3* db) noexcept {
    std::size_t count = 0;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt)) ++count;
    return count;
}

}  // namespace

void ConnectionPool::Return(const std::string& key, std::uint64_t generation, OpenHandle handle) noexcept {
    // Only a clean handle is kept: no open transaction, and no statement still alive on it besides the idle ones
    // of its cache.
    const std::size_t cached = handle.Statements ? handle.Statements->IdleCount() : 0;
    const bool clean = sqlite3_get_autocommit(handle.Db.get()) != 0 && StatementsOf(handle.Db.get()) == cached;
    OpenHandle toClose;
    {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[key];
        if (entry.lent > 0) --entry.lent;
        if (clean && generation == entry.generation && entry.idle.size() < maxIdlePerPath_) {
            entry.idle.push_back(std::move(handle));
        } else {
            toClose = std::move(handle);
        }
    }
    toClose = OpenHandle{};
    released_.notify_all();
}

void ConnectionPool::Clear(const std::filesystem::path& path) {
    ForgetKeys();
    std::vector<OpenHandle> closing;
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
    ForgetKeys();
    std::vector<OpenHandle> closing;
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
