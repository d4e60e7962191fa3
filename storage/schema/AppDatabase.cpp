// Creating and migrating settings.db at start-up.
#include "storage/schema/AppDatabase.h"

#include "storage/Connection.h"
#include "storage/schema/AppMigrations.h"
#include "storage/schema/DbMigrator.h"

namespace orv::storage {

void MigrateAppDatabase(const std::filesystem::path& settingsDatabasePath) {
    const bool isNew = !std::filesystem::exists(settingsDatabasePath);
    // Not pooled: start-up opens it once, and the stores' pool should not keep this handle.
    auto connection = Connection::Open(settingsDatabasePath);
    if (isNew) connection.Execute("PRAGMA journal_mode=WAL;");
    DbMigrator(AppMigrations()).Run(connection);
}

}  // namespace orv::storage
