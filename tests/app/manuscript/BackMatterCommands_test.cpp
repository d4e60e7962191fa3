// The back matter commands through one dev-CLI session on a fresh home: arguments bound in order, replies in their
// wire forms, and a draft that does not exist refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SceneCliSession.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// The calls share one session and one draft, and each expected reply depends on the state left by
// the calls before it, so steps can't be reordered or removed alone.
TEST(BackMatterCommandsBridge, SectionsOfANewBookThroughTheirStates) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    Session session(home);
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string draft = std::to_string(book->DraftId);

    // A new world shares "About the Author", and the book's first draft follows it.
    const std::string sections = session.Call("getBackMatterSections", "{\"draftId\":" + draft + "}");
    // At this point the draft holds just the seeded section, so the first id in the reply is the
    // follower's, and its sharedSectionId names the shared section behind it.
    const auto followerId = FirstId(sections);
    ASSERT_TRUE(followerId) << sections;
    const auto sharedId = FirstId(sections, "sharedSectionId");
    ASSERT_TRUE(sharedId) << sections;
    const std::string follower = std::to_string(*followerId);
    const std::string shared = std::to_string(*sharedId);

    // The padded name must come back trimmed.
    const std::string created =
        session.Call("createBackMatterSection", "{\"draftId\":" + draft + ",\"name\":\"  Acknowledgements \"}");
    ASSERT_NE(created.find("\"name\":\"Acknowledgements\""), std::string::npos) << created;
    const std::string owned = std::to_string(*FirstId(created));
    // The content travels as a JSON string that itself holds JSON, so its inner quotes and its \n
    // stay escaped here. Without the escapes the argument would be an object or broken JSON.
    const std::string text = R"("{\"ops\":[{\"insert\":\"Thanks.\\n\"}]}")";

    struct Call {
        const char* Name;
        std::string Arguments;
        std::string Reply;
    };
    // A reply is the status, a tab and the result as JSON. A refusal also has status 0 and reports
    // itself through success and message.
    const std::string ok = "0\t{\"success\":true,\"message\":null}";
    // The follower is refused deletion, customized, and refused a second customization. While
    // customized it counts as a usage (1) but not as a follower (0); after the reset the follower
    // count is 1 again. The owned id is sent twice to be hidden, which must be accepted. A blank
    // shared name yields status 0 with no result text at all. The first shared delete succeeds,
    // the second finds nothing, and the shared list ends empty.
    const std::vector<Call> calls = {
        {"getBackMatterStatus", "{\"draftId\":" + draft + "}",
         "0\t{\"sections\":[{\"id\":" + follower + ",\"hasContent\":false},{\"id\":" + owned +
             ",\"hasContent\":false}]}"},
        {"updateBackMatterSectionContent", "{\"id\":" + owned + ",\"content\":" + text + "}", ok},
        {"getBackMatterStatus", "{\"draftId\":" + draft + "}",
         "0\t{\"sections\":[{\"id\":" + follower + ",\"hasContent\":false},{\"id\":" + owned +
             ",\"hasContent\":true}]}"},
        {"deleteBackMatterSection", "{\"id\":" + follower + "}",
         "0\t{\"success\":false,\"message\":\"Shared sections are managed in Shared Back Matter\"}"},
        {"customizeBackMatterSection", "{\"id\":" + follower + "}", ok},
        {"customizeBackMatterSection", "{\"id\":" + follower + "}",
         "0\t{\"success\":false,\"message\":\"Section is not following a shared section\"}"},
        {"getSharedBackMatterSectionUsage", "{\"id\":" + shared + "}", "0\t{\"count\":1}"},
        {"getSharedBackMatterSectionFollowers", "{\"id\":" + shared + "}", "0\t{\"count\":0}"},
        {"resetBackMatterSectionToShared", "{\"id\":" + follower + "}", ok},
        {"getSharedBackMatterSectionFollowers", "{\"id\":" + shared + "}", "0\t{\"count\":1}"},
        {"updateHiddenBackMatter", "{\"request\":{\"draftId\":" + draft + ",\"hidden\":[" + owned + "," + owned + "]}}",
         ok},
        {"updateHiddenBackMatter", R"({"request":{"draftId":9999,"hidden":[]}})",
         "0\t{\"success\":false,\"message\":\"Draft not found\"}"},
        {"createSharedBackMatterSection", R"({"name":"   "})", "0\t"},
        {"renameSharedBackMatterSection", "{\"id\":" + shared + ",\"name\":\"\"}",
         "0\t{\"success\":false,\"message\":\"Name cannot be null or empty\"}"},
        {"deleteSharedBackMatterSection", "{\"id\":" + shared + "}", ok},
        {"deleteSharedBackMatterSection", "{\"id\":" + shared + "}",
         "0\t{\"success\":false,\"message\":\"Section not found\"}"},
        {"getSharedBackMatterSections", "{}", "0\t[]"},
    };
    // EXPECT lets the remaining calls run after a mismatch, though later mismatches may then just
    // follow from the first.
    for (const auto& call : calls) {
        EXPECT_EQ(session.Call(call.Name, call.Arguments), call.Reply) << call.Name << " " << call.Arguments;
    }
    // The owned section survived the shared delete, hidden as asked.
    const std::string left = session.Call("getBackMatterSections", "{\"draftId\":" + draft + "}");
    // The follower had been reset to the shared section, so it went with it. The comma in its
    // search text keeps an id such as 1 from matching inside 12.
    EXPECT_NE(left.find("\"id\":" + owned), std::string::npos) << left;
    EXPECT_NE(left.find("\"hidden\":true"), std::string::npos) << left;
    EXPECT_EQ(left.find("\"id\":" + follower + ","), std::string::npos) << left;
}

}  // namespace
