// The ExportCommands group: the book export through the save dialog and the clearing of the map cache.
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/ExportService.h"
#include "app/services/FileLoggingService.h"
#include "host/IDialogService.h"
#include "wire/contracts/ExportOptions.h"
#include "wire/contracts/FunctionResult.h"

namespace orv::app {

// FIXME: "generatePreview" joins this table, before "export", with the first PDF writer.
host::BraskBuilder& AddExportCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<ExportService>;
    return RegisterCommands(
        builder,
        Function("export",
                 [](std::optional<wire::ExportOptions> options, Service exports,
                    std::shared_ptr<host::IDialogService> dialogs, std::shared_ptr<ILoggingService> log) {
                     try {
                         if (!options) throw std::invalid_argument("No export options were given.");
                         const ExportDialogInfo info = exports->GetExportDialogInfo(*options);
                         const std::optional<std::string> path =
                             dialogs->OpenSaveDialog(info.Filter, info.DefaultPath, info.FileName);
                         if (!path || path->empty()) return wire::MakeFunctionResult(false);
                         return exports->ExportToFile(*options, *path);
                     } catch (const std::exception& error) {
                         log->Error("ExportCommands", "Export failed", error);
                         return wire::MakeFunctionResult(false, std::string(error.what()));
                     }
                 }),
        Function("clearExportCache", [](Service exports, std::shared_ptr<ExportSession> session) {
            return session->Pool().Run([exports] {
                exports->ClearMapCache();
                return wire::MakeFunctionResult(true);
            });
        }));
}

}  // namespace orv::app
