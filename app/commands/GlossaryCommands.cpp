// The GlossaryCommands group: the world's invented words.
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/worlditems/GlossaryService.h"

namespace orv::app {

// Connects the glossary commands to two services: GlossaryService lists, reads, creates, updates
// and deletes entries, and WorldExportService exports one entry or all of them. The handlers
// forward their arguments unchanged and return the service's answer. A missing word or entry
// therefore reaches the service as an absent optional and is handled there.
host::BraskBuilder& AddGlossaryCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<GlossaryService>;
    using Text = std::optional<std::string>;
    using Exports = std::shared_ptr<WorldExportService>;
    // An entry can be changed in two ways: updateGlossaryEntry takes a whole entry, while
    // updateGlossaryEntryWord takes an id and just the new word.
    return RegisterCommands(
        builder,
        Function("getGlossaryEntrySummaries", [](Service glossary) { return glossary->GetGlossaryEntrySummaries(); }),
        Function("getGlossaryEntry", [](std::int32_t id, Service glossary) { return glossary->GetGlossaryEntry(id); }),
        Function("createGlossaryEntry",
                 [](Text word, Service glossary) { return glossary->CreateGlossaryEntry(word); }),
        Function("updateGlossaryEntry", [](std::optional<wire::GlossaryEntry> entry,
                                           Service glossary) { return glossary->UpdateGlossaryEntry(entry); }),
        Function(
            "updateGlossaryEntryWord",
            [](std::int32_t id, Text word, Service glossary) { return glossary->UpdateGlossaryEntryWord(id, word); }),
        Function("deleteGlossaryEntry",
                 [](std::int32_t id, Service glossary) { return glossary->DeleteGlossaryEntry(id); }),
        Function("exportGlossaryEntry",
                 [](std::int32_t id, Exports exports) { return exports->ExportGlossaryEntry(id); }),
        Function("exportAllGlossaryEntries", [](Exports exports) { return exports->ExportAllGlossaryEntries(); }));
}

}  // namespace orv::app
