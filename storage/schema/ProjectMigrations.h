// The numbered schema steps of a project (world) database.
#pragma once

#include <vector>

#include "storage/schema/DbMigrator.h"

namespace orv::storage {

inline constexpr int kProjectSchemaVersion = 13;

// Steps 1 to 13 in ascending order.
std::vector<Migration> ProjectMigrations();

}  // namespace orv::storage
