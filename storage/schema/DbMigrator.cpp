// The migration runner: pending steps in order, each committed together with its version number.
#include "storage/schema/DbMigrator.h"

#include <algorithm>

#include "storage/StorageError.h"

namespace orv::storage {

SchemaTooNewError::SchemaTooNewError(int found, int known)
    : std::runtime_error("The database was written by a newer version of Orrinvale (schema version " +
                         std::to_string(found) + "; this version knows up to " + std::to_string(known) +
                         "). Update Orrinvale to open it."),
      found_(found),
      known_(known) {}

DbMigrator::DbMigrator(std::vector<Migration> migrations) : migrations_(std::move(migrations)) {
    // Stable, so registration order breaks ties.
    std::stable_sort(migrations_.begin(), migrations_.end(),
                     [](const Migration& a, const Migration& b) { return a.Version < b.Version; });
}

std::int32_t DbMigrator::LatestVersion() const {
    return migrations_.empty() ? 0 : migrations_.back().Version;
}

void DbMigrator::EnsureVersionTable(Connection& connection) {
    // In one transaction, so two openers of the same file cannot both insert the first row.
    Transaction transaction(connection);
    connection.Execute(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version (version) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version);");
    transaction.Commit();
}

std::int32_t DbMigrator::GetCurrentVersion(Connection& connection) {
    auto statement = connection.Prepare("SELECT version FROM schema_version ORDER BY rowid LIMIT 1;");
    return statement.Step() ? statement.GetInt32(0) : 0;
}

void DbMigrator::Run(Connection& connection) const {
    EnsureVersionTable(connection);
    const std::int32_t current = GetCurrentVersion(connection);
    if (current > LatestVersion()) throw SchemaTooNewError(current, LatestVersion());

    for (const Migration& migration : migrations_) {
        if (migration.Version <= current) continue;
        Transaction transaction(connection);
        // Another connection may have applied this step since the version was read; the write lock taken by
        // the transaction makes this second look final.
        if (GetCurrentVersion(connection) >= migration.Version) continue;
        migration.Up(connection);
        auto update = connection.Prepare("UPDATE schema_version SET version = @version;");
        update.Bind("@version", migration.Version).ExecuteNonQuery();
        transaction.Commit();
    }
}

}  // namespace orv::storage
