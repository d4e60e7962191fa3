// Dialect verb forms; formal, so a character's voice in dialogue is left alone unless checking is strict.
#include "checker/grammar/rules/DialectVerbFormRule.h"

namespace nolt {

// Supplies only data: the matching is left to PronounVerbRuleBase, which receives three tables of
// pairs, the written form first and its replacement second. The tables are told apart by position
// alone. "Were" becomes "was" in the first two and "was" becomes "were" in the third, so a swapped
// table would turn correct verbs into wrong ones.
DialectVerbFormRule::DialectVerbFormRule(const WordTables&)
    : PronounVerbRuleBase({{u"were", u"was"}, {u"weren't", u"wasn't"}},
                          {{u"do", u"does"}, {u"don't", u"doesn't"}, {u"were", u"was"}, {u"weren't", u"wasn't"}},
                          {{u"was", u"were"}, {u"wasn't", u"weren't"}}) {}

// Built on the first call and kept, so the returned reference stays valid.
const RuleInfo& DialectVerbFormRule::Info() const {
    static const RuleInfo info = DescribeRule<DialectVerbFormRule>({
        "Dialect verb forms",
        "Flags \"they was\", \"we was\", \"you was\", \"he don't\", \"she do\" and \"he were\": mismatches that are "
        "slips in standard writing but ordinary in dialect speech. \"If I were\" and similar are left alone. It is "
        "treated as formal: inside dialogue it is only flagged when dialogue checking is strict.",
        {"They was late again.", "He don't know the way.", "We was only talking.", "She were tired of waiting."},
        {"They were late again.", "If I were you, I would go.", "She wished he were here.",
         "The men who found it were gone.", "It were best to wait.", "\u201CThey was here,\u201D he said."},
        RuleCategory::Agreement,
        true,
    });
    return info;
}

}  // namespace nolt
