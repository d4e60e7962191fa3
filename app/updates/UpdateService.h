// Checks the update feed, keeps the update a check found, and applies it on request.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/services/FileLoggingService.h"
#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "host/Task.h"
#include "wire/contracts/UpdateCheckResult.h"

namespace orv::app {

// The feed is a folder on an https:// server holding "manifest.json" (the newest release: its version and its
// packages, each a ZIP archive with its file name, size and SHA-256), "manifest.json.sig" (the Ed25519 signature of
// the manifest's exact bytes, made with the release key) and the packages themselves. Nothing from the feed is
// used before the signature verifies under the public key of the configuration, and no package is unpacked before
// its size and digest match the signed manifest.
class UpdateService {
public:
    using Inject = host::ServiceList<Config, ILoggingService>;

    UpdateService(std::shared_ptr<Config> config, std::shared_ptr<ILoggingService> log);

    // Answers none at once when no feed is configured, or when the feed is not an https:// address (with a warning
    // in the log). Otherwise, on a pool thread: fetches and verifies the manifest, and when it offers a newer release
    // than this one, downloads and unpacks it into a staging folder and answers its version once that is done. Any
    // failure is a warning in the log, answers none and leaves nothing staged. Checks run one at a time.
    host::Task<std::optional<wire::UpdateCheckResult>> CheckAsync() const;
    // Whether a check staged an update that waits to be applied.
    bool HasPendingUpdate() const;
    // Moves the pending update's files over the installed ones; false (and nothing done) when nothing is pending.
    bool InstallPendingUpdate() const;
    // Installs the pending update and starts the application again in this process's place. Does nothing unless a
    // check left an update pending.
    void ApplyUpdateAndRestart() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orv::app
