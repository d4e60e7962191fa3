// The ten spell-check commands through one dev-CLI session on a fresh home, as the editor and the settings view
// call them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/manuscript/SceneCliSession.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// Calls the spell-check commands by name with JSON arguments and compares the raw reply text. A
// successful reply is a 0, a tab and the JSON result, so a bare 0 and tab comes from a command
// that returns nothing. Each test works on its own home folder, and within a test the calls build
// on one another: words added, words ignored and rules switched off by one call change what the
// next check reports. The names below are in the order the registration test expects.
constexpr auto kCommands = {"checkText",       "ignoreWord",        "stopIgnoringWord",     "ignoreIssue",
                            "getDictionaries", "addDictionaryWord", "removeDictionaryWord", "moveDictionaryWord",
                            "setRuleEnabled",  "getDisabledRules"};

// The paragraphs argument is pasted in as JSON, so the caller supplies the brackets, quotes and
// escapes. That is what lets a test pass a null paragraph beside plain strings.
std::string Check(Session& session, const std::string& paragraphs, bool spellingOnly = false) {
    return session.Call("checkText", "{\"request\":{\"paragraphs\":" + paragraphs +
                                         ",\"spellingOnly\":" + (spellingOnly ? "true" : "false") + "}}");
}

class SpellCheckCommandsTest : public ::testing::Test {
protected:
    // The home folder has to exist before a test body hands its path to a session.
    void SetUp() override {
        fs::create_directories(home_);
    }

    // Members are initialised in the order they are declared, so folder_ must stay above home_,
    // whose initialiser uses it.
    orv::testing::TempFolder folder_;
    fs::path home_ = folder_ / "home";
};

TEST_F(SpellCheckCommandsTest, CommandsAreRegisteredInTheirOrder) {
    const std::string registered = Registered(home_);
    std::size_t at = 0;
    for (const char* name : kCommands) {
        // The line breaks on both sides make the name match a whole line, not a part of a longer
        // command name.
        const std::size_t found = registered.find("\n" + std::string(name) + "\n");
        ASSERT_NE(found, std::string::npos) << name;
        // Each name must lie further on than the one before it. Other commands may stand between
        // them, as only the relative order is checked.
        EXPECT_GT(found, at) << name;
        at = found;
    }
}

TEST_F(SpellCheckCommandsTest, CheckingParagraphs) {
    Session session(home_);
    struct Case {
        const char* name;
        std::string arguments;
        std::string expected;
    };
    // A null request, a null list and an empty list share one reply. An empty or null paragraph
    // still gets its own entry, so the caller can pair results with paragraphs by position.
    const Case cases[] = {
        {"no request", R"({"request":null})", "0\t{\"paragraphs\":[]}"},
        {"no paragraph list", R"({"request":{"paragraphs":null}})", "0\t{\"paragraphs\":[]}"},
        {"empty paragraph list", R"({"request":{"paragraphs":[],"spellingOnly":false}})", "0\t{\"paragraphs\":[]}"},
        {"empty and null paragraphs", R"({"request":{"paragraphs":["",null]}})",
         "0\t{\"paragraphs\":[{\"issues\":[]},{\"issues\":[]}]}"},
    };
    for (const Case& c : cases) EXPECT_EQ(session.Call("checkText", c.arguments), c.expected) << c.name;

    const std::string misspelled = Check(session, R"(["", null, "He opened teh door."])");
    // "He opened " takes up units 0 to 9, so the finding starts at 10. Only the front of the reply
    // is compared here, because a message follows the rule name; the two checks below cover the
    // later parts.
    EXPECT_TRUE(
        misspelled.starts_with("0\t{\"paragraphs\":[{\"issues\":[]},{\"issues\":[]},{\"issues\":[{\"start\":10,"
                               "\"length\":3,\"text\":\"teh\",\"kind\":\"misspelling\",\"ruleId\":"
                               "\"spelling.misspelling\",\"ruleName\":\"Misspelled words\""))
        << misspelled;
    EXPECT_NE(misspelled.find("\"suggestions\":[{\"start\":10,\"length\":3,\"text\":\"the\"}"), std::string::npos)
        << misspelled;
    // The closing brackets tie this flag to the last issue of the last paragraph, so it belongs to
    // the "teh" finding and not to some earlier one.
    EXPECT_NE(misspelled.find("\"canTurnOffRule\":false}]}]}"), std::string::npos) << misspelled;

    // Spelling only: whatever grammar rules the checker has, none of them answers.
    const std::string spellingOnly =
        Check(session, R"(["She opened teh the the door.  Then  she left ,slowly."])", true);
    // Asserted first because a failed call would also contain no grammar finding and would let the
    // last check pass for the wrong reason.
    ASSERT_TRUE(spellingOnly.starts_with("0\t{")) << spellingOnly;
    EXPECT_NE(spellingOnly.find("\"kind\":\"misspelling\""), std::string::npos) << spellingOnly;
    EXPECT_EQ(spellingOnly.find("\"kind\":\"grammar\""), std::string::npos) << spellingOnly;
}

TEST_F(SpellCheckCommandsTest, DictionariesAndIgnoredWords) {
    Session session(home_);
    const std::string sentence = R"(["The zorvik sang to Vaelmoor."])";
    // Both invented words must be flagged at the start; otherwise the empty result further down
    // would prove nothing about the dictionary or the ignore list.
    const std::string before = Check(session, sentence);
    EXPECT_NE(before.find("\"text\":\"zorvik\""), std::string::npos) << before;
    EXPECT_NE(before.find("\"text\":\"Vaelmoor\""), std::string::npos) << before;

    // No world has been opened in this session, so there is no world dictionary to write to, and
    // the refusal still carries empty lists.
    EXPECT_EQ(session.Call("addDictionaryWord", R"({"request":{"dictionary":"world","word":"zorvik"}})"),
              "0\t{\"success\":false,\"message\":\"Open a world to add to its dictionary\",\"words\":[],\"added\":[]}");
    // Dictionary names are matched exactly: "Global" with a capital is unknown, while "global"
    // works below.
    EXPECT_EQ(session.Call("addDictionaryWord", R"({"request":{"dictionary":"Global","word":"zorvik"}})"),
              "0\t{\"success\":false,\"message\":\"Unknown dictionary\",\"words\":[],\"added\":[]}");
    // A word in curly quotes with a comma, the same word again and a word of 101 letters: one word is added.
    const std::string added = session.Call(
        "addDictionaryWord", "{\"request\":{\"dictionary\":\"global\",\"word\":\"\u2018zorvik\u2019,  zorvik " +
                                 std::string(101, 'q') + "\"}}");
    // The pattern must match the whole reply, which proves that words and added hold one entry
    // each. Only createdOn is left open since it changes from run to run; the id is 1 because this
    // is the first word in a fresh home.
    EXPECT_TRUE(std::regex_match(added, std::regex("0\t\\{\"success\":true,\"message\":null,\"words\":\\[\\{\"id\":1,"
                                                   "\"word\":\"zorvik\",\"createdOn\":\"[^\"]+\"\\}\\],\"added\":\\[\\{"
                                                   "\"id\":1,\"word\":\"zorvik\",\"createdOn\":\"[^\"]+\"\\}\\]\\}")))
        << added;
    // Adding a word that is already held is a success, not an error: words returns the existing
    // row with id 1, and added stays empty.
    const std::string again =
        session.Call("addDictionaryWord", R"({"request":{"dictionary":"global","word":"zorvik"}})");
    EXPECT_TRUE(again.starts_with("0\t{\"success\":true,\"message\":null,\"words\":[{\"id\":1,")) << again;
    EXPECT_TRUE(again.ends_with("\"added\":[]}")) << again;

    // The spaces around the word are trimmed before it is kept, as the ignored list further down
    // shows.
    session.Call("ignoreWord", R"({"word":"  Vaelmoor "})");
    // One word is accepted through the global dictionary and the other through the ignore list, so
    // the check draws on both.
    EXPECT_EQ(Check(session, sentence), "0\t{\"paragraphs\":[{\"issues\":[]}]}");

    const std::string dictionaries = session.Call("getDictionaries", "{}");
    EXPECT_TRUE(
        dictionaries.starts_with("0\t{\"worldOpen\":false,\"world\":[],\"global\":[{\"id\":1,\"word\":\"zorvik\""))
        << dictionaries;
    EXPECT_TRUE(dictionaries.ends_with("\"ignored\":[\"Vaelmoor\"]}")) << dictionaries;

    // The request names the dictionary the word is in now, and the move goes to the other one.
    // From global the target is the world, which is not open.
    EXPECT_EQ(session.Call("moveDictionaryWord", R"({"request":{"dictionary":"global","id":1}})"),
              "0\t{\"success\":false,\"message\":\"Open a world to move a word to its dictionary\",\"dictionary\":null,"
              "\"word\":null}");
    // In this direction the target is available, but with no world open there is no world row to
    // find, so the message differs.
    EXPECT_EQ(session.Call("moveDictionaryWord", R"({"request":{"dictionary":"world","id":1}})"),
              "0\t{\"success\":false,\"message\":\"Word not found\",\"dictionary\":null,\"word\":null}");
    // Ignored words are compared with their case, so the lower-case form finds nothing and
    // Vaelmoor stays on the list until the next call.
    EXPECT_EQ(session.Call("stopIgnoringWord", R"({"word":"vaelmoor"})"),
              "0\t{\"success\":false,\"message\":\"Word not found\"}");
    EXPECT_EQ(session.Call("stopIgnoringWord", R"({"word":"Vaelmoor"})"), "0\t{\"success\":true,\"message\":null}");
    EXPECT_EQ(session.Call("removeDictionaryWord", R"({"request":{"dictionary":"global","id":1}})"),
              "0\t{\"success\":true,\"message\":null}");
    // The row went with the call above, so a repeated removal is reported as a failure.
    EXPECT_EQ(session.Call("removeDictionaryWord", R"({"request":{"dictionary":"global","id":1}})"),
              "0\t{\"success\":false,\"message\":\"Word not found\"}");
    // Both words are flagged again, so undoing an entry takes effect at the next check in the same
    // session.
    const std::string after = Check(session, sentence);
    EXPECT_NE(after.find("\"text\":\"zorvik\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"text\":\"Vaelmoor\""), std::string::npos) << after;
}

TEST_F(SpellCheckCommandsTest, TheWorldDictionaryOnceAWorldIsOpen) {
    Session session(home_);
    const auto worldId = FirstId(session.Call("createWorld", R"({"name":"Harbour Lights"})"));
    // The id is dereferenced on the next line, so the test has to stop here if the world was not
    // created.
    ASSERT_TRUE(worldId);
    ASSERT_TRUE(session.Call("openWorldById", "{\"id\":" + std::to_string(*worldId) + "}").starts_with("0\t{"));
    const std::string added =
        session.Call("addDictionaryWord", R"({"request":{"dictionary":"world","word":"glimmerock"}})");
    EXPECT_TRUE(added.starts_with("0\t{\"success\":true,")) << added;
    EXPECT_EQ(Check(session, R"(["A glimmerock shone."])"), "0\t{\"paragraphs\":[{\"issues\":[]}]}");
    // The id is 1 because glimmerock is the first word in the new world's dictionary. The reply
    // names the dictionary the word ended up in, not the one it left.
    const std::string moved = session.Call("moveDictionaryWord", R"({"request":{"dictionary":"world","id":1}})");
    EXPECT_TRUE(moved.starts_with("0\t{\"success\":true,\"message\":null,\"dictionary\":\"global\",\"word\":{"))
        << moved;
    const std::string dictionaries = session.Call("getDictionaries", "{}");
    EXPECT_TRUE(dictionaries.starts_with("0\t{\"worldOpen\":true,\"world\":[],\"global\":[{")) << dictionaries;
    // The world list is empty by now, so the word is accepted through its global entry.
    EXPECT_EQ(Check(session, R"(["A glimmerock shone."])"), "0\t{\"paragraphs\":[{\"issues\":[]}]}");
}

TEST_F(SpellCheckCommandsTest, RuleSwitchesAndIgnoredIssues) {
    Session session(home_);
    const std::string refused = "0\t{\"success\":false,\"message\":\"This rule cannot be turned off\"}";
    // A spelling rule, an unknown rule and a null request all get the same refusal, so the reply
    // does not tell them apart.
    EXPECT_EQ(session.Call("setRuleEnabled", R"({"request":{"ruleId":"spelling.misspelling","enabled":false}})"),
              refused);
    EXPECT_EQ(session.Call("setRuleEnabled", R"({"request":{"ruleId":"no.such-rule","enabled":false}})"), refused);
    EXPECT_EQ(session.Call("setRuleEnabled", R"({"request":null})"), refused);
    // Confirms that the refused calls above left nothing stored.
    EXPECT_EQ(session.Call("getDisabledRules", "{}"), "0\t[]");

    // Ignoring a spelling finding stores its key, but spelling findings are never silenced that way; unusable
    // requests answer the same empty reply.
    const std::string paragraph = "He opened teh door.";
    EXPECT_EQ(session.Call("ignoreIssue", "{\"request\":{\"ruleId\":\"spelling.misspelling\",\"paragraph\":\"" +
                                              paragraph + "\",\"start\":10,\"length\":3}}"),
              "0\t");
    // The span would end at 1 + 5 = 6 in a paragraph of two characters, which makes the request
    // unusable.
    EXPECT_EQ(session.Call("ignoreIssue", R"({"request":{"ruleId":"x","paragraph":"ab","start":1,"length":5}})"),
              "0\t");
    EXPECT_EQ(session.Call("ignoreIssue", R"({"request":null})"), "0\t");
    EXPECT_NE(Check(session, "[\"" + paragraph + "\"]").find("\"text\":\"teh\""), std::string::npos);

    // The rest needs a rule that can be turned off: the first grammar finding on text full of common slips.
    const std::string slips = R"(["She opened the the door.  Then  she left ,slowly. i said so."])";
    const std::string found = Check(session, slips);
    std::smatch match;
    // The groups capture start, length, rule id and rule name, in that order. The match keeps
    // iterators into found, so found must stay alive and unchanged as long as match is read, which
    // is down to the check of the listed name.
    if (!std::regex_search(found, match,
                           std::regex("\\{\"start\":(\\d+),\"length\":(\\d+),\"text\":\"[^\"]*\",\"kind\":\"grammar\","
                                      "\"ruleId\":\"([^\"]+)\",\"ruleName\":\"([^\"]+)\""))) {
        GTEST_SKIP() << "the checker's catalogue lists no grammar rule yet: " << found;
    }
    const std::string ruleId = match[3];
    const std::string start = match[1];
    const std::string length = match[2];
    const std::string off = "{\"request\":{\"ruleId\":\"" + ruleId + "\",\"enabled\":false}}";
    EXPECT_EQ(session.Call("setRuleEnabled", off), "0\t{\"success\":true,\"message\":null}");
    // Sent twice on purpose: switching off a rule that is already off succeeds, and the list below
    // must still name it once.
    EXPECT_EQ(session.Call("setRuleEnabled", off), "0\t{\"success\":true,\"message\":null}");
    const std::string listed = session.Call("getDisabledRules", "{}");
    EXPECT_TRUE(listed.starts_with("0\t[{\"ruleId\":\"" + ruleId + "\",\"name\":\"" + std::string(match[4]) + "\""))
        << listed;
    // The inner search finds the first entry and the outer one starts just behind it, so finding
    // nothing means the list holds a single rule.
    EXPECT_EQ(listed.find("\"ruleId\"", listed.find("\"ruleId\"") + 1), std::string::npos) << listed;
    EXPECT_EQ(Check(session, slips).find("\"ruleId\":\"" + ruleId + "\""), std::string::npos);
    // The rule has to be on again before the ignore step; while it was off, the finding would be
    // absent anyway and the last check could not fail.
    EXPECT_EQ(session.Call("setRuleEnabled", "{\"request\":{\"ruleId\":\"" + ruleId + "\",\"enabled\":true}}"),
              "0\t{\"success\":true,\"message\":null}");
    EXPECT_EQ(session.Call("getDisabledRules", "{}"), "0\t[]");

    // Ignoring that finding leaves it out of the next check of the same paragraph.
    const std::string text = slips.substr(2, slips.size() - 4);
    EXPECT_EQ(session.Call("ignoreIssue", "{\"request\":{\"ruleId\":\"" + ruleId + "\",\"paragraph\":\"" + text +
                                              "\",\"start\":" + start + ",\"length\":" + length + "}}"),
              "0\t");
    const std::string silenced = Check(session, slips);
    // Looks for this one span and rule, not for an empty result, since the paragraph has other
    // slips that may still be reported.
    EXPECT_FALSE(std::regex_search(
        silenced, std::regex("\\{\"start\":" + start + ",\"length\":" + length +
                             ",\"text\":\"[^\"]*\",\"kind\":\"grammar\",\"ruleId\":\"" + ruleId + "\"")))
        << silenced;
}

}  // namespace
