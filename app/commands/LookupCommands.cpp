// The LookupCommands group: word lookup in the lexical database and the open world.
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/lookup/LookupService.h"

namespace orv::app {

host::BraskBuilder& AddLookupCommands(host::BraskBuilder& builder) {
    return RegisterCommands(
        builder, Function("lookupWord", [](std::optional<std::string> word, std::shared_ptr<LookupService> lookup) {
            return lookup->LookupWord(word);
        }));
}

}  // namespace orv::app
