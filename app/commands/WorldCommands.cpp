// The WorldCommands group: the library of worlds, opening and closing, backups and imports.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/library/WorldService.h"
#include "app/manuscript/PendingManuscriptStore.h"
#include "app/worlditems/WorldItemService.h"
#include "host/IDialogService.h"
#include "storage/repositories/WorldRepository.h"

namespace orv::app {

namespace {

using Service = std::shared_ptr<WorldService>;
using Dialogs = std::shared_ptr<host::IDialogService>;

using Pending = std::shared_ptr<PendingManuscriptStore>;

// A parsed manuscript waiting to be imported must never be committed into another world.
void ForgetPendingManuscript(const Pending& pending) {
    pending->Clear();
}

// Closing the file dialog without a choice is an ordinary outcome, so it is answered with a result
// whose Cancelled flag is set and whose other fields keep their defaults, not with an exception.
wire::ImportResult ImportCancelled() {
    wire::ImportResult result;
    result.Cancelled = true;
    return result;
}

// The backup counterpart of ImportCancelled, needed because the two commands answer with different
// types.
wire::BackupResult BackupCancelled() {
    wire::BackupResult result;
    result.Cancelled = true;
    return result;
}

}  // namespace

// An import can take two commands: importWorld asks for the file and calls Import with the replace
// choice left open, and completeImport calls Import with a path and a definite yes or no.
// createWorld, openWorldById and closeWorld clear the pending manuscript before they touch
// WorldService.
host::BraskBuilder& AddWorldCommands(host::BraskBuilder& builder) {
    return RegisterCommands(
        builder, Function("getWorlds", [](Service worlds) { return worlds->GetWorlds(); }),
        Function("importDiscoveredWorlds", [](Service worlds) { return worlds->ImportDiscoveredWorlds(); }),
        Function("getWorld",
                 [](std::int32_t id, std::shared_ptr<storage::WorldRepository> repository) {
                     // Reads the repository directly, inside a read unit of work. The lambda
                     // borrows repository and id by reference, so it must not outlive this
                     // handler.
                     return storage::Complete(repository->BeginWork(storage::WorkKind::Read),
                                              [&](storage::UnitOfWork& work) { return repository->GetById(work, id); });
                 }),
        Function("createWorld",
                 [](std::optional<std::string> name, Service worlds, Pending pending) {
                     // Cleared first, so the manuscript is gone even if CreateWorld throws.
                     ForgetPendingManuscript(pending);
                     return worlds->CreateWorld(name);
                 }),
        Function("openWorldById",
                 [](std::int32_t id, Service worlds, Pending pending) {
                     ForgetPendingManuscript(pending);
                     return worlds->OpenWorld(id);
                 }),
        Action("closeWorld",
               [](Service worlds, Pending pending) {
                   ForgetPendingManuscript(pending);
                   worlds->CloseWorld();
               }),
        Function("deleteWorld", [](std::int32_t id, Service worlds) { return worlds->DeleteWorld(id); }),
        Function("updateWorldName", [](std::int32_t id, std::optional<std::string> name,
                                       Service worlds) { return worlds->UpdateWorldName(id, name); }),
        Function("importWorld",
                 [](Service worlds, Dialogs dialogs) {
                     const std::optional<std::string> path =
                         dialogs->OpenFileDialog(std::string("orrinvale,zip"), std::string());
                     // No path and an empty path both count as a cancelled dialog, and Import is
                     // not reached.
                     if (!path || path->empty()) return ImportCancelled();
                     // The empty optional means no replace decision has been made yet;
                     // completeImport passes true or false here.
                     return worlds->Import(path, std::nullopt);
                 }),
        Function("completeImport", [](std::optional<std::string> path, bool replace,
                                      Service worlds) { return worlds->Import(path, replace); }),
        Function(
            "getWorldItemsByType",
            [](std::int32_t type, std::shared_ptr<WorldItemService> items) { return items->GetItemsByType(type); }),
        Function("getBacklinks",
                 [](std::int32_t id, std::shared_ptr<WorldItemService> items) { return items->GetBacklinks(id); }),
        Function("backupWorld", [](std::int32_t id, std::optional<std::string> name, Service worlds, Dialogs dialogs) {
            // The name only shapes the suggested file name; the world to back up is chosen by id
            // below.
            const std::optional<std::string> path =
                dialogs->OpenSaveDialog(std::string("zip"), std::string(), WorldService::GetBackupFileName(name));
            if (!path || path->empty()) return BackupCancelled();
            return worlds->BackupWorld(id, path);
        }));
}

}  // namespace orv::app
