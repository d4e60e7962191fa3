// Brings the application database settings.db to the current schema, creating it in write-ahead-log mode.
#pragma once

#include <filesystem>

namespace orv::storage {

// A new file is created in WAL mode; an existing file keeps its journal mode. Errors propagate (including
// SchemaTooNewError for a settings.db written by a newer release).
void MigrateAppDatabase(const std::filesystem::path& settingsDatabasePath);

}  // namespace orv::storage
