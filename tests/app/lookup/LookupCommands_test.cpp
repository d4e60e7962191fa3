// "lookupWord" through the real catalogue and bridge, with the lexical database path pointed at a hand-made file
// that appears only after the first lookup.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/startup/RunningApp.h"
#include "support/WordNetFixture.h"

namespace orv::app {
namespace {

using testing_support::RunningApp;
using testing_support::TempHome;

// Returns the digits of the first "id" in the text. Without a match it returns "none", which SetUp
// would splice in as {"id":none}; that is not valid JSON, so the failure surfaces at the
// openWorldById assertion.
std::string FirstId(const std::string& json) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"id\":(\\d+)"))) return "none";
    return match[1];
}

Config WithWordNetAt(Config config, const std::filesystem::path& path) {
    config.WordNetPath = path.string();
    return config;
}

class LookupCommandsTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so both tests can count on an open
    // world named Realm.
    void SetUp() override {
        ASSERT_FALSE(app_.Failure);
        const auto world = app_.Invoke("createWorld", R"({"name":"Realm"})");
        ASSERT_EQ(world.Status, 0) << world.Text;
        ASSERT_EQ(app_.Invoke("openWorldById", R"({"id":)" + FirstId(world.Text) + "}").Status, 0);
    }

    // Declaration order matters: database_ is built from home_ and app_ from both, and destruction
    // runs in reverse, so the app goes before its home does.
    TempHome home_;
    std::filesystem::path database_ = home_.Home() / "wordnet.31.min.sqlite";
    RunningApp app_{WithWordNetAt(home_.ResolveConfig(), database_)};
};

TEST_F(LookupCommandsTest, AMissingDatabaseIsAnErrorReplyUntilTheFileIsThere) {
    // Nothing has written database_ yet, so this first lookup runs into the missing file.
    const auto missing = app_.Invoke("lookupWord", R"({"word":"good"})");
    EXPECT_NE(missing.Status, 0);
    // The reply's JSON writes the apostrophes as \u0027.
    EXPECT_EQ(missing.Text,
              R"({"Message":"WordNet database not found at \u0027)" + database_.string() + R"(\u0027."})");

    // The file appears while the same app keeps running, so the lookup below passes only if the
    // earlier failure was not remembered.
    orv::testing::WriteWordNetFixture(database_);
    ASSERT_EQ(app_.Invoke("createGlossaryEntry", R"({"word":"good"})").Status, 0);
    // The spaces are trimmed and the possessive dropped, so " good's " is answered as "good".
    const auto found = app_.Invoke("lookupWord", R"({"word":" good's "})");
    ASSERT_EQ(found.Status, 0) << found.Text;
    EXPECT_NE(found.Text.find(R"("word":"good","lemmas":["good"],"definitions":[)"), std::string::npos) << found.Text;
    EXPECT_NE(
        found.Text.find(
            R"("antonyms":[{"definition":"having desirable qualities","partOfSpeech":"adjective","lemmas":["bad"]}])"),
        std::string::npos)
        << found.Text;
    EXPECT_NE(found.Text.find(R"("lemmas":["well","full of life"])"), std::string::npos) << found.Text;
    // This is the entry created just before the lookup; the world has no characters or locations,
    // so those lists stay empty.
    EXPECT_NE(found.Text.find(R"("glossaryEntries":[{)"), std::string::npos) << found.Text;
    EXPECT_NE(found.Text.find(R"("characters":[],"locations":[])"), std::string::npos) << found.Text;
}

TEST_F(LookupCommandsTest, ABlankWordAnswersEmptyListsEvenWithoutTheDatabase) {
    // The whole reply is compared, so the order of its members counts, and each list must be
    // written as [] and not left out.
    const auto blank = app_.Invoke("lookupWord", R"({"word":"  "})");
    ASSERT_EQ(blank.Status, 0) << blank.Text;
    EXPECT_EQ(blank.Text, R"({"word":"","lemmas":[],"definitions":[],"synonyms":[],"antonyms":[],"characters":[],)"
                          R"("locations":[],"glossaryEntries":[],"magicSystems":[],"organizations":[]})");
}

}  // namespace
}  // namespace orv::app
