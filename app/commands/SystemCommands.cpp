// The SystemCommands group: the close handshake with the page and the updates.
#include <exception>
#include <memory>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/library/WorldService.h"
#include "app/services/FileLoggingService.h"
#include "app/updates/UpdateService.h"
#include "host/Brask.h"

namespace orv::app {

namespace {

// The world's last inline-image sweep and log truncation run before the process ends. A world that fails to close
// must never keep the user from quitting, so the failure is only logged.
void CloseOpenWorld(const WorldService& worlds, ILoggingService& log) {
    try {
        worlds.CloseWorld();
    } catch (const std::exception& error) {
        log.Error("SystemCommands", "Failed to close the open world before exit", error);
    } catch (...) {
        log.Error("SystemCommands", "Failed to close the open world before exit", std::current_exception());
    }
}

}  // namespace

host::BraskBuilder& AddSystemCommands(host::BraskBuilder& builder) {
    return RegisterCommands(
        builder,
        Action("confirmClose",
               [](host::Brask& host, std::shared_ptr<WorldService> worlds, std::shared_ptr<ILoggingService> log) {
                   CloseOpenWorld(*worlds, *log);
                   host.SetIsClosing(true);
                   if (auto webview = host.Webview()) webview->Terminate();
               }),
        Function("checkForUpdate", [](std::shared_ptr<UpdateService> updates) { return updates->CheckAsync(); }),
        // With nothing pending the open world stays open: closing it would leave the page
        // without its project for nothing.
        Action("applyUpdateAndRestart", [](std::shared_ptr<UpdateService> updates, std::shared_ptr<WorldService> worlds,
                                           std::shared_ptr<ILoggingService> log) {
            if (!updates->HasPendingUpdate()) return;
            CloseOpenWorld(*worlds, *log);
            updates->ApplyUpdateAndRestart();
        }));
}

}  // namespace orv::app
