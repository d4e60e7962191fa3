// The SceneCommands group; its commands join this table with the feature that carries them out.
#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"

namespace orv::app {

host::BraskBuilder& AddSceneCommands(host::BraskBuilder& builder) {
    return RegisterCommands(builder);
}

}  // namespace orv::app
