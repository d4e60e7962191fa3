// The life of the process: paths, the host's configuration, run and dispose.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "app/startup/Config.h"
#include "host/BraskBuilder.h"
#include "host/HostPlatform.h"

namespace orv::app {

class Program {
public:
    // Returns when the window loop has ended and the host is disposed (or at once when another instance runs).
    static int Main(std::span<const std::string> args, host::HostPlatform& platform);

    static Config ResolveConfig();
    static void EnsureDirectories(const Config& config);
    // Creates settings.db in write-ahead-log mode when missing and applies the pending migrations.
    static void MigrateAppDatabase(const std::string& settingsDatabasePath);

    // Everything Main sets on the builder before Build: single instance, the six callbacks, window, page content,
    // services and the command groups. The desktop app and the dev CLI both run this configuration.
    static void Configure(host::BraskBuilder& builder, std::shared_ptr<Config> config);

    // The services in the order they are registered; only those that exist so far.
    static void RegisterServices(host::BraskBuilder& builder, std::shared_ptr<Config> config);

    static constexpr const char* AppId = "orrinvale";
    static constexpr const char* WindowTitle = "Orrinvale";
};

}  // namespace orv::app
