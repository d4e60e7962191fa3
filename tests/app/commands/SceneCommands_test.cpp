// Every scene command through the bridge: scenes, their text, order and snapshots, each with its main path and its
// refusal, with the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// One long table walks down from a new book to its draft, chapter and scenes, then follows one
// scene until it is deleted. Scenes need a chapter, so the opening rows make the book and pick up
// the ids of the draft and chapter that come with it. The scene's text, order and snapshots are
// then changed step by step, and rows that read it back confirm the earlier writes. Moving and
// deleting come last because the other rows expect the scene in its first chapter.
class SceneCommands : public CommandTableTest {};

TEST_F(SceneCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The backslashes before the quotes are kept by the raw literal on purpose. The rows paste
    // this text between the quotes of a JSON string, and bare quotes would end that string early.
    const std::string text = R"({\"ops\":[{\"insert\":\"The lamps came on.\\n\"}]})";
    // The wording differs from the first text so that the read after the restore can tell which
    // snapshot came back.
    const std::string later = R"({\"ops\":[{\"insert\":\"Every lamp was dark.\\n\"}]})";
    // A new book already holds Draft 1, Chapter 1 and Scene 1, so only the second chapter and the
    // scene under test are made here. The second chapter's id is used later as $other, which keeps
    // it apart from $chapter. Position 0.5 shows that positions may be fractions. The first save
    // must report snapshotCreated as true. The later text is passed only to createSnapshot, and
    // the id kept as $snapshot comes from a list with the newest first. Restoring it must
    // therefore turn "The lamps came on." into "Every lamp was dark."; the older snapshot would
    // fail that row.
    const CommandRow rows[] = {
        {"the book to hold the scenes", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}), "book"},
        {"the book's draft", "getDrafts", R"({"bookId":$book})", Has({"Draft 1"}), "draft"},
        {"the draft's chapter", "getChapters", R"({"draftId":$draft})", Has({"Chapter 1"}), "chapter"},
        {"a second chapter to move scenes into", "createChapter", R"({"draftId":$draft,"title":"Two","type":0})",
         Has({"Two"}), "other:chapter"},
        {"the chapter's first scene is listed", "getScenes", R"({"chapterId":$chapter})", Has({R"("name":"Scene 1")"}),
         "first"},
        {"an unknown chapter has no scenes", "getScenes", R"({"chapterId":999})", Is("[]")},
        {"a scene is made in the chapter", "createScene", R"({"chapterId":$chapter,"name":"Night"})",
         Has({R"("name":"Night")", R"("chapterId":$chapter)"}), "scene"},
        {"a blank scene name makes no scene", "createScene", R"({"chapterId":$chapter,"name":" "})", Is("")},
        {"the scene's text is saved with a first snapshot", "updateSceneContent",
         R"({"id":$scene,"content":")" + text + R"(","cursorPosition":12})",
         Is(R"({"success":true,"message":null,"snapshotCreated":true})")},
        {"the text of an unknown scene is not saved", "updateSceneContent",
         R"({"id":999,"content":")" + text + R"(","cursorPosition":1})", Has({R"("success":false)"})},
        {"the scene is read with its text and cursor", "getScene", R"({"id":$scene})",
         Has({"The lamps came on.", R"("lastCursorPosition":12)"})},
        {"an unknown scene reads as null", "getScene", R"({"id":999})", Is("")},
        {"a scene is renamed", "updateSceneName", R"({"id":$scene,"name":"Dusk"})", Is(kOk)},
        {"a blank scene name is refused", "updateSceneName", R"({"id":$scene,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"a word count target is stored", "updateSceneWordCountTarget", R"({"request":{"id":$scene,"target":1500}})",
         Is(kOk)},
        {"the target of an unknown scene is refused", "updateSceneWordCountTarget",
         R"({"request":{"id":999,"target":1500}})", Is(kNo)},
        {"the new scene moves before the first", "reorderScene", R"({"id":$scene,"position":0.5})", Is(kMoved)},
        {"an unknown scene does not reorder", "reorderScene", R"({"id":999,"position":0.5})", Is(kNotMoved)},
        {"the chapter lists the renamed scene first", "getScenes", R"({"chapterId":$chapter})",
         Has({R"("name":"Dusk")", R"("wordCountTarget":1500)"})},
        {"a manual snapshot is taken", "createSnapshot",
         R"({"sceneId":$scene,"content":")" + later + R"(","keepCount":10})", Is("")},
        {"a snapshot of an unknown scene fails", "createSnapshot",
         R"({"sceneId":999,"content":")" + later + R"(","keepCount":10})", FailsWith({})},
        {"the snapshots are listed newest first", "getSnapshots", R"({"sceneId":$scene})",
         Has({"Every lamp was dark."}), "snapshot"},
        {"an unknown scene has no snapshots", "getSnapshots", R"({"sceneId":999})", Is("[]")},
        {"a snapshot is restored", "restoreSnapshot", R"({"snapshotId":$snapshot,"keepCount":10})", Is(kOk)},
        {"an unknown snapshot is not restored", "restoreSnapshot", R"({"snapshotId":999,"keepCount":10})",
         Is(R"({"success":false,"message":"Snapshot not found"})")},
        {"the restored text is the scene's", "getScene", R"({"id":$scene})", Has({"Every lamp was dark."})},
        {"the scene moves to the other chapter", "moveScene", R"({"id":$scene,"chapterId":$other,"position":1})",
         Has({R"("success":true)"})},
        {"an unknown scene does not move", "moveScene", R"({"id":999,"chapterId":$other,"position":1})",
         Has({R"("success":false)"})},
        {"the other chapter holds the moved scene", "getScenes", R"({"chapterId":$other})", Has({R"("name":"Dusk")"})},
        {"a scene is deleted", "deleteScene", R"({"id":$scene})", Is(kOk)},
        {"a deleted scene is not found again", "deleteScene", R"({"id":$scene})",
         Is(R"({"success":false,"message":"Scene not found"})")},
    };
    // No check on disk follows, because these commands export nothing and each result is seen in a
    // reply.
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
