// How the container makes the world library's store, whose constructor takes the application database's path.
// Include before registering storage::WorldRepository.
#pragma once

#include <memory>

#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/WorldRepository.h"

namespace orv::host {

template <>
inline std::shared_ptr<storage::WorldRepository> ConstructService<storage::WorldRepository>(ServiceProvider& provider) {
    return std::make_shared<storage::WorldRepository>(provider.GetRequiredService<app::Config>()->SettingsDatabasePath);
}

}  // namespace orv::host
