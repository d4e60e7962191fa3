// Every organization command through the bridge: the tree, the forms and the exports, each with its main path and
// its refusal, with the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Guild and its child Wardens are built first, and one ordered table then reads, renames, moves,
// exports and deletes around them. The ids saved as "guild" and "wardens" tie the rows together,
// so a row placed before the one that saves its id would have nothing to refer to. Replies are
// compared whole where they are fixed, and by fragments where they carry a full record. The
// exported files are checked at the end.
class OrganizationCommands : public CommandTableTest {};

TEST_F(OrganizationCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The child is renamed from Wardens to Watch and then to Night Watch, so the rows looking for
    // Wardens come before the first rename. The full update sends the parent id again, which keeps
    // the child under Guild in the record it stores. The next row needs that link: moving Guild
    // under $wardens is refused only because $wardens is its descendant. The later move has no
    // newParentId, so the child goes to the top level, and its position of 5 is accepted with just
    // two organizations in the world.
    const CommandRow rows[] = {
        {"a new world has no organizations", "getOrganizations", "{}", Is("[]")},
        {"a top-level organization is made with its form", "createOrganization", R"({"request":{"name":"Guild"}})",
         Has({R"("name":"Guild")", R"("parentOrganizationId":null)"}), "guild"},
        {"a child organization is made under its parent", "createOrganization",
         R"({"request":{"name":"Wardens","parentOrganizationId":$guild}})",
         Has({R"("name":"Wardens")", R"("parentOrganizationId":$guild)"}), "wardens"},
        {"a blank name makes no organization", "createOrganization", R"({"request":{"name":" "}})", Is("")},
        {"the organization is read by its id", "getOrganization", R"({"id":$wardens})",
         Has({R"({"id":$wardens,)", "Wardens"})},
        {"an unknown organization reads as null", "getOrganization", R"({"id":999})", Is("")},
        {"the list holds both organizations", "getOrganizations", "{}",
         Has({R"("name":"Guild")", R"("name":"Wardens")"})},
        {"an organization is renamed", "updateOrganizationName", R"({"id":$wardens,"name":"Watch"})", Is(kOk)},
        {"a blank organization name is refused", "updateOrganizationName", R"({"id":$wardens,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"the full update answers the stored organization", "updateOrganization",
         R"({"organization":{"id":$wardens,"name":"Night Watch","parentOrganizationId":$guild}})",
         Has({R"({"id":$wardens,)", R"("name":"Night Watch")"})},
        {"the full update of an unknown organization is null", "updateOrganization",
         R"({"organization":{"id":999,"name":"Nobody"}})", Is("")},
        {"a parent does not move under its own child", "moveOrganization",
         R"({"request":{"id":$guild,"newParentId":$wardens,"newPosition":1}})", Is(kNotMoved)},
        {"a child moves to the top level", "moveOrganization", R"({"request":{"id":$wardens,"newPosition":5}})",
         Is(kMoved)},
        {"a move without a request fails", "moveOrganization", R"({"request":null})",
         Fails("The move request is missing")},
        {"the organization is written to the chosen file", "exportOrganization", R"({"id":$wardens})", Is(kExported),
         nullptr, "$folder/watch.docx"},
        {"an unknown organization exports nothing", "exportOrganization", R"({"id":999})", Is(kCancelled)},
        {"every organization is written to the chosen file", "exportAllOrganizations", "{}", Is(kExported), nullptr,
         "$folder/organizations.docx"},
        {"a cancelled dialog writes nothing", "exportAllOrganizations", "{}", Is(kCancelled)},
        {"an organization is deleted", "deleteOrganization", R"({"id":$wardens})", Is(kOk)},
        {"a deleted organization is not found again", "deleteOrganization", R"({"id":$wardens})",
         Is(R"({"success":false,"message":"Organization not found"})")},
    };
    Run(rows);
    // The first file comes from exporting the child alone and the second from exporting all
    // organizations. Both were written before the child was deleted, and they have to outlast it.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "watch.docx"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "organizations.docx"));
}

}  // namespace
}  // namespace orv::testing
