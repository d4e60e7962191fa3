// The MagicSystemCommands group: magic systems and their forms (the full update before the rename, as the page
// expects).
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/worlditems/MagicSystemService.h"

namespace orv::app {

// Connects the magic system commands to MagicSystemService for listing, reading, creating,
// updating and deleting, and to WorldExportService for exporting one system or all of them. The
// handlers forward their arguments and return the service's answer. A missing name or system
// arrives at the service as an absent optional, so the rules for it are kept there.
host::BraskBuilder& AddMagicSystemCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<MagicSystemService>;
    using Text = std::optional<std::string>;
    using Exports = std::shared_ptr<WorldExportService>;
    // The full update moves the received system into the service to spare a copy, while the rename
    // sends just an id and a text.
    return RegisterCommands(
        builder, Function("getMagicSystemSummaries", [](Service systems) { return systems->GetList(); }),
        Function("getMagicSystem", [](std::int32_t id, Service systems) { return systems->Get(id); }),
        Function("createMagicSystem", [](Text name, Service systems) { return systems->Create(name); }),
        Function("updateMagicSystem", [](std::optional<wire::MagicSystem> system,
                                         Service systems) { return systems->Update(std::move(system)); }),
        Function("updateMagicSystemName",
                 [](std::int32_t id, Text name, Service systems) { return systems->UpdateName(id, name); }),
        Function("deleteMagicSystem", [](std::int32_t id, Service systems) { return systems->Delete(id); }),
        Function("exportMagicSystem", [](std::int32_t id, Exports exports) { return exports->ExportMagicSystem(id); }),
        Function("exportAllMagicSystems", [](Exports exports) { return exports->ExportAllMagicSystems(); }));
}

}  // namespace orv::app
