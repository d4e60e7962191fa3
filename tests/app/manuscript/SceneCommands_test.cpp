// The editor's main road through one dev-CLI session on a fresh home: a world, a book, its first scene saved,
// its snapshots listed and one restored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SceneCliSession.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// Runs the scene commands of the dev CLI in a child process and compares the reply lines. Each
// test starts its own session on a fresh home, creates a world and a book, and uses the ids from
// those replies in the calls that follow. A reply is a status, a tab and the JSON result: a
// refused request still has status 0 and says so in its success flag, while a call that ends in an
// error has status 1. The tests cover saving and restoring, the replies to odd input, and refused
// calls that must leave the stored rows alone.
TEST(SceneCommandsMainRoad, SaveSnapshotAndRestoreOnAFreshHome) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);

    Session session(home);
    const std::string world = session.Call("createWorld", R"({"name":"Harbour Lights"})");
    ASSERT_TRUE(world.starts_with("0\t{")) << world;
    const auto worldId = FirstId(world);
    ASSERT_TRUE(worldId) << world;
    ASSERT_TRUE(session.Call("openWorldById", "{\"id\":" + std::to_string(*worldId) + "}").starts_with("0\t{"));

    const std::string book = session.Call("createBook", R"({"request":{"title":"The Quiet Harbour"}})");
    const auto bookId = FirstId(book);
    ASSERT_TRUE(bookId) << book;
    const std::string drafts = session.Call("getDrafts", "{\"bookId\":" + std::to_string(*bookId) + "}");
    const auto draftId = FirstId(drafts);
    ASSERT_TRUE(draftId) << drafts;
    const std::string chapters = session.Call("getChapters", "{\"draftId\":" + std::to_string(*draftId) + "}");
    const auto chapterId = FirstId(chapters);
    ASSERT_TRUE(chapterId) << chapters;
    const std::string scenes = session.Call("getScenes", "{\"chapterId\":" + std::to_string(*chapterId) + "}");
    // A new book already has a first chapter and a first scene, so the test creates neither.
    ASSERT_NE(scenes.find("\"name\":\"Scene 1\""), std::string::npos) << scenes;
    const auto sceneId = FirstId(scenes);
    ASSERT_TRUE(sceneId) << scenes;
    const std::string id = std::to_string(*sceneId);

    // The delta is itself JSON inside a JSON string, so its quotes are escaped once more. The
    // doubled backslash becomes a single one when the arguments are read, and the delta's own
    // parser then turns the remaining escape into a line break.
    const std::string text = R"({\"ops\":[{\"insert\":\"The lamps came on one by one.\\n\"}]})";
    const std::string save = "{\"id\":" + id + ",\"content\":\"" + text + "\",\"cursor\":12}";
    // The first save of new text makes a snapshot. The same call repeated below still succeeds but
    // makes none, so saving unchanged text does not fill the history.
    EXPECT_EQ(session.Call("updateSceneContent", save),
              "0\t{\"success\":true,\"message\":null,\"snapshotCreated\":true}");
    EXPECT_EQ(session.Call("updateSceneContent", save),
              "0\t{\"success\":true,\"message\":null,\"snapshotCreated\":false}");

    const std::string snapshots = session.Call("getSnapshots", "{\"sceneId\":" + id + "}");
    ASSERT_TRUE(snapshots.starts_with("0\t[{")) << snapshots;
    // FirstId takes the first entry of the list, here the snapshot of the lamps text.
    const auto snapshotId = FirstId(snapshots);
    ASSERT_TRUE(snapshotId) << snapshots;

    // The scene needs a different text before the restore, otherwise getScene would find the old
    // words even if nothing had been restored.
    const std::string edit = R"({\"ops\":[{\"insert\":\"Every lamp was dark.\\n\"}]})";
    ASSERT_TRUE(session.Call("updateSceneContent", "{\"id\":" + id + ",\"content\":\"" + edit + "\",\"cursor\":3}")
                    .starts_with("0\t{\"success\":true"));
    EXPECT_EQ(session.Call("restoreSnapshot", "{\"snapshotId\":" + std::to_string(*snapshotId) + ",\"keep\":10}"),
              "0\t{\"success\":true,\"message\":null}");
    const std::string restored = session.Call("getScene", "{\"id\":" + id + "}");
    EXPECT_NE(restored.find("The lamps came on one by one."), std::string::npos) << restored;
    // The saves left the cursor at 12 and then at 3. A restore sets it to 0, as an old offset need
    // not fit the restored text.
    EXPECT_NE(restored.find("\"lastCursorPosition\":0"), std::string::npos) << restored;
    // The text the restore replaced is now the newest snapshot.
    const std::string after = session.Call("getSnapshots", "{\"sceneId\":" + id + "}");
    // Snapshots are listed newest first, so the smaller offset in the reply belongs to the newer
    // text.
    EXPECT_LT(after.find("Every lamp was dark."), after.find("The lamps came on one by one.")) << after;
}

TEST(SceneCommandsBridge, TargetsOrderAndDeletesAnswerInTheirWireForms) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    Session session(home);
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string scene = std::to_string(book->SceneId);
    const std::string chapter = std::to_string(book->ChapterId);

    struct Call {
        const char* Name;
        std::string Arguments;
        std::string Reply;
    };
    // The rows share one session and one scene, so their order matters. The scene must exist until
    // the first deleteScene; the second delete and the last getScene then rely on it being gone. A
    // target may be left out, but a request without an id fails. A bare status and tab is an empty
    // result, as for a scene that could not be created or found.
    const std::vector<Call> calls = {
        {"updateSceneWordCountTarget", R"({"request":{"id":)" + scene + R"(,"target":750}})",
         "0\t{\"success\":true,\"message\":null}"},
        {"updateSceneWordCountTarget", R"({"request":{"id":)" + scene + "}}", "0\t{\"success\":true,\"message\":null}"},
        {"updateSceneWordCountTarget", R"({"request":{}})", "0\t{\"success\":false,\"message\":null}"},
        {"updateSceneName", "{\"id\":" + scene + ",\"name\":\"   \"}",
         "0\t{\"success\":false,\"message\":\"Name cannot be null or empty\"}"},
        {"createScene", "{\"chapterId\":" + chapter + ",\"name\":\"  \"}", "0\t"},
        {"reorderScene", "{\"id\":" + scene + ",\"position\":4.5}",
         "0\t{\"success\":true,\"renormalizedPositions\":[]}"},
        {"moveScene", "{\"id\":999,\"chapterId\":" + chapter + ",\"position\":1}",
         "0\t{\"success\":false,\"renormalizedPositions\":[]}"},
        {"updateSceneContent", R"({"id":999,"content":"x","cursor":0})",
         "0\t{\"success\":false,\"message\":null,\"snapshotCreated\":false}"},
        {"restoreSnapshot", R"({"id":999,"keep":10})", "0\t{\"success\":false,\"message\":\"Snapshot not found\"}"},
        {"deleteScene", "{\"id\":" + scene + "}", "0\t{\"success\":true,\"message\":null}"},
        {"deleteScene", "{\"id\":" + scene + "}", "0\t{\"success\":false,\"message\":\"Scene not found\"}"},
        {"getScene", "{\"id\":" + scene + "}", "0\t"},
    };
    // The loop goes on after a mismatch, so the name and arguments are printed to tell which row
    // failed.
    for (const auto& call : calls) {
        EXPECT_EQ(session.Call(call.Name, call.Arguments), call.Reply) << call.Name << " " << call.Arguments;
    }
}

TEST(SceneCommandsBridge, ASaveWithoutTextIsAnErrorAndLosesNothing) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    Session session(home);
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string scene = std::to_string(book->SceneId);

    // Missing text is an error with status 1, unlike the save to the unknown id 999 above, which
    // answers status 0 and a failed result. The cursor of 5 is there to show up in the row if part
    // of the save got through.
    const std::string save = session.Call("updateSceneContent", "{\"id\":" + scene + ",\"content\":null,\"cursor\":5}");
    EXPECT_TRUE(save.starts_with("1\t")) << save;
    // The snapshot call takes text on its own, so it must refuse null as well.
    const std::string snapshot =
        session.Call("createSnapshot", "{\"sceneId\":" + scene + ",\"content\":null,\"keep\":10}");
    EXPECT_TRUE(snapshot.starts_with("1\t")) << snapshot;

    const std::string kept = session.Call("getScene", "{\"id\":" + scene + "}");
    // Nothing of the refused save reached the row: no cursor, no update stamp, no snapshot.
    EXPECT_NE(kept.find(R"("lastCursorPosition":0,)"), std::string::npos) << kept;
    EXPECT_NE(kept.find(R"("snapshots":[])"), std::string::npos) << kept;
    EXPECT_NE(kept.find(R"("updatedOn":null)"), std::string::npos) << kept;
    EXPECT_NE(kept.find(R"(insert\u0022:\u0022\\n\u0022)"), std::string::npos) << kept;
}

// 1e999 reads as infinity. Stored, it would make the chapter's and the draft's lists unwritable as JSON; refused,
// the reorder answers a failed move and the lists read as before.
TEST(SceneCommandsBridge, NonFinitePositionsAreRefusedAndTheListsStillRead) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    Session session(home);
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string scene = std::to_string(book->SceneId);
    const std::string chapter = std::to_string(book->ChapterId);
    // The same reply as for moving an unknown scene; the empty list says that no other positions
    // were changed.
    const std::string refused = "0\t{\"success\":false,\"renormalizedPositions\":[]}";
    EXPECT_EQ(session.Call("reorderScene", "{\"id\":" + scene + ",\"position\":1e999}"), refused);
    // Negative infinity is tried too. The target is the chapter the scene is already in, so only
    // the position can be the reason for the refusal.
    EXPECT_EQ(session.Call("moveScene", "{\"id\":" + scene + ",\"chapterId\":" + chapter + ",\"position\":-1e999}"),
              refused);
    // Chapters have a reorder call of their own, so it needs the same check.
    EXPECT_EQ(session.Call("reorderChapter", "{\"id\":" + chapter + ",\"position\":1e999}"), refused);

    const std::string scenes = session.Call("getScenes", "{\"chapterId\":" + chapter + "}");
    // The scene keeps its first position, 1. An infinite value in the row would have spoiled the
    // whole list and not just this entry.
    EXPECT_NE(scenes.find("\"position\":1,"), std::string::npos) << scenes;
    EXPECT_TRUE(session.Call("getScene", "{\"id\":" + scene + "}").starts_with("0\t{")) << "the scene still reads";
    // The chapter is read through its draft's list, which shows that the refused chapter move left
    // its position at 1 as well.
    const std::string chapters = session.Call("getChapters", "{\"draftId\":" + std::to_string(book->DraftId) + "}");
    EXPECT_NE(chapters.find("\"position\":1,"), std::string::npos) << chapters;
}

}  // namespace
