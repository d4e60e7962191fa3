// The search through the bridge: a word of a note is found with its kind and title; a blank query finds nothing.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class SearchCommands : public CommandTableTest {};

TEST_F(SearchCommands, TheSearchFindsAWordAndNothingForABlankQuery) {
    const CommandRow rows[] = {
        {"a note to search", "createNote", R"({"request":{"name":"Lighthouse keeper"}})", Has({"Lighthouse"}), "note"},
        {"a word of the note's name is found", "search", R"({"request":{"query":"keeper"}})",
         Has({R"("kind":"note","id":$note,"title":"Lighthouse keeper")", R"("totalCount":1)"})},
        {"a blank query finds nothing", "search", R"({"request":{"query":"  "}})",
         Is(R"({"results":[],"totalCount":0})")},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
