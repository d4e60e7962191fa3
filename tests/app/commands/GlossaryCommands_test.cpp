// Every glossary command through the bridge, exports included, each with its main path and its refusal, with the
// page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class GlossaryCommands : public CommandTableTest {};

// Words are unique without regard to case: after "brume" is stored, "BRUME" fails the call,
// whereas a blank word just makes no entry. The full update sends "brume" again for the entry that
// already has it and must succeed, so an entry does not clash with itself. $brume stays valid
// after the word becomes "haar", because it holds the id and not the word.
TEST_F(GlossaryCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The definition is checked through the summaries because the update itself answers only
    // success. The two exportAllGlossaryEntries rows differ in the dialog path alone: with one the
    // file is written, without one the reply is kCancelled.
    const CommandRow rows[] = {
        {"a new world has no glossary entries", "getGlossaryEntrySummaries", "{}", Is("[]")},
        {"a word is entered", "createGlossaryEntry", R"({"word":"brume"})", Has({R"("word":"brume")"}), "brume"},
        {"a blank word makes no entry", "createGlossaryEntry", R"({"word":"  "})", Is("")},
        {"the same word in other letters fails", "createGlossaryEntry", R"({"word":"BRUME"})", FailsWith({})},
        {"the entry is read by its id", "getGlossaryEntry", R"({"id":$brume})", Has({R"({"id":$brume,)", "brume"})},
        {"an unknown entry reads as null", "getGlossaryEntry", R"({"id":999})", Is("")},
        {"the full update stores the definition", "updateGlossaryEntry",
         R"({"entry":{"id":$brume,"word":"brume","definition":"sea mist"}})", Is(kOk)},
        {"the full update of an unknown entry is refused", "updateGlossaryEntry", R"({"entry":{"id":999,"word":"x"}})",
         Has({R"("success":false)"})},
        {"the summaries list the entry with its definition", "getGlossaryEntrySummaries", "{}",
         Has({R"("word":"brume")", R"("definition":"sea mist")"})},
        {"the word is changed", "updateGlossaryEntryWord", R"({"id":$brume,"word":"haar"})", Is(kOk)},
        {"a blank word is refused", "updateGlossaryEntryWord", R"({"id":$brume,"word":""})",
         Is(R"({"success":false,"message":"Word cannot be null or empty"})")},
        {"the entry is written to the chosen file", "exportGlossaryEntry", R"({"id":$brume})", Is(kExported), nullptr,
         "$folder/haar.docx"},
        {"an unknown entry exports nothing", "exportGlossaryEntry", R"({"id":999})", Is(kCancelled)},
        {"the glossary is written to the chosen file", "exportAllGlossaryEntries", "{}", Is(kExported), nullptr,
         "$folder/glossary.docx"},
        {"a cancelled dialog writes nothing", "exportAllGlossaryEntries", "{}", Is(kCancelled)},
        {"the entry is deleted", "deleteGlossaryEntry", R"({"id":$brume})", Is(kOk)},
        {"a deleted entry is not found again", "deleteGlossaryEntry", R"({"id":$brume})",
         Is(R"({"success":false,"message":"Glossary entry not found"})")},
    };
    Run(rows);
    // Both names come from the paths given in the rows, so these checks show that the export wrote
    // to the chosen place.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "haar.docx"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "glossary.docx"));
}

}  // namespace
}  // namespace orv::testing
