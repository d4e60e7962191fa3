// The numbered schema steps of the application database settings.db.
#pragma once

#include <vector>

#include "storage/schema/DbMigrator.h"

namespace orv::storage {

inline constexpr int kAppSchemaVersion = 9;

// Steps 1 to 9 in ascending order.
std::vector<Migration> AppMigrations();

}  // namespace orv::storage
