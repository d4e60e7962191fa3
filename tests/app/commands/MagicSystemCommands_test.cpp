// Every magic system command through the bridge, exports included, each with its main path and its refusal, with the
// page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// A single table drives one magic system through its whole life, and each row leans on what
// earlier rows left behind. The creating row stores the new id under "system", and later rows
// splice it into their arguments and expected text as $system. The order therefore matters: the
// empty list is asked for before anything is made, and both deletions come last.
class MagicSystemCommands : public CommandTableTest {};

TEST_F(MagicSystemCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The name goes from Tidecraft to Tide Work to Deep Tidecraft, so the summary row that looks
    // for the exact name Tidecraft has to run before the rename. Id 999 stands for a system the
    // table never makes. A refused create or read expects an empty reply, while a refused rename
    // or delete expects a message. Exporting id 999 expects the same reply as a cancelled dialog.
    const CommandRow rows[] = {
        {"a new world has no magic systems", "getMagicSystemSummaries", "{}", Is("[]")},
        {"a named magic system is made with its form", "createMagicSystem", R"({"name":"Tidecraft"})",
         Has({R"("name":"Tidecraft")", R"("fields":[{)"}), "system"},
        {"a blank name makes no magic system", "createMagicSystem", R"({"name":" "})", Is("")},
        {"the magic system is read by its id", "getMagicSystem", R"({"id":$system})",
         Has({R"({"id":$system,)", "Tidecraft"})},
        {"an unknown magic system reads as null", "getMagicSystem", R"({"id":999})", Is("")},
        {"the summaries list the magic system", "getMagicSystemSummaries", "{}", Has({R"("name":"Tidecraft")"})},
        {"a magic system is renamed", "updateMagicSystemName", R"({"id":$system,"name":"Tide Work"})", Is(kOk)},
        {"a blank magic system name is refused", "updateMagicSystemName", R"({"id":$system,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"the full update answers the stored magic system", "updateMagicSystem",
         R"({"system":{"id":$system,"name":"Deep Tidecraft"}})",
         Has({R"({"id":$system,)", R"("name":"Deep Tidecraft")"})},
        {"the full update of an unknown magic system is null", "updateMagicSystem",
         R"({"system":{"id":999,"name":"Nobody"}})", Is("")},
        {"the magic system is written to the chosen file", "exportMagicSystem", R"({"id":$system})", Is(kExported),
         nullptr, "$folder/tidecraft.docx"},
        {"an unknown magic system exports nothing", "exportMagicSystem", R"({"id":999})", Is(kCancelled)},
        {"every magic system is written to the chosen file", "exportAllMagicSystems", "{}", Is(kExported), nullptr,
         "$folder/systems.docx"},
        {"a cancelled dialog writes nothing", "exportAllMagicSystems", "{}", Is(kCancelled)},
        {"a magic system is deleted", "deleteMagicSystem", R"({"id":$system})", Is(kOk)},
        {"a deleted magic system is not found again", "deleteMagicSystem", R"({"id":$system})",
         Is(R"({"success":false,"message":"Magic system not found"})")},
    };
    Run(rows);
    // The files are looked for after the whole table has run, so deleting the system must leave
    // its earlier export in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "tidecraft.docx"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "systems.docx"));
}

}  // namespace
}  // namespace orv::testing
