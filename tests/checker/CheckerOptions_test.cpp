// Options: derived quotation style, rule resolution order, immutability, value equality and hashing.
#include <gtest/gtest.h>

#include "checker/CheckerOptions.h"
#include "checker/Errors.h"
#include "checker/RuleCatalog.h"

namespace nolt {
namespace {

// Builds options through Default, Create, WithRule and WithCategory and checks what they answer
// about quotation style, enabled rules, equality, hash and text form. The With calls return a new
// object, so the tests hold on to earlier ones and compare them with later ones. The final test
// covers TextSpan, a start and a length with a computed end.
TEST(CheckerOptions, EffectiveQuoteStyleFollowsDialectUnlessSet) {
    struct Case {
        Dialect dialect;
        std::optional<QuoteStyle> set;
        QuoteStyle expected;
    };
    const Case cases[] = {
        {Dialect::American, std::nullopt, QuoteStyle::Double},
        {Dialect::British, std::nullopt, QuoteStyle::Single},
        {Dialect::BritishIze, std::nullopt, QuoteStyle::Single},
        {Dialect::Canadian, std::nullopt, QuoteStyle::Double},
        {Dialect::Australian, std::nullopt, QuoteStyle::Double},
        {Dialect::British, QuoteStyle::Double, QuoteStyle::Double},
        {Dialect::American, QuoteStyle::Single, QuoteStyle::Single},
    };
    for (const Case& c : cases) {
        CheckerOptions::Values v;
        v.Dialect = c.dialect;
        // An empty optional leaves the style to the dialect, so British gives Single; a set value
        // wins, so British with Double gives Double.
        v.QuoteStyle = c.set;
        EXPECT_EQ(CheckerOptions::Create(v)->EffectiveQuoteStyle(), c.expected) << ToString(c.dialect);
    }
}

TEST(CheckerOptions, RuleOverrideBeatsCategoryOverrideWhichBeatsDefault) {
    const auto base = CheckerOptions::Default();
    // With no overrides the whole catalogue is on, so a false further down must come from an
    // override.
    for (const RuleInfo* rule : RuleCatalog::All()) EXPECT_TRUE(base->IsEnabled(rule));

    const auto categoryOff = base->WithCategory(RuleCategory::Spelling, false);
    EXPECT_FALSE(categoryOff->IsEnabled(&RuleCatalog::Misspelling));
    EXPECT_FALSE(categoryOff->IsEnabled(&RuleCatalog::Capitalization));

    const auto ruleOn = categoryOff->WithRule("spelling.misspelling", true);
    EXPECT_TRUE(ruleOn->IsEnabled(&RuleCatalog::Misspelling));
    EXPECT_FALSE(ruleOn->IsEnabled(&RuleCatalog::UnknownName));

    // The category is switched on after the rule was switched off, yet the rule stays off:
    // precedence goes by kind of override, not by order of calls.
    const auto ruleOffCategoryOn =
        base->WithRule("spelling.misspelling", false)->WithCategory(RuleCategory::Spelling, true);
    EXPECT_FALSE(ruleOffCategoryOn->IsEnabled(&RuleCatalog::Misspelling));

    EXPECT_THROW((void)base->IsEnabled(nullptr), ArgumentNullError);
}

TEST(CheckerOptions, WithMethodsCopyAndKeepTheLastValue) {
    const auto base = CheckerOptions::Default();
    const auto once = base->WithRule("spelling.misspelling", false);
    const auto twice = once->WithRule("spelling.misspelling", true);
    EXPECT_TRUE(base->Get().RuleOverrides.empty());
    EXPECT_FALSE(once->Get().RuleOverrides.at("spelling.misspelling"));
    EXPECT_TRUE(twice->Get().RuleOverrides.at("spelling.misspelling"));
    EXPECT_EQ(twice->Get().RuleOverrides.size(), 1u);
    EXPECT_NE(once->Serial(), twice->Serial());
}

TEST(CheckerOptions, RuleIdsAreCaseSensitive) {
    // An id in the wrong case is accepted without an error but does not touch the real rule.
    const auto options = CheckerOptions::Default()->WithRule("Spelling.Misspelling", false);
    EXPECT_TRUE(options->IsEnabled(&RuleCatalog::Misspelling));
}

TEST(CheckerOptions, EqualOptionsHashAlike) {
    // The same two overrides are added in opposite order, so neither equality nor the hash may
    // depend on insertion order.
    const auto a = CheckerOptions::Default()->WithRule("x.a", true)->WithRule("x.b", false);
    const auto b = CheckerOptions::Default()->WithRule("x.b", false)->WithRule("x.a", true);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->Hash(), b->Hash());

    CheckerOptions::Values withDuplicates;
    // Word sets compare as a set: order and the repeated "names" make no difference to equality or
    // hash.
    withDuplicates.WordSets = std::vector<std::string>{"names", "names", "ignored"};
    CheckerOptions::Values distinct;
    distinct.WordSets = std::vector<std::string>{"ignored", "names"};
    const auto c = CheckerOptions::Create(withDuplicates);
    const auto d = CheckerOptions::Create(distinct);
    EXPECT_EQ(*c, *d);
    EXPECT_EQ(c->Hash(), d->Hash());

    // Leaving WordSets unset is not the same as naming sets.
    CheckerOptions::Values none;
    EXPECT_FALSE(*CheckerOptions::Create(none) == *d);
    CheckerOptions::Values other = distinct;
    other.MaxSuggestions = 3;
    EXPECT_FALSE(*CheckerOptions::Create(other) == *d);
}

TEST(CheckerOptions, TextFormListsMembersInOrder) {
    // Unset optionals print as nothing after the equals sign, while EffectiveQuoteStyle shows the
    // derived value.
    EXPECT_EQ(CheckerOptions::Default()->ToString(),
              "CheckerOptions { Dialect = American, QuoteStyle = , DialogueStrictness = Lenient, MaxSuggestions = 5, "
              "RuleOverrides = { }, CategoryOverrides = { }, WordSets = , EffectiveQuoteStyle = Double }");
}

TEST(TextSpan, AnyContainsIsHalfOpen) {
    // Start 2 with length 3 covers 2, 3 and 4, but not the end, 5. The span at 10 has length 0 and
    // so does not contain even its own start.
    const std::vector<TextSpan> spans = {{2, 3}, {10, 0}};
    EXPECT_FALSE(TextSpan::AnyContains(nullptr, 2));
    EXPECT_FALSE(TextSpan::AnyContains(&spans, 1));
    EXPECT_TRUE(TextSpan::AnyContains(&spans, 2));
    EXPECT_TRUE(TextSpan::AnyContains(&spans, 4));
    EXPECT_FALSE(TextSpan::AnyContains(&spans, 5));
    EXPECT_FALSE(TextSpan::AnyContains(&spans, 10));
    EXPECT_EQ(spans[0].ToString(), "TextSpan { Start = 2, Length = 3, End = 5 }");
}

}  // namespace
}  // namespace nolt
