// Plain pronoun-verb agreement slips; not formal, so dialogue is checked too.
#include "checker/grammar/rules/PronounVerbRule.h"

namespace nolt {

// Supplies three verb maps and the rule's description, while the inherited Check does the
// matching. Each map goes from a wrong lower-case verb to the form that agrees: "has" after "I"
// gives "have", and "have" after "she" gives "has". A verb that is missing from a map is not
// reported after that pronoun, which is how "they was" and "he don't" stay out of this rule.
PronounVerbRule::PronounVerbRule(const WordTables&)
    : PronounVerbRuleBase(
          {{u"is", u"am"},
           {u"are", u"am"},
           {u"has", u"have"},
           {u"does", u"do"},
           {u"doesn't", u"don't"},
           {u"hasn't", u"haven't"},
           {u"isn't", u"am not"}},
          {{u"are", u"is"}, {u"am", u"is"}, {u"have", u"has"}, {u"aren't", u"isn't"}, {u"haven't", u"hasn't"}},
          {{u"is", u"are"},
           {u"am", u"are"},
           {u"has", u"have"},
           {u"does", u"do"},
           {u"doesn't", u"don't"},
           {u"isn't", u"aren't"},
           {u"hasn't", u"haven't"}}) {}

const RuleInfo& PronounVerbRule::Info() const {
    // Built once on the first call, so the returned reference stays valid. "They was late again."
    // is listed as acceptable because no map here has "was" as a key.
    static const RuleInfo info = DescribeRule<PronounVerbRule>({
        "Pronoun and verb agreement",
        "Flags a subject pronoun followed by a form of \"be\", \"have\" or \"do\" that does not agree with it, such as "
        "\"I has\", \"they is\" or \"she have\". Forms that are common in dialect speech, such as \"they was\" and "
        "\"he don't\", belong to a separate rule.",
        {"I has no idea.", "They is late again.", "She have a brother in the north.",
         "\u201CWe has to go,\u201D he said."},
        {"They are late again.", "One of you is lying.", "He and I are old friends.", "What did she have to lose?",
         "Could he do it?", "They was late again."},
        RuleCategory::Agreement,
        false,
    });
    return info;
}

}  // namespace nolt
