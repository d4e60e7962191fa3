// The word lookup through the bridge: without the lexical database the lookup fails with its message; with it, a
// word gets its definitions and a name of the open world its items; a blank word finds nothing.
#include <filesystem>
#include <string>

#include "support/CommandTable.h"
#include "support/WordNetFixture.h"

namespace orv::testing {
namespace {

class LookupCommands : public CommandTableTest {
protected:
    static void SetUpTestSuite() {
        Start([](app::Config& config) {
            lexicon_ = std::filesystem::path(config.DataFolder) / "lexicon.sqlite";
            config.WordNetPath = lexicon_.string();
        });
    }
    static inline std::filesystem::path lexicon_;
};

TEST_F(LookupCommands, TheLookupReadsTheLexiconAndTheWorldsItems) {
    const CommandRow before[] = {
        {"a character to look up", "createCharacter", R"({"name":"Mara"})", Has({"Mara"}), "mara"},
        {"without the lexical database the lookup fails with its path", "lookupWord", R"({"word":"good"})",
         FailsWith({"WordNet database not found at", "lexicon.sqlite"})},
    };
    Run(before);
    WriteWordNetFixture(lexicon_);
    const CommandRow after[] = {
        {"a word gets its definitions", "lookupWord", R"({"word":"good"})",
         Has({R"({"word":"good","lemmas":["good"],)", "having desirable qualities"})},
        {"a possessive finds the character by its name", "lookupWord", R"({"word":" Mara's "})",
         Has({R"({"word":"Mara",)", R"("characters":[{"id":$mara,)"})},
        {"a blank word finds nothing", "lookupWord", R"({"word":"  "})",
         Is(R"({"word":"","lemmas":[],"definitions":[],"synonyms":[],"antonyms":[],"characters":[],"locations":[],)"
            R"("glossaryEntries":[],"magicSystems":[],"organizations":[]})")},
    };
    Run(after);
}

}  // namespace
}  // namespace orv::testing
