// Keeping compiled statements per connection, keyed by their text.
#include "storage/StatementCache.h"

#include <sqlite3.h>

namespace orv::storage {

StatementCache::~StatementCache() {
    for (auto& [sql, stmt] : idle_) sqlite3_finalize(stmt);
}

sqlite3_stmt* StatementCache::Take(std::string_view sql) {
    std::lock_guard lock(mutex_);
    const auto found = idle_.find(sql);
    if (found == idle_.end()) return nullptr;
    sqlite3_stmt* stmt = found->second;
    idle_.erase(found);
    return stmt;
}

void StatementCache::Give(sqlite3_stmt* stmt) noexcept {
    if (!stmt) return;
    // A failed last step reports its error again from reset; the statement itself stays usable.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const char* text = sqlite3_sql(stmt);
    try {
        std::lock_guard lock(mutex_);
        if (text && idle_.size() < kCapacity && idle_.emplace(text, stmt).second) return;
    } catch (...) {
        // Out of memory for the key: the statement is simply not kept.
    }
    sqlite3_finalize(stmt);
}

std::size_t StatementCache::IdleCount() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
}

}  // namespace orv::storage
