// Checks the committed word lists against the rules the checker reads them by and against the lexicon.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LexiconFileReader.h"

namespace nolt_data_test {
namespace {

std::string Trim(const std::string& line) {
    const char* space = " \t\r\n\v\f";
    auto first = line.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}

// The entries as the checker sees them: trimmed lines, without empty lines and "#" comments.
std::vector<std::string> Entries(const char* file) {
    std::istringstream in(ReadText(kData / file));
    std::vector<std::string> entries;
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (!line.empty() && line[0] != '#') entries.push_back(line);
    }
    return entries;
}

std::vector<std::pair<std::string, std::string>> Misspellings() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : Entries("misspellings.txt")) {
        auto arrow = entry.find('>');
        EXPECT_NE(arrow, std::string::npos) << entry;
        if (arrow != std::string::npos) pairs.emplace_back(entry.substr(0, arrow), entry.substr(arrow + 1));
    }
    return pairs;
}

bool IsPlainLowerEntry(const std::string& entry) {
    for (unsigned char c : entry) {
        // Lower-case ASCII letters, straight apostrophes and hyphens; no white space, no curly quotes.
        if (!((c >= 'a' && c <= 'z') || c == '\'' || c == '-' || c == ' ')) return false;
    }
    return !entry.empty() && entry.front() != ' ' && entry.back() != ' ';
}

TEST(BuiltInListsData, SetListsHoldDistinctLowerCaseWordsWithStraightApostrophes) {
    for (const char* file : {"informal.txt", "archaic.txt"}) {
        auto entries = Entries(file);
        EXPECT_FALSE(entries.empty()) << file;
        std::set<std::string> seen;
        for (const auto& entry : entries) {
            EXPECT_TRUE(IsPlainLowerEntry(entry) && entry.find(' ') == std::string::npos) << file << ": " << entry;
            EXPECT_TRUE(seen.insert(entry).second) << file << " repeats " << entry;
        }
    }
}

TEST(BuiltInListsData, ListedSpeechFormsAreThere) {
    auto informal = Entries("informal.txt");
    auto archaic = Entries("archaic.txt");
    std::set<std::string> informalSet(informal.begin(), informal.end());
    std::set<std::string> archaicSet(archaic.begin(), archaic.end());
    for (const char* word : {"gonna", "coulda", "'cept", "y'all", "uh-huh", "somethin'", "y'are"}) {
        EXPECT_TRUE(informalSet.count(word)) << word;
    }
    for (const char* word : {"hath", "doth", "spake", "builded"}) EXPECT_TRUE(archaicSet.count(word)) << word;
}

TEST(BuiltInListsData, EveryMisspellingHasOneCorrectionMadeOfKnownWords) {
    auto pairs = Misspellings();
    ASSERT_FALSE(pairs.empty());
    std::set<std::string> keys;
    for (const auto& [key, fix] : pairs) {
        EXPECT_TRUE(keys.insert(key).second) << key << " is listed twice";
        EXPECT_TRUE(IsPlainLowerEntry(key) && key.find(' ') == std::string::npos) << key;
        EXPECT_TRUE(IsPlainLowerEntry(fix)) << key << ">" << fix;
        EXPECT_NE(key, fix);
        std::istringstream words(fix);
        for (std::string word; words >> word;) {
            const auto* entry = Lexicon().Find(word);
            EXPECT_TRUE(entry != nullptr) << key << ">" << fix << ": " << word << " is not a lexicon word";
        }
    }
}

// A listed misspelling that is also an ordinary lexicon word would be accepted and never corrected: the
// checker treats a listed misspelling as unknown only when the lexicon marks it rare.
TEST(BuiltInListsData, MisspellingsAreNotOrdinaryWords) {
    for (const auto& [key, fix] : Misspellings()) {
        const auto* entry = Lexicon().Find(key);
        if (entry) {
            EXPECT_NE(entry->flags & kRare, 0) << key << " is an ordinary lexicon word";
        }
    }
    for (const char* word : {"calender", "wether"}) EXPECT_NE(Lexicon().Find(word), nullptr) << word;
}

TEST(BuiltInListsData, RunTogetherPhrasesCorrectToTheirWords) {
    std::map<std::string, std::string> fixes;
    for (const auto& [key, fix] : Misspellings()) fixes[key] = fix;
    const std::pair<const char*, const char*> cases[] = {
        {"noone", "no one"},      {"incase", "in case"}, {"eachother", "each other"},
        {"beleive", "believe"},   {"thier", "their"},    {"accomodate", "accommodate"},
        {"calender", "calendar"}, {"wether", "whether"}, {"accidently", "accidentally"},
    };
    for (const auto& [key, fix] : cases) EXPECT_EQ(fixes[key], fix) << key;
}

TEST(BuiltInListsData, InformalSpeechIsNotAlsoAMisspelling) {
    auto informal = Entries("informal.txt");
    std::set<std::string> informalSet(informal.begin(), informal.end());
    for (const auto& [key, fix] : Misspellings()) EXPECT_FALSE(informalSet.count(key)) << key;
}

}  // namespace
}  // namespace nolt_data_test
