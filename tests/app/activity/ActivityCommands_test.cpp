// The writing statistics commands through the real catalogue and bridge, over two worlds in a temporary home.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/startup/RunningApp.h"

namespace orv::app {
namespace {

using testing_support::FirstId;
using testing_support::RunningApp;
using testing_support::TempHome;

// Drives the statistics commands as JSON text: two worlds are created, the word goal is written
// into the stored settings, and reports from both worlds are followed by one read of the week. The
// goal is judged on the day's sum over both worlds, while the stored rows stay one per world. The
// order of the reports matters: the sum runs 300, 480, 510, 540, and the flag is set just at 510,
// the step that passes 500.
TEST(ActivityCommands, TwoWorldsReportIntoOneDayEachAndTheGoalIsJudgedOnTheirSum) {
    TempHome home;
    RunningApp app(home.ResolveConfig());
    ASSERT_FALSE(app.Failure);
    const std::string north = FirstId(app.Invoke("createWorld", R"({"name":"North"})").Text);
    const std::string south = FirstId(app.Invoke("createWorld", R"({"name":"South"})").Text);
    const auto settings = app.Invoke("getAppSettings");
    ASSERT_EQ(settings.Status, 0) << settings.Text;
    // The settings are saved as one whole object, so the fetched text is edited and its other
    // members go back as they came.
    const std::string withGoal =
        std::regex_replace(settings.Text, std::regex(R"("wordsPerDayGoal":\d+)"), R"("wordsPerDayGoal":500)");
    ASSERT_EQ(app.Invoke("saveAppSettings", R"({"settings":)" + withGoal + "}").Status, 0);

    const auto report = [&](const std::string& world, const char* words) {
        const auto reply =
            app.Invoke("updateWritingStats", R"({"worldId":)" + world + R"(,"seconds":60,"words":)" + words + "}");
        EXPECT_EQ(reply.Status, 0) << reply.Text;
        return reply.Text.find(R"("wordsGoalReached":true)") != std::string::npos;
    };
    EXPECT_FALSE(report(north, "300"));
    EXPECT_FALSE(report(south, "180"));
    EXPECT_TRUE(report(south, "30"));
    EXPECT_FALSE(report(north, "30"));

    const auto stats = app.Invoke("getWritingStats", R"({"days":7})");
    ASSERT_EQ(stats.Status, 0);
    const std::regex row(R"(\{"id":\d+,"date":"\d{4}-\d\d-\d\dT00:00:00[+-]\d\d:\d\d","worldId":(\d+),)"
                         R"("totalSeconds":120,"wordsWritten":(\d+),)");
    // Counted because the loop would pass without checking anything if the pattern matched no row.
    // The 120 seconds in the pattern are two reports of 60 for each world.
    int rows = 0;
    for (auto it = std::sregex_iterator(stats.Text.begin(), stats.Text.end(), row); it != std::sregex_iterator();
         ++it, ++rows) {
        EXPECT_EQ((*it)[2].str(), (*it)[1].str() == north ? "330" : "210") << stats.Text;
    }
    EXPECT_EQ(rows, 2) << stats.Text;
    EXPECT_NE(stats.Text.find(R"("hasAnyStats":true)"), std::string::npos);
    EXPECT_EQ(app.Invoke("getLastEditedScene").Text, "") << "no scene was ever edited";
}

}  // namespace
}  // namespace orv::app
