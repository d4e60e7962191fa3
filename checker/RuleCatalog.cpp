// Descriptions of the spelling rules as a settings screen shows them.
#include "checker/RuleCatalog.h"

namespace nolt {

const RuleInfo RuleCatalog::Misspelling{"spelling.misspelling",
                                        "Misspelled words",
                                        "Flags words that are not in the dictionary or in your word lists.",
                                        {"She could not beleive it.", "He opened teh door."},
                                        {"She could not believe it.", "\"I'm gonna find 'em,\" he said."},
                                        RuleCategory::Spelling,
                                        true,
                                        false};

const RuleInfo RuleCatalog::UnknownName{
    "spelling.unknown-name",
    "Unknown names",
    "Flags capitalized words that are not known and do not look like a typing slip. These are usually names that "
    "are not in your word lists yet.",
    {"They rode north to Vaelmoor."},
    {"They rode north to London."},
    RuleCategory::Spelling,
    true,
    false};

const RuleInfo RuleCatalog::OtherDialect{
    "spelling.other-dialect",
    "Other-dialect spellings",
    "Flags spellings that are correct in another dialect of English, such as \"colour\" in American English. When "
    "this is off, those spellings are accepted.",
    {"The colour had faded."},
    {"The color had faded."},
    RuleCategory::Spelling,
    true,
    false};

const RuleInfo RuleCatalog::Capitalization{"spelling.capitalization",
                                           "Missing capitals",
                                           "Flags names written without their capital letter.",
                                           {"She sailed for london."},
                                           {"She sailed for London."},
                                           RuleCategory::Spelling,
                                           true,
                                           false};

const std::array<const RuleInfo*, 4>& RuleCatalog::All() {
    static const std::array<const RuleInfo*, 4> all{&Misspelling, &UnknownName, &OtherDialect, &Capitalization};
    return all;
}

}  // namespace nolt
