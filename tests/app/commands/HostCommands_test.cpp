// The two commands the host registers before the catalogue, through the bridge: the page's external links and the
// keyboard accessory switch that only mobile hosts act on.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class HostCommands : public CommandTableTest {};

TEST_F(HostCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    const CommandRow rows[] = {
        {"a web address is handed to the desktop", "__openExternal", R"({"url":"https://example.org/guide"})", Is("")},
        {"no address opens nothing", "__openExternal", R"({"url":null})", Is("")},
        {"the accessory switch is accepted and ignored", "__setKeyboardAccessoryVisible", R"({"visible":true})",
         Is("")},
        {"a switch that is not a boolean fails the call", "__setKeyboardAccessoryVisible", R"({"visible":"yes"})",
         Fails("Cannot deserialize type Boolean")},
    };
    Run(rows);
    EXPECT_EQ(App().Platform.OpenedUrls, std::vector<std::string>{"https://example.org/guide"});
}

}  // namespace
}  // namespace orv::testing
