// The update check as far as this build goes: no feed, no update.
#include "app/updates/UpdateService.h"

namespace orv::app {

UpdateService::UpdateService(std::shared_ptr<Config> config, std::shared_ptr<ILoggingService> log)
    : config_(std::move(config)), log_(std::move(log)) {}

host::Task<std::optional<wire::UpdateCheckResult>> UpdateService::CheckAsync() const {
    using Result = std::optional<wire::UpdateCheckResult>;
    if (!config_->UpdateFeedUrl.empty()) {
        log_->Warn("UpdateService", "Update check failed: this build cannot install updates");
    }
    return host::Task<Result>::FromValue(Result{});
}

void UpdateService::ApplyUpdateAndRestart() const {
    if (!HasPendingUpdate()) return;
}

}  // namespace orv::app
