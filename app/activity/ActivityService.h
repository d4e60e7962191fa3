// Turns the page's writing increments into per-day, per-world totals, tells when a daily goal is reached, and finds
// the scene edited last over every world of the library.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/services/FileLoggingService.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/ActivityRepository.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "storage/repositories/WorldRepository.h"
#include "wire/contracts/LastEditedSceneResult.h"
#include "wire/contracts/WritingStatsResponse.h"
#include "wire/contracts/WritingStatsResult.h"

namespace orv::app {

class ActivityService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Inject = host::ServiceList<storage::ActivityRepository, storage::AppSettingsRepository,
                                     storage::WorldRepository, ILoggingService>;

    ActivityService(std::shared_ptr<storage::ActivityRepository> activity,
                    std::shared_ptr<storage::AppSettingsRepository> settings,
                    std::shared_ptr<storage::WorldRepository> worlds, std::shared_ptr<ILoggingService> log,
                    Clock clock = {});

    // The rows of the last `days` local calendar days, today included, over all worlds.
    wire::WritingStatsResponse GetWritingStats(std::int64_t days) const;
    // Seconds and words are increments since the last report; negative seconds count as none, negative words
    // lower only the net count.
    wire::WritingStatsResult UpdateWritingStats(std::int32_t worldId, std::int64_t seconds, std::int64_t words) const;
    // One unreadable world is logged and skipped; never fails because of it.
    std::optional<wire::LastEditedSceneResult> GetLastEditedScene() const;

private:
    std::shared_ptr<storage::ActivityRepository> activity_;
    std::shared_ptr<storage::AppSettingsRepository> settings_;
    std::shared_ptr<storage::WorldRepository> worlds_;
    std::shared_ptr<ILoggingService> log_;
    Clock clock_;
};

}  // namespace orv::app
