// The pruned, prefix-sharing distance search must find exactly what a plain distance computation finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "checker/Unicode.h"
#include "checker/spelling/SuggestionIndex.h"

namespace nolt {
namespace {

// Optimal string alignment distance, computed in full.
int Osa(std::u16string_view a, std::u16string_view b) {
    // d[i][j] is the distance between the first i units of a and the first j of b. Row and column
    // zero stand for an empty prefix, which costs one edit per unit.
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours in swapped order cost one edit on top of the prefixes before them.
            // For "teh" and "the" this gives d[1][1] + 1 = 1, where substitutions alone would give
            // 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// Keeps the matches in the order the index reports them, so comparing vectors also checks that
// order.
std::vector<std::pair<int32_t, int>> Find(const SuggestionIndex& index, std::u16string_view q, int d) {
    std::vector<std::pair<int32_t, int>> found;
    index.Find(q, d, [&](int32_t i, int dist) { found.emplace_back(i, dist); });
    return found;
}

TEST(SuggestionIndex, MatchesPlainDistanceOnRandomWords) {
    // The fixed seed repeats the same sequence of engine values on every run.
    std::mt19937 rng(7);
    // A small alphabet makes near matches frequent, and the capitals exercise case folding.
    const std::u16string alphabet = u"abcdeABC";
    auto randomWord = [&](int maxLen) {
        std::uniform_int_distribution<int> len(1, maxLen), ch(0, static_cast<int>(alphabet.size()) - 1);
        std::u16string w;
        for (int n = len(rng); n > 0; --n) w.push_back(alphabet[ch(rng)]);
        return w;
    };
    std::vector<std::u16string> words;
    for (int i = 0; i < 3000; ++i) words.push_back(randomWord(9));
    // Matches are reported as positions in this list, so it must be sorted and free of duplicates
    // before the index is built and left unchanged afterwards.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    const SuggestionIndex index(words);
    for (int trial = 0; trial < 200; ++trial) {
        const std::u16string query = unicode::ToLower(randomWord(8));
        for (int d = 0; d <= 2; ++d) {
            std::vector<std::pair<int32_t, int>> expected;
            for (size_t i = 0; i < words.size(); ++i) {
                const std::u16string lower = unicode::ToLower(words[i]);
                // Saves time without changing the result: a word longer than the query by more
                // than d needs more than d insertions.
                if (lower.size() > query.size() + d) continue;
                const int dist = Osa(query, lower);
                if (dist <= d) expected.emplace_back(static_cast<int32_t>(i), dist);
            }
            ASSERT_EQ(Find(index, query, d), expected) << unicode::ToUtf8(query) << " d=" << d;
        }
    }
}

TEST(SuggestionIndex, EdgeCases) {
    const std::vector<std::u16string> words = {u"London", u"tea", u"teh", u"ten", u"the", u"their", u"thesaurus"};
    const SuggestionIndex index(words);
    EXPECT_TRUE(Find(index, u"", 2).empty());
    EXPECT_TRUE(Find(index, std::u16string(41, u'a'), 2).empty());
    // Case is folded, so "London" matches the lower-case query at distance 0.
    EXPECT_EQ(Find(index, u"london", 0), (std::vector<std::pair<int32_t, int>>{{0, 0}}));
    // "ten" by one substitution and "the" by one swap, in list order.
    EXPECT_EQ(Find(index, u"teh", 1), (std::vector<std::pair<int32_t, int>>{{1, 1}, {2, 0}, {3, 1}, {4, 1}}));
    // A word longer than the query by more than d is never reported.
    for (const auto& [i, d] : Find(index, u"the", 2)) EXPECT_NE(words[i], u"thesaurus");
}

}  // namespace
}  // namespace nolt
