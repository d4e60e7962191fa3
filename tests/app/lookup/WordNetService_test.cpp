// The rule-based lemmatizer: which rule applies, the forms it adds in order, and words with non-ASCII letters.
#include "app/lookup/WordNetService.h"

#include <gtest/gtest.h>

namespace orv::app {
namespace {

using Strings = std::vector<std::string>;

TEST(WordNetService, SimpleLemmatizeAddsTheFormsOfTheFirstRuleThatApplies) {
    const std::vector<std::pair<std::string, Strings>> cases{
        {"running", {"running", "runn", "run", "runne"}},
        {"stopped", {"stopped", "stoppe", "stopp", "stop"}},
        {"cities", {"cities", "citie", "citi", "city"}},
        {"bigger", {"bigger", "bigg", "big", "bigge"}},
        {"biggest", {"biggest", "bigg", "big", "bigge"}},
        {"boxes", {"boxes", "boxe", "box"}},
        {"walkers", {"walkers", "walker"}},  // plural and comparative: only the plural rule
        {"RUNNING", {"RUNNING", "RUNN", "RUN", "RUNNe"}},
        {"sing", {"sing"}},
        {"bed", {"bed"}},
        {"gas", {"gas"}},
        {"her", {"her"}},
        {"ring", {"ring"}},
        {"", {""}},
    };
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(WordNetService::SimpleLemmatize(word), expected) << word;
    }
}

TEST(WordNetService, SimpleLemmatizeCountsCharactersNotBytes) {
    // "₂" is E2 82 82: counted in bytes, "a₂ed" would be long enough for the past-tense rule and its doubled
    // bytes would cut the character in two.
    EXPECT_EQ(WordNetService::SimpleLemmatize("a₂ed"), Strings{"a₂ed"});
    EXPECT_EQ(WordNetService::SimpleLemmatize("xya₂ed"), (Strings{"xya₂ed", "xya₂e", "xya₂"}));
    // A doubled non-ASCII letter is one doubled character.
    EXPECT_EQ(WordNetService::SimpleLemmatize("abÿÿing"), (Strings{"abÿÿing", "abÿÿ", "abÿ", "abÿÿe"}));
    EXPECT_EQ(WordNetService::SimpleLemmatize("cafés"), (Strings{"cafés", "café"}));
    // Four characters: the plural rule applies and drops the whole last letter only.
    EXPECT_EQ(WordNetService::SimpleLemmatize("éüés"), (Strings{"éüés", "éüé"}));
}

}  // namespace
}  // namespace orv::app
