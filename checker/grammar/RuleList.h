// Every grammar rule of the checker, registered once with its id and default state, in checking order.
#pragma once

// V(rule class, id, default enabled). The order is the order of checking, of the enable flags and of the catalogue.
// Each class lives in checker/grammar/rules/<class>.h.
#define NOLT_GRAMMAR_RULES(V)                                        \
    V(RepeatedWordRule, "mechanics.repeated-word", true)             \
    V(ArticleRule, "mechanics.a-an", true)                           \
    V(CouldOfRule, "mechanics.could-of", true)                       \
    V(DoubleComparativeRule, "mechanics.double-comparative", true)   \
    V(MissingApostropheRule, "mechanics.missing-apostrophe", true)   \
    V(DoubledSpaceRule, "mechanics.doubled-space", true)             \
    V(PunctuationSpacingRule, "mechanics.punctuation-spacing", true) \
    V(SentenceCapitalRule, "mechanics.sentence-capital", true)       \
    V(LowercaseIRule, "mechanics.lowercase-i", true)                 \
    V(PronounVerbRule, "agreement.pronoun-verb", true)               \
    V(DialectVerbFormRule, "agreement.dialect-verb-form", true)      \
    V(VerbFormRule, "agreement.verb-form", true)                     \
    V(NounVerbRule, "agreement.noun-verb", true)                     \
    V(FullStopBeforeTagRule, "dialogue.full-stop-before-tag", true)  \
    V(CapitalizedTagRule, "dialogue.capitalized-tag", true)          \
    V(MissingCommaBeforeTagRule, "dialogue.missing-comma", true)     \
    V(CommaOutsideQuoteRule, "dialogue.comma-outside-quote", true)

// After them, V(rule class, id prefix, default enabled) for the confusable-word rules: one rule per family of the
// family table (checker/grammar/confusables/ConfusableSets.cpp), in table order, its id the prefix and family name.
#define NOLT_CONFUSABLE_RULES(V) V(ConfusableWordRule, "confusable.", true)
