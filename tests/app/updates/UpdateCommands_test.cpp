// The update commands through the bridge: without a feed a check finds nothing at once and applying leaves the world
// open; with a signed loopback feed a check answers the staged version and applying installs it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/startup/RunningApp.h"
#include "support/LoopbackHttpsFeed.h"

namespace orv::app {
namespace {

using testing_support::RunningApp;
using testing_support::TempHome;

// Returns everything logged so far, so a search also finds lines from earlier commands of the same
// run. A log file that doesn't exist reads as empty text.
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
    // A world has to be open, because the later getBookSummaries call succeeds only while one is,
    // and so shows whether applying closed it.
    const auto world = app.Invoke("createWorld", R"({"name":"Realm"})");
    ASSERT_EQ(world.Status, 0) << world.Text;

    const auto check = app.Invoke("checkForUpdate");
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Text, "");
    const auto apply = app.Invoke("applyUpdateAndRestart");
    EXPECT_EQ(apply.Status, 0) << apply.Text;
    EXPECT_EQ(app.Invoke("getBookSummaries").Status, 0) << "the open world was not closed";
    // Applying with nothing staged must not end the program either; it succeeds without doing
    // anything.
    EXPECT_FALSE(app.LoopEnded());
    EXPECT_EQ(LogText(config).find("UpdateService"), std::string::npos);
}

TEST(UpdateCommands, AFeedIsNotTrustedWithoutAReleaseKey) {
    TempHome home;
    Config config = home.ResolveConfig();
    // The address is https because a plain http feed would be ignored earlier, with another log
    // line. The failure goes to the log, while the caller gets status 0 and empty text.
    config.UpdateFeedUrl = "https://127.0.0.1:1/feed/";
    RunningApp app(config);
    ASSERT_FALSE(app.Failure);
    const auto check = app.Invoke("checkForUpdate");
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Text, "");
    EXPECT_NE(LogText(config).find("Update check failed"), std::string::npos) << LogText(config);
}

TEST(UpdateCommands, ASignedFeedIsStagedByTheCheckAndInstalledByTheApply) {
    TempHome home;
    const orv::testing::TempFolder folder;
    const auto feed = folder / "feed";
    const auto root = folder / "install";
    std::filesystem::create_directories(feed);
    std::filesystem::create_directories(root);
    // Stands for the installed program, so its content tells at each step whether the files have
    // been replaced.
    orv::testing::WriteFile(root / "orrinvale", "old program");
    const orv::testing::ReleaseKey key(folder / "release-key.pem");
    orv::testing::PublishRelease(feed, key, {});
    // Declared before the app, so it is destroyed after it and keeps serving the release for as
    // long as the app runs.
    const orv::testing::LoopbackHttpsServer server(feed, folder.Path());
    Config config = home.ResolveConfig();
    config.UpdateFeedUrl = server.Url();
    // The app must be given the public half of the key that signed the release and the certificate
    // its server presents; the config has to be complete before the app is started with it.
    config.UpdatePublicKey = key.PublicKeyBase64();
    config.UpdateCaFile = server.CertificateFile().string();
    config.UpdateInstallRoot = root.string();
    RunningApp app(config);
    ASSERT_FALSE(app.Failure);
    const auto world = app.Invoke("createWorld", R"({"name":"Realm"})");
    ASSERT_EQ(world.Status, 0) << world.Text;

    const auto check = app.Invoke("checkForUpdate");
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Text, R"({"version":"1.3.0"})") << LogText(config);
    // The check has staged the new version, but the installed file must stay as it was until the
    // update is applied.
    EXPECT_EQ(orv::testing::ReadWholeFile(root / "orrinvale"), "old program");

    // The status is 0 even though the restart that follows is refused: the files are already
    // replaced and the world closed by then, and the refusal is found in the log alone.
    EXPECT_EQ(app.Invoke("applyUpdateAndRestart").Status, 0);
    EXPECT_EQ(orv::testing::ReadWholeFile(root / "orrinvale"), "new program");
    EXPECT_NE(app.Invoke("getBookSummaries").Status, 0) << "the world stayed open across the update";
    // The start hook never ran in this test process, so the restart is refused instead of replacing the test.
    EXPECT_NE(LogText(config).find("Failed to apply the update"), std::string::npos) << LogText(config);
}

}  // namespace
}  // namespace orv::app
