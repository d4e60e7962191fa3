// Every spelling and grammar command through the bridge: checks, ignored words and issues, the two dictionaries and
// the rule switches, each with its main path and its refusal.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Drives the spelling and grammar commands through one ordered table of rows, with state carried
// from row to row. A reply can leave a value behind under a name, and later rows put it in their
// arguments as $rule, $word or $moved. The first half follows one grammar finding through being
// found, switched off, switched on and ignored. The second half follows one ignored word and one
// dictionary word until both are gone again.
class SpellCheckCommands : public CommandTableTest {};

TEST_F(SpellCheckCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The text goes unescaped into JSON strings below, so it must hold no quotes or backslashes.
    // Counting from 0, the first "the" starts at 11 and the repeated one at 15, which is where
    // start 15 and length 3 come from. A change to the sentence must change those numbers in both
    // the check row and the ignore row.
    const std::string slips = "She opened the the door.";
    // Order matters here. The rule is turned on again before the finding is ignored; otherwise the
    // empty issue list afterwards could come from the disabled rule instead of the ignore. "
    // Vaelmoor " goes in with spaces and must be listed without them, and the null ignore before
    // that listing must add no second entry. Moving glimmerock gives it a new handle, $moved,
    // while the old $word must then fail in the world's dictionary.
    const CommandRow rows[] = {
        {"a repeated word is found by a rule that can be turned off", "checkText",
         R"({"request":{"paragraphs":[")" + slips + R"("],"spellingOnly":false}})",
         Has({R"({"start":15,"length":3,"text":"the","kind":"grammar","ruleId":")"}), "rule:ruleId"},
        {"no request checks nothing", "checkText", R"({"request":null})", Is(R"({"paragraphs":[]})")},
        {"the rule is turned off", "setRuleEnabled", R"({"request":{"ruleId":"$rule","enabled":false}})", Is(kOk)},
        {"the spelling rule cannot be turned off", "setRuleEnabled",
         R"({"request":{"ruleId":"spelling.misspelling","enabled":false}})",
         Is(R"({"success":false,"message":"This rule cannot be turned off"})")},
        {"the rule is listed as turned off", "getDisabledRules", "{}", Has({R"([{"ruleId":"$rule",)"})},
        {"the rule is turned on again", "setRuleEnabled", R"({"request":{"ruleId":"$rule","enabled":true}})", Is(kOk)},
        {"no rule is turned off any more", "getDisabledRules", "{}", Is("[]")},
        {"a finding is ignored in its paragraph", "ignoreIssue",
         R"({"request":{"ruleId":"$rule","paragraph":")" + slips + R"(","start":15,"length":3}})", Is("")},
        {"an ignore with no request is a no-op", "ignoreIssue", R"({"request":null})", Is("")},
        {"the ignored finding is left out", "checkText",
         R"({"request":{"paragraphs":[")" + slips + R"("],"spellingOnly":false}})",
         Is(R"({"paragraphs":[{"issues":[]}]})")},
        {"a word is ignored", "ignoreWord", R"({"word":" Vaelmoor "})", Is("")},
        {"an ignored word is not flagged", "checkText", R"({"request":{"paragraphs":["Vaelmoor waits."]}})",
         Is(R"({"paragraphs":[{"issues":[]}]})")},
        {"an ignore of no word is a no-op", "ignoreWord", R"({"word":null})", Is("")},
        {"the ignored word is listed", "getDictionaries", "{}",
         Has({R"({"worldOpen":true,)", R"("ignored":["Vaelmoor"])"})},
        {"the word is no longer ignored", "stopIgnoringWord", R"({"word":"Vaelmoor"})", Is(kOk)},
        {"a word never ignored is not found", "stopIgnoringWord", R"({"word":"Vaelmoor"})",
         Is(R"({"success":false,"message":"Word not found"})")},
        {"a word joins the world's dictionary", "addDictionaryWord",
         R"({"request":{"dictionary":"world","word":"glimmerock"}})",
         Has({R"({"success":true,"message":null,"words":[{"id":)", R"("word":"glimmerock")"}), "word"},
        {"an unknown dictionary takes no word", "addDictionaryWord",
         R"({"request":{"dictionary":"attic","word":"glimmerock"}})",
         Is(R"({"success":false,"message":"Unknown dictionary","words":[],"added":[]})")},
        {"the word moves to the global dictionary", "moveDictionaryWord",
         R"({"request":{"dictionary":"world","id":$word}})",
         Has({R"({"success":true,"message":null,"dictionary":"global","word":{"id":)", "glimmerock"}), "moved:word"},
        {"a word no longer in the world's dictionary does not move", "moveDictionaryWord",
         R"({"request":{"dictionary":"world","id":$word}})",
         Is(R"({"success":false,"message":"Word not found","dictionary":null,"word":null})")},
        {"the dictionaries list the moved word as global", "getDictionaries", "{}",
         Has({R"("world":[],"global":[{"id":$moved,"word":"glimmerock")"})},
        {"the word is removed from the global dictionary", "removeDictionaryWord",
         R"({"request":{"dictionary":"global","id":$moved}})", Is(kOk)},
        {"a removed word is not found again", "removeDictionaryWord",
         R"({"request":{"dictionary":"global","id":$moved}})", Is(R"({"success":false,"message":"Word not found"})")},
    };
    // Rows run against the same open world, so a failure early on, such as a missing $rule, can
    // make later rows fail too.
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
