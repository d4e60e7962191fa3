// The notices file is read whole, as text, and its absence is an answer, not an error.
#include "app/commands/SettingsCommands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempFolder.h"

namespace orv::app {
namespace {

struct NoticesCase {
    const char* name;
    const char* content;  // null: no file
    const char* text;
};

TEST(SettingsCommands, ThirdPartyNoticesAreTheFileBesideTheExecutable) {
    const NoticesCase cases[] = {
        {"missing file", nullptr, "Third-party notices file not found."},
        {"empty file", "", ""},
        {"several lines kept as written", "zlib\r\n  Copyright \xC2\xA9 Jean-loup\n\nEnd",
         "zlib\r\n  Copyright \xC2\xA9 Jean-loup\n\nEnd"},
        {"byte-order mark dropped", "\xEF\xBB\xBFlibc6\n", "libc6\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orv::testing::TempFolder folder;
        if (c.content) std::ofstream(folder / kThirdPartyNoticesFileName, std::ios::binary) << c.content;
        EXPECT_EQ(ReadThirdPartyNotices(folder.Path()).Text, c.text);
    }
}

}  // namespace
}  // namespace orv::app
