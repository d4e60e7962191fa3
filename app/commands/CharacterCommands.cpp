// The CharacterCommands group: characters and their forms.
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/worlditems/CharacterService.h"

namespace orv::app {

// Publishes the character commands over two services: CharacterService reads and changes the
// records, while the two export commands go to WorldExportService. The handlers hold no rules of
// their own, and a missing name or character is passed on as an empty optional.
host::BraskBuilder& AddCharacterCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<CharacterService>;
    using Text = std::optional<std::string>;
    using Exports = std::shared_ptr<WorldExportService>;
    // updateCharacter moves its record into the service, since the handler owns the copy and does
    // not use it again. Registration follows the order of the rows.
    return RegisterCommands(
        builder, Function("getCharacterSummaries", [](Service characters) { return characters->GetList(); }),
        Function("getCharacter", [](std::int32_t id, Service characters) { return characters->Get(id); }),
        Function("createCharacter", [](Text name, Service characters) { return characters->Create(name); }),
        Function("updateCharacterName",
                 [](std::int32_t id, Text name, Service characters) { return characters->UpdateName(id, name); }),
        Function("updateCharacter", [](std::optional<wire::Character> character,
                                       Service characters) { return characters->Update(std::move(character)); }),
        Function("deleteCharacter", [](std::int32_t id, Service characters) { return characters->Delete(id); }),
        Function("exportCharacter", [](std::int32_t id, Exports exports) { return exports->ExportCharacter(id); }),
        Function("exportAllCharacters", [](Exports exports) { return exports->ExportAllCharacters(); }));
}

}  // namespace orv::app
