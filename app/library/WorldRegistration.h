// Registering a world folder in the library's table, shared by discovery, imports and the sample world.
#pragma once

#include <filesystem>
#include <string>

#include "storage/repositories/WorldRepository.h"
#include "wire/records/World.h"

namespace orv::app::library {

// A new entry for the folder under the name, created and last opened now (UTC); returned with its id.
wire::World RegisterWorld(storage::WorldRepository& worlds, const std::string& name,
                          const std::filesystem::path& folder);

}  // namespace orv::app::library
