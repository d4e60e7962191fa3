// Every settings command through the bridge: the settings row, the version and the third-party notices, each with
// its main path and its refusal.
#include <filesystem>
#include <fstream>

#include "support/CommandTable.h"

namespace orv::testing {
namespace {

namespace fs = std::filesystem;

class SettingsCommands : public CommandTableTest {};

TEST_F(SettingsCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    const fs::path notices = fs::read_symlink("/proc/self/exe").parent_path() / "THIRD-PARTY-NOTICES.txt";
    // The notices are read beside the running executable, which for this test is the test binary; only this test
    // writes there, and a file left by an interrupted run is cleared first.
    fs::remove(notices);
    const CommandRow before[] = {
        {"the settings row is read with its defaults", "getAppSettings", "{}",
         Has({R"("showWordCount":true)", R"("spellcheckQuoteStyle":"auto")"}), "settings"},
        {"the settings are saved", "saveAppSettings",
         R"({"settings":{"id":$settings,"theme":"dark","wordsPerDayGoal":500,"showWordCount":false}})", Is(kOk)},
        {"settings that are not an object fail the call", "saveAppSettings", R"({"settings":"dark"})", FailsWith({})},
        {"the saved settings read back", "getAppSettings", "{}",
         Has({R"("theme":"dark")", R"("wordsPerDayGoal":500)", R"("showWordCount":false)"})},
        {"the version is the product's", "getAppVersion", "{}", Is(R"({"version":"1.2.0"})")},
        {"no notices file reads as the fixed text", "getThirdPartyNotices", "{}",
         Is(R"({"text":"Third-party notices file not found."})")},
    };
    Run(before);
    std::ofstream(notices, std::ios::binary) << "\xEF\xBB\xBFNotices: zlib.";
    const CommandRow after[] = {
        {"the notices file is read without its byte-order mark", "getThirdPartyNotices", "{}",
         Is(R"({"text":"Notices: zlib."})")},
    };
    Run(after);
    fs::remove(notices);
}

}  // namespace
}  // namespace orv::testing
