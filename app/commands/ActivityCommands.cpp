// The ActivityCommands group: writing statistics and the last edited scene.
#include <cstdint>
#include <memory>

#include "app/activity/ActivityService.h"
#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"

namespace orv::app {

// Publishes three statistics commands that hand their arguments unchanged to ActivityService,
// which does the clamping and the day arithmetic. Each handler takes the service as its last
// parameter, after the values of the call. The day count is taken as 32 bits and widens to the 64
// bits the service expects.
host::BraskBuilder& AddActivityCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<ActivityService>;
    return RegisterCommands(
        builder,
        Function("getWritingStats",
                 [](std::int32_t days, Service activity) { return activity->GetWritingStats(days); }),
        Function("updateWritingStats",
                 [](std::int32_t worldId, std::int64_t seconds, std::int64_t words, Service activity) {
                     return activity->UpdateWritingStats(worldId, seconds, words);
                 }),
        Function("getLastEditedScene", [](Service activity) { return activity->GetLastEditedScene(); }));
}

}  // namespace orv::app
