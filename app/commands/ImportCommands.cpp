// The ImportCommands group: a Word manuscript parsed for preview, then committed as a new book.
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/manuscript/ImportService.h"
#include "host/IDialogService.h"
#include "wire/contracts/ImportManuscriptRequest.h"

namespace orv::app {

host::BraskBuilder& AddImportCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<ImportService>;
    return RegisterCommands(
        builder,
        Function("parseManuscript",
                 [](Service imports, std::shared_ptr<host::IDialogService> dialogs) {
                     const std::optional<std::string> path = dialogs->OpenFileDialog(std::string("docx"), std::nullopt);
                     if (!path || path->empty()) {
                         wire::ManuscriptParseResult cancelled;
                         cancelled.Cancelled = true;
                         return cancelled;
                     }
                     return imports->ParseManuscript(*path);
                 }),
        Function("importManuscript", [](std::optional<wire::ImportManuscriptRequest> request, Service imports) {
            // A missing request names no import, like an id of 0.
            return imports->CommitImport(request.value_or(wire::ImportManuscriptRequest{}));
        }));
}

}  // namespace orv::app
