// Every cloud-folder command through the bridge: on Linux there is no cloud folder, so each answers its fixed
// refusal or no-op.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class iCloudCommands : public CommandTableTest {};

TEST_F(iCloudCommands, EachCommandAnswersItsFixedLinuxReply) {
    const CommandRow rows[] = {
        {"no cloud folder is available or active", "getiCloudStatus", "{}",
         Is(R"({"isAvailable":false,"isActive":false})")},
        {"the move to the cloud is refused", "enableiCloud", "{}",
         Is(R"({"success":false,"message":"iCloud is not available."})")},
        {"the move back to local folders succeeds", "disableiCloud", "{}",
         Is(R"({"success":true,"message":"iCloud disabled successfully."})")},
        {"the world is still open in its local folder", "getBookSummaries", "{}", Is("[]")},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
