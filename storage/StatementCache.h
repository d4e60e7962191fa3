// The prepared statements a connection keeps between uses: a store runs the same few texts on every command, and
// compiling them again each time cost more than running them.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace orv::storage {

class StatementCache {
public:
    // Enough for every text the stores run against one database; beyond it statements are simply finalized.
    static constexpr std::size_t kCapacity = 96;

    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache();

    // An idle statement compiled from exactly this text, now owned by the caller; null when there is none.
    sqlite3_stmt* Take(std::string_view sql);
    // Takes a statement back: it is reset and its bindings cleared, so the next user starts from nothing.
    void Give(sqlite3_stmt* stmt) noexcept;
    std::size_t IdleCount() const;

private:
    mutable std::mutex mutex_;
    // A text keeps its entry while its statement is lent (null then), so that lending and taking back, done for
    // every statement of every command, allocate nothing.
    std::map<std::string, sqlite3_stmt*, std::less<>> idle_;
    std::size_t idleCount_ = 0;
};

}  // namespace orv::storage
