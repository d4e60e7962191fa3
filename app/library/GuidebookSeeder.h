// Places the built-in sample world in the library once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "app/services/FileLoggingService.h"
#include "app/settings/AppSettingsService.h"
#include "app/startup/Config.h"
#include "storage/repositories/WorldRepository.h"

namespace orv::app::library {

class GuidebookSeeder {
public:
    GuidebookSeeder(std::shared_ptr<storage::WorldRepository> worlds, std::shared_ptr<Config> config,
                    std::shared_ptr<ILoggingService> log, std::shared_ptr<AppSettingsService> settings);

    // Never throws: a failure is logged and start-up goes on. None stands for a missing resource.
    void Seed(std::optional<std::span<const std::uint8_t>> archive) const;

private:
    std::shared_ptr<storage::WorldRepository> worlds_;
    std::shared_ptr<Config> config_;
    std::shared_ptr<ILoggingService> log_;
    std::shared_ptr<AppSettingsService> settings_;
};

}  // namespace orv::app::library
