// The SystemCommands group: the close handshake with the page.
#include <exception>
#include <memory>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/services/FileLoggingService.h"
#include "host/Brask.h"
#include "storage/WorldConnectionManager.h"

namespace orv::app {

namespace {

// FIXME: close through the world library's service (it adds the final image sweep) once that service exists.
// A world that fails to close must never keep the user from quitting, so the failure is only logged.
void CloseOpenWorld(storage::WorldConnectionManager& worlds, ILoggingService& log) {
    try {
        worlds.Close();
    } catch (const std::exception& error) {
        log.Error("SystemCommands", "Failed to close the open world before exit", error);
    } catch (...) {
        log.Error("SystemCommands", "Failed to close the open world before exit", std::current_exception());
    }
}

}  // namespace

host::BraskBuilder& AddSystemCommands(host::BraskBuilder& builder) {
    return RegisterCommands(
        builder, Action("confirmClose", [](host::Brask& host, std::shared_ptr<storage::WorldConnectionManager> worlds,
                                           std::shared_ptr<ILoggingService> log) {
            CloseOpenWorld(*worlds, *log);
            host.SetIsClosing(true);
            if (auto webview = host.Webview()) webview->Terminate();
        }));
}

}  // namespace orv::app
