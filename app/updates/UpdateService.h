// Checks the update feed, keeps the update a check found, and applies it on request.
#pragma once

#include <memory>
#include <optional>

#include "app/services/FileLoggingService.h"
#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "host/Task.h"
#include "wire/contracts/UpdateCheckResult.h"

namespace orv::app {

// FIXME: this build has no updater behind the feed (download, signature and digest checks, staging, restart), so a
// check never finds an update and nothing is ever pending. With a feed configured, a check says so in the log.
class UpdateService {
public:
    using Inject = host::ServiceList<Config, ILoggingService>;

    UpdateService(std::shared_ptr<Config> config, std::shared_ptr<ILoggingService> log);

    // Answers none at once when no feed is configured, without contacting anything.
    host::Task<std::optional<wire::UpdateCheckResult>> CheckAsync() const;
    // Whether a check downloaded an update that waits to be applied; never in this build.
    bool HasPendingUpdate() const { return false; }
    // Does nothing unless a check left an update pending.
    void ApplyUpdateAndRestart() const;

private:
    std::shared_ptr<Config> config_;
    std::shared_ptr<ILoggingService> log_;
};

}  // namespace orv::app
