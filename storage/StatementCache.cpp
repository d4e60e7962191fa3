// Keeping compiled statements per connection, keyed by their text.
#include "storage/StatementCache.h"

#include <sqlite3.h>

#include <utility>

namespace orv::storage {

StatementCache::~StatementCache() {
    for (auto& [sql, stmt] : idle_) sqlite3_finalize(stmt);
}

sqlite3_stmt* StatementCache::Take(std::string_view sql) {
    std::lock_guard lock(mutex_);
    const auto found = idle_.find(sql);
    if (found == idle_.end() || !found->second) return nullptr;
    --idleCount_;
    return std::exchange(found->second, nullptr);
}

void StatementCache::Give(sqlite3_stmt* stmt) noexcept {
    if (!stmt) return;
    // A failed last step reports its error again from reset; the statement itself stays usable.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const char* text = sqlite3_sql(stmt);
    try {
        std::lock_guard lock(mutex_);
        if (text) {
            auto found = idle_.find(std::string_view(text));
            if (found == idle_.end() && idle_.size() < kCapacity) found = idle_.emplace(text, nullptr).first;
            if (found != idle_.end() && !found->second) {
                found->second = stmt;
                ++idleCount_;
                return;
            }
        }
    } catch (...) {
        // Out of memory for the key: the statement is simply not kept.
    }
    sqlite3_finalize(stmt);
}

std::size_t StatementCache::IdleCount() const {
    std::lock_guard lock(mutex_);
    return idleCount_;
}

}  // namespace orv::storage
