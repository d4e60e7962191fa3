// The ExportCommands group: the preview PDF, the book export through the save dialog and the clearing of the map
// cache.
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/ExportService.h"
#include "app/images/Base64.h"
#include "app/services/FileLoggingService.h"
#include "base/Errors.h"
#include "host/IDialogService.h"
#include "wire/contracts/ExportOptions.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/PreviewResult.h"

namespace orv::app {

// Registers the three export commands with the builder and hands back what RegisterCommands
// returns. Preview and cache clearing queue their work on the session's pool, while the export to
// a file runs directly in its handler, since it has to wait for the save dialog before it has a
// path to write. Preview and export turn a standard exception into a logged error and a result
// that carries its message.
host::BraskBuilder& AddExportCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<ExportService>;
    return RegisterCommands(
        builder,
        // The generation is taken on the calling thread, so requests are numbered in the order they arrive.
        Function("generatePreview",
                 [](std::optional<wire::ExportOptions> options, Service exports, std::shared_ptr<ILoggingService> log,
                    std::shared_ptr<ExportSession> session) {
                     // The number travels with the queued work, so the service can tell this
                     // request from later ones when the pool gets round to it.
                     const std::int32_t generation = session->NextPreviewGeneration();
                     // The closure is mutable because it moves its captured service and logger out
                     // into locals; a plain lambda would hold them as const and the moves would
                     // quietly become copies.
                     return session->Pool().Run([options = std::move(options), exports, log, generation]() mutable {
                         // The services are released before the answer goes out: were this closure their last
                         // owner at shutdown, the session's pool would be torn down from its own thread.
                         const Service service = std::move(exports);
                         const std::shared_ptr<ILoggingService> logger = std::move(log);
                         wire::PreviewResult result;
                         try {
                             // Thrown inside the try, so missing options are logged and answered
                             // like any other failed preview.
                             if (!options) throw base::ArgumentError("No export options were given.");
                             const auto pdf = service->TryGeneratePreviewPdf(*options, generation);
                             result.Success = true;
                             // No PDF is not an error here: the answer keeps Success true and sets
                             // Superseded, which lets the page tell an overtaken request from a
                             // failed one.
                             if (pdf) {
                                 result.PdfBase64 = EncodeBase64(*pdf);
                             } else {
                                 result.Superseded = true;
                             }
                         } catch (const std::exception& error) {
                             logger->Error("ExportCommands", "Preview generation failed", error);
                             // Success may already be true when the Base64 step throws, so the
                             // half-filled result is replaced with a fresh one before the message
                             // is set.
                             result = wire::PreviewResult{};
                             result.Message = std::string(error.what());
                         }
                         return result;
                     });
                 }),
        Function("export",
                 [](std::optional<wire::ExportOptions> options, Service exports,
                    std::shared_ptr<host::IDialogService> dialogs, std::shared_ptr<ILoggingService> log) {
                     try {
                         if (!options) throw base::ArgumentError("No export options were given.");
                         const ExportDialogInfo info = exports->GetExportDialogInfo(*options);
                         const std::optional<std::string> path =
                             dialogs->OpenSaveDialog(info.Filter, info.DefaultPath, info.FileName);
                         // A cancelled dialog answers false without a message; a real failure
                         // answers false with the exception's text.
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
