// Every favourite-name command through the bridge, each with its main path and its refusal.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class FavoriteNameCommands : public CommandTableTest {};

// The name is sent as "  Isolde " and expected back as "Isolde", so the spaces are cut before it
// is stored. Three spaces alone leave nothing to keep and add no entry.
TEST_F(FavoriteNameCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // $name is the id of Isolde; Aldric's id is not kept, because that entry only gives the
    // listing a second name.
    const CommandRow rows[] = {
        {"a new world has no favourite names", "getFavoriteNames", "{}", Is("[]")},
        {"a name is kept trimmed", "addFavoriteName", R"({"name":"  Isolde "})", Has({R"("name":"Isolde")"}), "name"},
        {"a blank name is not kept", "addFavoriteName", R"({"name":"   "})", Is("")},
        {"a second name", "addFavoriteName", R"({"name":"Aldric"})", Has({R"("name":"Aldric")"})},
        {"the names are listed by name", "getFavoriteNames", "{}", Has({R"("name":"Aldric")", R"("name":"Isolde")"})},
        {"a name is deleted", "deleteFavoriteName", R"({"id":$name})", Is(kOk)},
        {"a deleted name is not found again", "deleteFavoriteName", R"({"id":$name})",
         Is(R"({"success":false,"message":"Favorite name not found"})")},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
