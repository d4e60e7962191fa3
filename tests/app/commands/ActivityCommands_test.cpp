// Every activity command through the bridge: writing statistics and the last edited scene, each with its main path
// and its refusal, with the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Sends a table of commands through the bridge in order, all against one world, and checks each
// reply's text or failure. A row can store an id from its reply under a name, which later rows use
// as $name in their arguments and expectations. The two empty answers have to come first, since
// later rows add writing and edit a scene.
class ActivityCommands : public CommandTableTest {};

TEST_F(ActivityCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // This is JSON inside a JSON string, so its quotes are escaped and the line break carries two
    // backslashes: the outer parse removes one and leaves \n for the inner document.
    const std::string text = R"({\"ops\":[{\"insert\":\"Salt on the wind.\\n\"}]})";
    // The rejected report carries one word, so the later count of 120, not 121, shows that nothing
    // of it was stored. The scene is reached by walking from book to draft to chapter, each row
    // using the id the previous one stored.
    const CommandRow rows[] = {
        {"no scene was edited yet", "getLastEditedScene", "{}", Is("")},
        {"nothing was written yet", "getWritingStats", R"({"days":7})", Is(R"({"stats":[],"hasAnyStats":false})")},
        {"a day's writing is added for the world", "updateWritingStats",
         R"({"worldId":$world,"seconds":60,"words":120})",
         Is(R"({"success":true,"timeGoalReached":false,"wordsGoalReached":false,"netWordsGoalReached":false})")},
        {"seconds that are not a number fail the call", "updateWritingStats",
         R"({"worldId":$world,"seconds":"a minute","words":1})", FailsWith({})},
        {"the day's writing is counted for the world", "getWritingStats", R"({"days":7})",
         Has({R"("worldId":$world)", R"("wordsWritten":120)", R"("hasAnyStats":true)"})},
        {"a count of days that is not a number fails the call", "getWritingStats", R"({"days":"week"})", FailsWith({})},
        {"the book that holds the edited scene", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}),
         "book"},
        {"its draft", "getDrafts", R"({"bookId":$book})", Has({"Draft 1"}), "draft"},
        {"its chapter", "getChapters", R"({"draftId":$draft})", Has({"Chapter 1"}), "chapter"},
        {"its scene", "getScenes", R"({"chapterId":$chapter})", Has({"Scene 1"}), "scene"},
        {"the scene is edited", "updateSceneContent", R"({"id":$scene,"content":")" + text + R"(","cursorPosition":1})",
         Has({R"("success":true)"})},
        {"the edited scene is found with its book and world", "getLastEditedScene", "{}",
         Has({R"("worldId":$world)", R"("worldName":"Realm")", R"("bookTitle":"Harbour")", R"("sceneId":$scene)",
              R"("sceneName":"Scene 1")"})},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
