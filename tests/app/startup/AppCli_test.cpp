// The dev CLI as a process over the application's real catalogue, with its folders in a temporary home.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/commands/CommandGroups.h"
#include "support/CliProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Starts the command-line program as a separate process for each run and compares its exit code
// and output with what the application should answer. The fixture gives each test its own
// temporary folder, and runs within one test share the home inside it, so a later process can read
// what an earlier one stored. Three ways in are covered: listing the commands, invoking one
// command, and a session that reads tab-separated calls from its input.
class AppCliTest : public ::testing::Test {
protected:
    using Result = orv::testing::CliResult;

    // The language is fixed so the result does not depend on the machine; the default settings
    // expected below carry the australian dialect.
    Result Run(const std::string& arguments, const std::string& input = "") {
        return orv::testing::RunCli(folder.Path(), folder / "home", arguments, input, {"LANG=en_AU.UTF-8"});
    }

    orv::testing::TempFolder folder;
};

TEST_F(AppCliTest, CommandsListTheCatalogueInGroupOrder) {
    const Result result = Run("commands");
    EXPECT_EQ(result.ExitCode, 0);
    // The CLI runs the application's own configuration, so it lists exactly what the app registers.
    orv::host::BraskBuilder builder;
    orv::app::AddCommandGroups(builder);
    std::string expected;
    // One name per line in registration order, so a command that is missing, extra or moved makes
    // the texts differ.
    for (const auto& name : builder.Commands->Names()) expected += name + "\n";
    EXPECT_EQ(result.Out, expected);
}

TEST_F(AppCliTest, InvokeGetAppSettingsAnswersTheDefaultsOnAFreshHome) {
    const Result first = Run("invoke getAppSettings");
    ASSERT_EQ(first.ExitCode, 0) << first.Out;
    // The default export path lies under the temporary home, so the expected text has to be built
    // at run time.
    const std::string exportPath = (folder / "home" / "Documents" / "Orrinvale").string();
    // The installation id is random: check its form, then compare the rest exactly.
    const std::string idKey = "\"installationId\":\"";
    const std::size_t idAt = first.Out.find(idKey);
    ASSERT_NE(idAt, std::string::npos) << first.Out;
    std::string text = first.Out;
    const std::string id = text.substr(idAt + idKey.size(), 36);
    // A closing quote straight after 36 characters proves that the id is not longer.
    EXPECT_EQ(text.substr(idAt + idKey.size() + 36, 1), "\"") << text;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // Dashes belong at 8, 13, 18 and 23, the 8-4-4-4-12 grouping of a UUID; the other places
        // must hold lower-case hex digits.
        EXPECT_TRUE(i == 8 || i == 13 || i == 18 || i == 23 ? id[i] == '-'
                                                            : std::isxdigit(static_cast<unsigned char>(id[i])) &&
                                                                  !std::isupper(static_cast<unsigned char>(id[i])))
            << id;
    }
    text.replace(idAt + idKey.size(), 36, "ID");
    EXPECT_EQ(text,
              "{\"id\":1,\"installationId\":\"ID\",\"theme\":\"system\",\"defaultExportPath\":\"" + exportPath +
                  "\",\"snapshotCount\":10,\"snapshotTimeoutMinutes\":5,\"autoUpdate\":true,\"uiScale\":1,"
                  "\"autoIndent\":true,\"fontFamily\":\"Georgia, \\u0027Noto Serif\\u0027, \\u0027Liberation "
                  "Serif\\u0027, \\u0027Times New Roman\\u0027, serif\",\"lineHeight\":1.6,\"zoom\":1,"
                  "\"rememberCursorPosition\":true,\"showWordCount\":true,\"spellcheckEnabled\":true,"
                  "\"spellcheckGrammar\":true,\"spellcheckDialect\":\"australian\",\"spellcheckQuoteStyle\":\"auto\","
                  "\"spellcheckDialogue\":\"relaxed\",\"writingTimeGoalSeconds\":1800,\"wordsPerDayGoal\":500,"
                  "\"netWordsPerDayGoal\":300,\"authorFirstName\":null,\"authorLastName\":null,\"penFirstName\":null,"
                  "\"penLastName\":null,\"authorAddress\":null,\"authorPhone\":null,\"authorEmail\":null,"
                  "\"updatedOn\":null}\n");
    EXPECT_TRUE(fs::exists(folder / "home/.local/share/Orrinvale/settings.db"));
    // A second process reads the same row.
    EXPECT_EQ(Run("invoke getAppSettings").Out, first.Out);
}

TEST_F(AppCliTest, SessionSavesSettingsAndAnswersTheVersionUntilConfirmClose) {
    // All five calls go to one process, one per line: the command name, a tab, then the JSON
    // arguments.
    const Result result =
        Run("session",
            "getAppVersion\t{}\n"
            "saveAppSettings\t{\"settings\":{\"id\":1,\"theme\":\"dark\",\"snapshotCount\":4,\"spellcheckDialect\":"
            "\"british\"}}\n"
            "saveAppSettings\t{\"settings\":{\"id\":99}}\n"
            "confirmClose\t{}\n"
            "getAppVersion\t{}\n");
    EXPECT_EQ(result.ExitCode, 0);
    // The ready callback made the row with id 1 before the first call.
    EXPECT_EQ(result.Out,
              "0\t{\"version\":\"1.2.0\"}\n"
              "0\t{\"success\":true,\"message\":null}\n"
              "0\t{\"success\":false,\"message\":null}\n"
              "0\t\n");

    const Result after = Run("invoke getAppSettings");
    // The saved record left out defaultExportPath, and it reads back as null instead of the
    // Documents path that a fresh home answers.
    EXPECT_NE(after.Out.find("\"theme\":\"dark\",\"defaultExportPath\":null,\"snapshotCount\":4,"), std::string::npos)
        << after.Out;
    EXPECT_NE(after.Out.find("\"spellcheckDialect\":\"british\""), std::string::npos) << after.Out;
    // A fresh home answers null for updatedOn, so a value here shows that the save stamped the
    // row.
    EXPECT_EQ(after.Out.find("\"updatedOn\":null"), std::string::npos) << after.Out;
}

}  // namespace
