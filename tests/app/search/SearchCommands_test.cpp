// The search command through one dev-CLI session on a fresh home: UTF-16 positions, blank queries, kinds and the
// title group first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// Runs the search command end to end: a session on an empty home makes a book, saves scene text
// through the commands and reads positions back out of the raw replies. The steps build on one
// another, since later expectations count the hits of scenes saved earlier. The helpers find the
// world file on disk, so that rows can be added with the sqlite3 tool, pick out positions and
// build save arguments.
fs::path WorldFile(const fs::path& home) {
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path().filename() == "Harbour Lights.orrinvale") return entry.path();
    }
    return {};
}

// Matches digits alone, so a hit whose position is null adds nothing to the list.
std::vector<int> Positions(const std::string& reply) {
    std::vector<int> positions;
    const std::regex position("\"position\":(\\d+)");
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), position); it != std::sregex_iterator(); ++it) {
        positions.push_back(std::stoi((*it)[1]));
    }
    return positions;
}

// The content is JSON inside a JSON string, hence the doubled escaping. The four backslashes
// before n reach the inner document as the escape \n, the line end of the insert. The text goes in
// unescaped, so it must hold no quote or backslash.
std::string SaveArguments(int sceneId, const std::string& text) {
    return "{\"id\":" + std::to_string(sceneId) + ",\"content\":\"{\\\"ops\\\":[{\\\"insert\\\":\\\"" + text +
           "\\\\n\\\"}]}\",\"cursor\":0}";
}

TEST(SearchCommands, FindsPhrasesAtTheirUtf16OffsetsOnAFreshHome) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    Session session(home);
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    // Only a book's current draft is searched; the page names it once the book is open.
    const std::string bookId = std::to_string(FirstId(session.Call("getBookSummaries", "{}")).value_or(0));
    ASSERT_EQ(session.Call("updateCurrentDraftId",
                           "{\"bookId\":" + bookId + ",\"draftId\":" + std::to_string(book->DraftId) + "}"),
              "0\t{\"success\":true,\"message\":null}");
    ASSERT_TRUE(session.Call("updateSceneContent",
                             SaveArguments(book->SceneId, "She said “the Keeper’s lamp” 🙂 twice: keeper's."))
                    .starts_with("0\t{\"success\":true"));

    const std::string found = session.Call("search", R"({"request":{"query":"keeper's"}})");
    // The first phrase starts at 14. The emoji at 29 takes two units, which puts the last one at
    // 39; counted in code points it would be 38. The straight quote in the query finds the curly
    // one too.
    EXPECT_EQ(Positions(found), (std::vector<int>{14, 39})) << found;
    EXPECT_NE(found.find("\"totalCount\":2}"), std::string::npos) << found;
    EXPECT_NE(found.find(R"("snippet":"She said \u201Cthe Keeper\u2019s lamp\u201D \uD83D\uDE42 twice: keeper\u0027s. ","snippetMatchStart":14,)"),
              std::string::npos)
        << found;

    // Emoji and combining marks right beside the phrase.
    const auto scene = FirstId(session.Call(
        "createScene", "{\"chapterId\":" + std::to_string(book->ChapterId) + ",\"name\":\"Second\"}"));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(session.Call("updateSceneContent", SaveArguments(*scene, "Cafe\u0301 keeper's🙂keeper’s\u0301"))
                    .starts_with("0\t{\"success\":true"));
    const std::string marks = session.Call("search", R"({"request":{"query":"KEEPER’S","kinds":["scene"]}})");
    // Hits of the first scene come ahead of those in the new one. There the combining accent is a
    // unit of its own, so the first hit is at 6; 8 units of phrase and 2 of emoji later comes 16.
    EXPECT_EQ(Positions(marks), (std::vector<int>{14, 39, 6, 16})) << marks;

    for (const char* blank : {R"({"request":{"query":"   "}})", R"({"request":null})", R"({"request":{}})"}) {
        EXPECT_EQ(session.Call("search", blank), "0\t{\"results\":[],\"totalCount\":0}") << blank;
    }
    // Kind names are matched with their case, so Scene selects nothing.
    EXPECT_EQ(session.Call("search", R"({"request":{"query":"keeper","kinds":["chapter","Scene"]}})"),
              "0\t{\"results\":[],\"totalCount\":0}");

    // A character whose name and a field hold the phrase: one result, in the title group before every scene hit.
    const fs::path world = WorldFile(home);
    ASSERT_FALSE(world.empty());
    const std::string sql =
        "INSERT INTO world_item (id, type_id, name) VALUES (500, 1, 'Keeper Ines');"
        "INSERT INTO character (id, created_on) VALUES (500, '2026-01-01T00:00:00.0000000Z');"
        "INSERT INTO field (owner_item_id, label, type_id, position, value) VALUES (500, 'Duty', 0, 1, "
        "'keeper of the lamp');";
    // For the shell the SQL stands in double quotes and the path in single quotes, so neither may
    // contain its own kind.
    ASSERT_EQ(std::system(("sqlite3 '" + world.string() + "' \"" + sql + "\"").c_str()), 0);
    const std::string mixed = session.Call("search", R"({"request":{"query":"keeper"}})");
    EXPECT_TRUE(mixed.starts_with(R"(0	{"results":[{"kind":"character","id":500,"title":"Keeper Ines",)"
                                  R"("breadcrumb":["Characters","Keeper Ines"],"isTitleMatch":true,)"
                                  R"("fieldLabel":"Duty","snippet":"keeper of the lamp","snippetMatchStart":0,)"
                                  R"("snippetMatchLength":6,"position":null,"matchCount":2,"bookId":null,)"
                                  R"("storylineId":null},{"kind":"scene",)"))
        << mixed;
    // The first hit's kind begins at index 15, so a search from 20 skips it and looks for a
    // second.
    EXPECT_EQ(mixed.find("\"kind\":\"character\"", 20), std::string::npos) << mixed;
}

}  // namespace
