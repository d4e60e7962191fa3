// orrinvale-cli takes the update feed, its CA file and the install folder from its environment, but never the key
// the feed must be signed with.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/startup/Program.h"
#include "app/updates/UpdateStaging.h"
#include "support/CliProcess.h"
#include "support/LoopbackHttpsFeed.h"
#include "support/TempFolder.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;

// Runs the command line program as a separate process against a signed release on a local HTTPS
// server, passing the feed address, CA file and install folder as environment variables. A check
// that finds nothing and one that is refused give the same reply, so the tests read the log to
// learn the reason.
class UpdateCliTest : public ::testing::Test {
protected:
    // The folders must exist before the release is published into one of them, and the server
    // starts after that. This is why it is held by pointer and not built with the other members.
    UpdateCliTest() {
        fs::create_directories(feed_);
        fs::create_directories(root_);
        testing::PublishRelease(feed_, key_, {});
        server_ = std::make_unique<testing::LoopbackHttpsServer>(feed_, folder_.Path());
    }

    // The reply lines of a session that only checks for an update, and the log it left.
    std::pair<std::string, std::string> CheckThroughCli(const std::string& feedUrl) {
        // A new home for each run keeps the log of an earlier session out of the text being
        // searched.
        const fs::path home = folder_ / ("home-" + std::to_string(++runs_));
        const auto result = testing::RunCli(folder_.Path(), home, "session", "checkForUpdate\t{}\n",
                                            {"ORRINVALE_CLI_UPDATE_FEED=" + feedUrl,
                                             "ORRINVALE_CLI_UPDATE_CA_FILE=" + server_->CertificateFile().string(),
                                             "ORRINVALE_CLI_UPDATE_ROOT=" + root_.string()});
        EXPECT_EQ(result.ExitCode, 0);
        return {result.Out, testing::ReadWholeFile(home / ".local" / "share" / "Orrinvale" / "Logs" / "orrinvale.log")};
    }

    testing::TempFolder folder_;
    fs::path feed_ = folder_ / "feed";
    fs::path root_ = folder_ / "install";
    testing::ReleaseKey key_{folder_ / "release-key.pem"};
    std::unique_ptr<testing::LoopbackHttpsServer> server_;
    int runs_ = 0;
};

TEST_F(UpdateCliTest, AFeedFromTheEnvironmentIsStillOnlyBelievedUnderTheBuildsKey) {
    // With a key built in, the check wouldn't stop at the missing key and the log line expected
    // below would not appear.
    if (!Program::ResolveConfig().UpdatePublicKey.empty()) GTEST_SKIP() << "this build names a release key";
    const auto [replies, log] = CheckThroughCli(server_->Url());
    // Status 0 followed by empty text: a failed check is answered as no update, not as an error.
    EXPECT_EQ(replies, "0\t\n");
    EXPECT_NE(log.find("[UpdateService] - Update check failed: no update signing key is configured"), std::string::npos)
        << log;
    // Nothing may have been staged in the install folder, since the feed was never accepted.
    for (const auto& entry : fs::directory_iterator(root_)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(kUpdateStagingPrefix)) << entry.path();
    }
}

TEST_F(UpdateCliTest, AnHttpFeedFromTheEnvironmentCountsAsNoFeed) {
    // It is the same feed, key and certificate as before with another scheme in the address, so
    // the scheme alone leads to the different log line.
    const auto [replies, log] = CheckThroughCli(server_->Url("http"));
    EXPECT_EQ(replies, "0\t\n");
    EXPECT_NE(log.find("WARN ] [UpdateService] - Update feed ignored: only https:// addresses are trusted"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace orv::app
