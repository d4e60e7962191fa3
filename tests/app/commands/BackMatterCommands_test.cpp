// Every back matter command through the bridge: a draft's sections and the world's shared ones, each with its main
// path and its refusal, with the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Takes back matter sections through their whole life in one table of commands, where each row
// relies on the state left by the rows above it. A section made in a draft is shared with the
// world, customized, brought back in line and finally protected from deletion, while a second
// shared section and a second draft section are made and deleted. Ids stored from replies link the
// rows. This reply is common to both delete commands, for a shared section and for a draft's own.
const std::string kNoSection = R"({"success":false,"message":"Section not found"})";

class BackMatterCommands : public CommandTableTest {};

// The section named $section changes state as the table runs. Sharing it makes it follow the
// shared section, and in that state reset and apply are refused because nothing is customized.
// Customizing stops the following; applying and resetting both end with it following again. That
// is why customize is called twice: the apply has already used up the first customization, and the
// reset needs another. The section is still following at the end, so deleting it from the draft is
// refused, and the delete path needs a fresh section, $own.
TEST_F(BackMatterCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The content argument is a JSON document held in a JSON string, so the inner quotes are
    // escaped once and the line break twice. Storing it is what makes the later status row report
    // hasContent as true for this section.
    const std::string words = R"({\"ops\":[{\"insert\":\"Words.\\n\"}]})";
    // The full stop matters: the section is also named Charts, and only the text can satisfy the
    // later search for "Charts." in the listing.
    const std::string charts = R"({\"ops\":[{\"insert\":\"Charts.\\n\"}]})";
    const CommandRow rows[] = {
        {"the book to hold the back matter", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}),
         "book"},
        {"the book's draft", "getDrafts", R"({"bookId":$book})", Has({"Draft 1"}), "draft"},
        {"the draft's seeded sections are listed", "getBackMatterSections", R"({"draftId":$draft})",
         Has({R"("draftId":$draft)"})},
        {"an unknown draft has no sections", "getBackMatterSections", R"({"draftId":999})", Is("[]")},
        {"a section is made in the draft", "createBackMatterSection", R"({"draftId":$draft,"name":"Glossary"})",
         Has({R"("name":"Glossary")"}), "section"},
        {"a blank section name makes no section", "createBackMatterSection", R"({"draftId":$draft,"name":" "})",
         Is("")},
        {"a section is renamed", "renameBackMatterSection", R"({"id":$section,"name":"Word list"})", Is(kOk)},
        {"a blank section name is refused", "renameBackMatterSection", R"({"id":$section,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"a section's text is stored", "updateBackMatterSectionContent",
         R"({"id":$section,"content":")" + words + R"("})", Is(kOk)},
        {"the text of an unknown section is not stored", "updateBackMatterSectionContent",
         R"({"id":999,"content":"Words."})", Is(kNo)},
        {"a section moves first", "reorderBackMatterSection", R"({"id":$section,"position":0.25})", Is(kMoved)},
        {"an unknown section does not move", "reorderBackMatterSection", R"({"id":999,"position":0.25})",
         Is(kNotMoved)},
        {"the status names the section's text", "getBackMatterStatus", R"({"draftId":$draft})",
         Has({R"("id":$section)", R"("hasContent":true)"})},
        {"an unknown draft's status has no sections", "getBackMatterStatus", R"({"draftId":999})",
         Is(R"({"sections":[]})")},
        {"a section is hidden", "updateHiddenBackMatter", R"({"request":{"draftId":$draft,"hidden":[$section]}})",
         Is(kOk)},
        {"hiding in an unknown draft is refused", "updateHiddenBackMatter",
         R"({"request":{"draftId":999,"hidden":[]}})", Is(R"({"success":false,"message":"Draft not found"})")},
        {"the section is shared with the world", "shareBackMatterSection", R"({"id":$section})", Is(kOk)},
        {"a shared section is not shared twice", "shareBackMatterSection", R"({"id":$section})",
         Is(R"({"success":false,"message":"Section not found or already shared"})")},
        {"the shared sections list the new one", "getSharedBackMatterSections", "{}", Has({R"("name":"Word list")"}),
         "shared"},
        {"the shared section is used once", "getSharedBackMatterSectionUsage", R"({"id":$shared})",
         Is(R"({"count":1})")},
        {"an unknown shared section is used nowhere", "getSharedBackMatterSectionUsage", R"({"id":999})",
         Is(R"({"count":0})")},
        {"the shared section has one follower", "getSharedBackMatterSectionFollowers", R"({"id":$shared})",
         Is(R"({"count":1})")},
        {"an unknown shared section has no followers", "getSharedBackMatterSectionFollowers", R"({"id":999})",
         Is(R"({"count":0})")},
        {"a section that follows is not reset", "resetBackMatterSectionToShared", R"({"id":$section})",
         Is(R"({"success":false,"message":"Section is not customized"})")},
        {"a section that follows is not applied", "applyBackMatterSectionToShared", R"({"id":$section})",
         Is(R"({"success":false,"message":"Section is not customized"})")},
        {"the section is customized", "customizeBackMatterSection", R"({"id":$section})", Is(kOk)},
        {"an unknown section is not customized", "customizeBackMatterSection", R"({"id":999})",
         Is(R"({"success":false,"message":"Section is not following a shared section"})")},
        {"the customized text goes to the shared section", "applyBackMatterSectionToShared", R"({"id":$section})",
         Is(kOk)},
        {"the section is customized again", "customizeBackMatterSection", R"({"id":$section})", Is(kOk)},
        {"the customized section follows the shared one again", "resetBackMatterSectionToShared", R"({"id":$section})",
         Is(kOk)},
        {"a shared section is made", "createSharedBackMatterSection", R"({"name":"Maps"})", Has({R"("name":"Maps")"}),
         "maps"},
        {"a blank shared section name makes nothing", "createSharedBackMatterSection", R"({"name":""})", Is("")},
        {"a shared section is renamed", "renameSharedBackMatterSection", R"({"id":$maps,"name":"Charts"})", Is(kOk)},
        {"a blank shared section name is refused", "renameSharedBackMatterSection", R"({"id":$maps,"name":" "})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"a shared section's text is stored", "updateSharedBackMatterSectionContent",
         R"({"id":$maps,"content":")" + charts + R"("})", Is(kOk)},
        {"the text of an unknown shared section is not stored", "updateSharedBackMatterSectionContent",
         R"({"id":999,"content":"x"})", Is(kNo)},
        {"a shared section moves first", "reorderSharedBackMatterSection", R"({"id":$maps,"position":0.25})",
         Is(kMoved)},
        {"an unknown shared section does not move", "reorderSharedBackMatterSection", R"({"id":999,"position":1})",
         Is(kNotMoved)},
        {"the shared sections show the new name and text first", "getSharedBackMatterSections", "{}",
         Has({R"("name":"Charts","content":"{\u0022ops)", "Charts."})},
        {"a shared section is deleted", "deleteSharedBackMatterSection", R"({"id":$maps})", Is(kOk)},
        {"a deleted shared section is not found again", "deleteSharedBackMatterSection", R"({"id":$maps})",
         Is(kNoSection)},
        {"a section that follows a shared one is not deleted from the draft", "deleteBackMatterSection",
         R"({"id":$section})",
         Is(R"({"success":false,"message":"Shared sections are managed in Shared Back Matter"})")},
        {"a section of the draft's own", "createBackMatterSection", R"({"draftId":$draft,"name":"Notes"})",
         Has({R"("name":"Notes")"}), "own"},
        {"a draft's own section is deleted", "deleteBackMatterSection", R"({"id":$own})", Is(kOk)},
        {"a deleted draft section is not found again", "deleteBackMatterSection", R"({"id":$own})", Is(kNoSection)},
    };
    // The rows cannot be reordered or run singly: $shared is read from the listing after sharing,
    // and the second delete of $maps or $own is refused because the first one succeeded.
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
