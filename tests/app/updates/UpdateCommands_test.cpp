// The update commands of a build without an updater: a check finds nothing at once, applying leaves the world open.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/startup/RunningApp.h"

namespace orv::app {
namespace {

using testing_support::RunningApp;
using testing_support::TempHome;

std::string LogText(const Config& config) {
    std::ifstream in(config.LogFilePath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UpdateCommands, WithoutAFeedACheckAnswersNullAndApplyingKeepsTheWorldOpen) {
    TempHome home;
    const Config config = home.ResolveConfig();
    ASSERT_TRUE(config.UpdateFeedUrl.empty()) << "builds name no feed unless configured to";
    RunningApp app(config);
    ASSERT_FALSE(app.Failure);
    const auto world = app.Invoke("createWorld", R"({"name":"Realm"})");
    ASSERT_EQ(world.Status, 0) << world.Text;

    const auto check = app.Invoke("checkForUpdate");
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Text, "");
    const auto apply = app.Invoke("applyUpdateAndRestart");
    EXPECT_EQ(apply.Status, 0) << apply.Text;
    EXPECT_EQ(app.Invoke("getBookSummaries").Status, 0) << "the open world was not closed";
    EXPECT_FALSE(app.LoopEnded());
    EXPECT_EQ(LogText(config).find("UpdateService"), std::string::npos);
}

TEST(UpdateCommands, AConfiguredFeedIsNotTrustedToAnUpdaterThatDoesNotExist) {
    TempHome home;
    Config config = home.ResolveConfig();
    config.UpdateFeedUrl = "https://127.0.0.1:1/feed/";
    RunningApp app(config);
    ASSERT_FALSE(app.Failure);
    const auto check = app.Invoke("checkForUpdate");
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Text, "");
    EXPECT_NE(LogText(config).find("Update check failed"), std::string::npos) << LogText(config);
}

}  // namespace
}  // namespace orv::app
