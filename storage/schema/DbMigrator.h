// Brings a database to the current schema by numbered steps recorded in the table schema_version.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "storage/Connection.h"

namespace orv::storage {

// One schema step: its number, unique within its list, and the statements that make it.
struct Migration {
    std::int32_t Version = 0;
    std::function<void(Connection&)> Up;
};

class DbMigrator {
public:
    explicit DbMigrator(std::vector<Migration> migrations);

    // Applies every step newer than the recorded version, in ascending order, each in its own transaction together
    // with its version update. A database recorded at a version newer than every known step is refused with
    // SchemaTooNewError and left untouched.
    void Run(Connection& connection) const;

    static void EnsureVersionTable(Connection& connection);
    // The version of the first row (lowest rowid) of schema_version.
    static std::int32_t GetCurrentVersion(Connection& connection);

    std::int32_t LatestVersion() const;

private:
    std::vector<Migration> migrations_;
};

}  // namespace orv::storage
