// Every character command through the bridge, exports included, each with its main path and its refusal, with the
// page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class CharacterCommands : public CommandTableTest {};

// Creation supplies $mara, and the rows up to the delete work on that id. The expected text
// {"id":$mara, ends in a comma on purpose: with an id of 1 it reads {"id":1, and cannot match a
// reply for id 12. The text "fields":[{ matches only if the form has at least one field, since an
// empty list would read [].
TEST_F(CharacterCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // A row that exports gives nullptr for the kept id and then the path the save dialog answers.
    // Without that path the dialog counts as cancelled, which is how exportAllCharacters appears
    // twice with different replies. An unknown character gets the same reply as a cancelled
    // dialog.
    const CommandRow rows[] = {
        {"a new world has no characters", "getCharacterSummaries", "{}", Is("[]")},
        {"a named character is made with its form", "createCharacter", R"({"name":"Mara"})",
         Has({R"("name":"Mara")", R"("fields":[{)"}), "mara"},
        {"a blank name makes no character", "createCharacter", R"({"name":" "})", Is("")},
        {"the character is read by its id", "getCharacter", R"({"id":$mara})", Has({R"({"id":$mara,)", "Mara"})},
        {"an unknown character reads as null", "getCharacter", R"({"id":999})", Is("")},
        {"the summaries list the character", "getCharacterSummaries", "{}", Has({R"("name":"Mara")"})},
        {"a character is renamed", "updateCharacterName", R"({"id":$mara,"name":"Mara Vell"})", Is(kOk)},
        {"a blank character name is refused", "updateCharacterName", R"({"id":$mara,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"the full update answers the stored character", "updateCharacter",
         R"({"character":{"id":$mara,"name":"Mara of Vell"}})", Has({R"({"id":$mara,)", R"("name":"Mara of Vell")"})},
        {"the full update of an unknown character is null", "updateCharacter",
         R"({"character":{"id":999,"name":"Nobody"}})", Is("")},
        {"the character is written to the chosen file", "exportCharacter", R"({"id":$mara})", Is(kExported), nullptr,
         "$folder/mara.docx"},
        {"an unknown character exports nothing", "exportCharacter", R"({"id":999})", Is(kCancelled)},
        {"every character is written to the chosen file", "exportAllCharacters", "{}", Is(kExported), nullptr,
         "$folder/characters.docx"},
        {"a cancelled dialog writes nothing", "exportAllCharacters", "{}", Is(kCancelled)},
        {"a character is deleted", "deleteCharacter", R"({"id":$mara})", Is(kOk)},
        {"a deleted character is not found again", "deleteCharacter", R"({"id":$mara})",
         Is(R"({"success":false,"message":"Character not found"})")},
    };
    Run(rows);
    // The reply alone does not show that a document was written, so the disk is checked too. The
    // file name comes from the row's dialog answer, not from the character, who has been renamed
    // by then.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "mara.docx"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "characters.docx"));
}

}  // namespace
}  // namespace orv::testing
