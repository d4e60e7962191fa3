// The StorylineCommands group; its commands join this table with the feature that carries them out.
#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"

namespace orv::app {

host::BraskBuilder& AddStorylineCommands(host::BraskBuilder& builder) {
    return RegisterCommands(builder);
}

}  // namespace orv::app
