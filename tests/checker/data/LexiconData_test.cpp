// Checks the committed lexicon.bin: its structure, its dialect anchors, its frequency scale and its usage flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "LexiconFileReader.h"

namespace nolt_data_test {
namespace {

// The value that follows "key": in the manifest, as text without quotes.
std::string ManifestValue(const std::string& manifest, const std::string& key) {
    auto at = manifest.find("\"" + key + "\":");
    if (at == std::string::npos) return {};
    at = manifest.find_first_not_of(" \"", at + key.size() + 3);
    auto end = manifest.find_first_of("\",\n", at);
    return manifest.substr(at, end - at);
}

TEST(LexiconData, HeaderAndEntriesReadBackToTheLastByte) {
    auto bytes = ReadBytes(kData / "lexicon.bin");
    LexiconFile file;
    ASSERT_NO_THROW(file = DecodeLexicon(bytes));
    EXPECT_EQ(file.version, 1);
    EXPECT_EQ(file.spare, 5);
    EXPECT_EQ(static_cast<size_t>(file.count), file.entries.size());
    // Orientation: the checker is tuned for a lexicon of roughly this size.
    EXPECT_GT(file.count, 120000);
    EXPECT_LT(file.count, 180000);
}

TEST(LexiconData, EntriesAreUniqueInOrdinalOrderAndFrontCodedAgainstTheirPredecessor) {
    const auto& entries = Lexicon().entries;
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().keep, 0);
    for (size_t i = 1; i < entries.size(); ++i) {
        const auto& before = entries[i - 1];
        const auto& entry = entries[i];
        // UTF-16 code-unit order, which differs from UTF-8 byte order above U+FFFF and from any locale order.
        ASSERT_LT(before.utf16, entry.utf16) << before.word << " / " << entry.word;
        ASSERT_LE(entry.keep, before.word.size()) << entry.word;
        ASSERT_EQ(entry.word.compare(0, entry.keep, before.word, 0, entry.keep), 0) << entry.word;
    }
}

TEST(LexiconData, HashAndCountsMatchTheManifest) {
    auto bytes = ReadBytes(kData / "lexicon.bin");
    auto manifest = ReadText(kData / "manifest.json");
    char hash[11];
    std::snprintf(hash, sizeof hash, "0x%08x", Fnv1a32(bytes));
    EXPECT_EQ(ManifestValue(manifest, "fnv1a32"), hash);
    EXPECT_EQ(ManifestValue(manifest, "words"), std::to_string(Lexicon().entries.size()));
}

TEST(LexiconData, WordsHoldNoSpaceDigitFullStopOrCurlyApostrophe) {
    // The tokenizer never produces such a word, and the spell checker turns every apostrophe into U+0027
    // before looking a word up, so an entry with any of these could never match.
    for (const auto& entry : Lexicon().entries) {
        for (char16_t c : entry.utf16) {
            bool bad = c == u' ' || c == u'.' || (c >= u'0' && c <= u'9') || c == u'\u2019' || c == u'\u2018';
            ASSERT_FALSE(bad) << entry.word;
        }
        ASSERT_LE(entry.utf16.size(), 64u) << entry.word;
        ASSERT_NE(entry.flags & kAllDialects, 0) << entry.word << " is correct in no dialect";
    }
}

// Bits: 1 American, 2 British, 4 British with -ize, 8 Canadian, 16 Australian.
TEST(LexiconData, DialectFlagsFollowEachRegionsSpelling) {
    struct Case {
        const char* word;
        uint8_t dialects;
    };
    const Case cases[] = {
        {"color", 0x01 | 0x08},
        {"colour", 0x02 | 0x04 | 0x08 | 0x10},
        {"realize", 0x01 | 0x04 | 0x08},
        {"realise", 0x02 | 0x10},
        {"center", 0x01 | 0x08},
        {"centre", 0x02 | 0x04 | 0x08 | 0x10},
        {"traveled", 0x01},
        {"travelled", 0x02 | 0x04 | 0x08 | 0x10},
        {"the", kAllDialects},
        {"London", kAllDialects},
        {"don't", kAllDialects},
    };
    for (const auto& c : cases) {
        const auto* entry = Lexicon().Find(c.word);
        ASSERT_NE(entry, nullptr) << c.word;
        EXPECT_EQ(entry->flags & kAllDialects, c.dialects) << c.word;
    }
}

TEST(LexiconData, PossessivesAreLeftToTheCheckerButContractionsStay) {
    for (const char* word : {"London's", "dog's", "apple's"}) EXPECT_EQ(Lexicon().Find(word), nullptr) << word;
    for (const char* word : {"it's", "let's", "don't", "I'm", "o'clock", "y'all"}) {
        EXPECT_NE(Lexicon().Find(word), nullptr) << word;
    }
}

TEST(LexiconData, CommonestWordSitsAtTheTopOfTheFrequencyScale) {
    const auto& entries = Lexicon().entries;
    auto top = std::max_element(entries.begin(), entries.end(),
                                [](const auto& a, const auto& b) { return a.frequency < b.frequency; });
    EXPECT_EQ(top->word, "you");
    EXPECT_GE(top->frequency, 245);
    EXPECT_LE(top->frequency, 252);
}

// The suggester treats an unseen word (class 0) as 30, a lower-case word above 109 as a likely target of a slip
// at a sentence start, and a name above 89 as a likely target anywhere; the classes must fall on the right
// side of those lines.
TEST(LexiconData, FrequencyClassesFallOnTheIntendedSideOfTheThresholds) {
    struct Case {
        const char* word;
        int atLeast;
        int atMost;
    };
    const Case cases[] = {
        {"the", 230, 249},      // among the commonest words
        {"house", 110, 229},    // common: a slip target at a sentence start
        {"believe", 110, 229},  //
        {"don't", 110, 249},    // estimated from its parts, which subtitles count apart
        {"London", 90, 229},    // a common name: a slip target anywhere
        {"wether", 31, 109},    // seen, but far too seldom to be a slip target
        {"calender", 31, 109},  //
        {"archmage", 0, 0},     // never seen in the frequency list
    };
    for (const auto& c : cases) {
        const auto* entry = Lexicon().Find(c.word);
        ASSERT_NE(entry, nullptr) << c.word;
        EXPECT_GE(entry->frequency, c.atLeast) << c.word;
        EXPECT_LE(entry->frequency, c.atMost) << c.word;
    }
    // A word seen at all ranks above the stand-in for unseen words.
    for (const auto& entry : Lexicon().entries) {
        ASSERT_TRUE(entry.frequency == 0 || entry.frequency > 30) << entry.word;
    }
}

TEST(LexiconData, UsageFlagsMarkOffensiveObscureAndAddedWords) {
    struct Case {
        const char* word;
        uint8_t set;
        uint8_t clear;
    };
    const Case cases[] = {
        {"fuck", kNeverSuggest, kRare | kAdded},
        {"fucking", kNeverSuggest, kAdded},
        {"duck", 0, kNeverSuggest | kRare | kAdded},
        {"calender", kRare, kNeverSuggest | kAdded},
        {"wether", kRare, kNeverSuggest | kAdded},
        {"the", 0, kNeverSuggest | kRare | kAdded},
        {"London", 0, kNeverSuggest | kRare | kAdded},
        {"archmage", kAdded | kAllDialects, kNeverSuggest},
        {"battlemage", kAdded | kAllDialects, kNeverSuggest},
        {"aww", kAdded | kAllDialects, kNeverSuggest},
        {"uh-huh", kAdded | kAllDialects, kNeverSuggest},
    };
    for (const auto& c : cases) {
        const auto* entry = Lexicon().Find(c.word);
        ASSERT_NE(entry, nullptr) << c.word;
        EXPECT_EQ(entry->flags & c.set, c.set) << c.word;
        EXPECT_EQ(entry->flags & c.clear, 0) << c.word;
    }
    size_t neverSuggest = std::count_if(Lexicon().entries.begin(), Lexicon().entries.end(),
                                        [](const auto& e) { return (e.flags & kNeverSuggest) != 0; });
    EXPECT_GT(neverSuggest, 20u);
    EXPECT_LT(neverSuggest, 200u);
}

// Titles and abbreviations are written with a full stop that the tokenizer splits off (Mr. Dr. etc. Jan.);
// the word left over must be known, in the case prose writes it.
TEST(LexiconData, TitlesAndAbbreviationsBeforeAFullStopAreKnown) {
    const char* words[] = {"mr",   "mrs",    "ms",  "mx",  "dr",  "st",  "prof", "capt", "col",    "gen",
                           "lt",   "sgt",    "maj", "rev", "fr",  "gov", "sen",  "det",  "messrs", "mt",
                           "vs",   "approx", "etc", "jr",  "sr",  "inc", "ltd",  "ave",  "jan",    "feb",
                           "sept", "dec",    "oz",  "lb",  "lbs", "min", "hr",   "hrs",  "yr",     "pp"};
    for (std::string word : words) {
        std::string capitalized = word;
        capitalized[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        std::string upper = word;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        bool known = Lexicon().Find(word) || Lexicon().Find(capitalized) || Lexicon().Find(upper);
        EXPECT_TRUE(known) << word;
    }
}

}  // namespace
}  // namespace nolt_data_test
