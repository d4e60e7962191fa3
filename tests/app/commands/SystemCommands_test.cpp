// Every system command through the bridge: the update check and apply with no feed, then the close handshake, which
// ends the loop and so comes last.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class SystemCommands : public CommandTableTest {};

TEST_F(SystemCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    const CommandRow rows[] = {
        {"a build with no feed finds no update", "checkForUpdate", "{}", Is("")},
        {"with nothing pending the apply does nothing", "applyUpdateAndRestart", "{}", Is("")},
        {"the world stays open after an apply with nothing pending", "getBookSummaries", "{}", Is("[]")},
        {"the close closes the world and ends the loop", "confirmClose", "{}", Is("")},
    };
    Run(rows);
    EXPECT_TRUE(App().Host->IsClosing());
}

}  // namespace
}  // namespace orv::testing
