// The iCloudCommands group: the cloud folder status and the moves there and back.
#include <memory>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/files/iCloudService.h"

namespace orv::app {

host::BraskBuilder& AddiCloudCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<iCloudService>;
    return RegisterCommands(builder, Function("getiCloudStatus", [](Service cloud) { return cloud->GetStatus(); }),
                            Function("enableiCloud", [](Service cloud) { return cloud->EnableICloud(); }),
                            Function("disableiCloud", [](Service cloud) { return cloud->DisableICloud(); }));
}

}  // namespace orv::app
