// Break points from Liang's patterns: a tiny table, the directives, text walking and the real en_US patterns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/hyphenation/Hyphenator.h"

namespace {

using orv::exporting::hyphenation::Hyphenator;

// Runs words and texts through a hyphenator that inserts soft hyphens at the break points Liang's
// patterns allow. Most tests use the nine patterns of Nine, small enough to trace by hand, while
// the last fixture loads an installed en_US dictionary. Load turns lines into patterns and
// margins, FindBreakPoints gives flags per code point, HyphenateWord inserts the hyphens, and
// HyphenateText decides which words of a text are treated at all. Shown makes the invisible
// hyphens readable for comparison.
const std::string kShy = "\xC2\xAD";

// Soft hyphens shown as "-" so that expectations read like a dictionary.
std::string Shown(std::string text) {
    for (auto at = text.find(kShy); at != std::string::npos; at = text.find(kShy)) text.replace(at, kShy.size(), "-");
    return text;
}

// Digits in a pattern rate the gap between letters: the highest rating wins, odd allows a break
// and even forbids it, and a dot marks the word's edge. In "hyphenation", .hy3p opens hy-phen and
// hen5at beats n2at to open phen-ation. he2n overrules 1na before the n, and hena4 overrules 1tio
// before the t.
Hyphenator Nine() {
    return Hyphenator::Load({".hy3p", "he2n", "hena4", "hen5at", "1na", "n2at", "1tio", "2io", "o2n"});
}

TEST(Hyphenator, TinyPatternTableBreaksHyphenation) {
    const Hyphenator h = Nine();
    EXPECT_EQ(Shown(h.HyphenateWord("hyphenation")), "hy-phen-ation");
    EXPECT_EQ(Shown(h.HyphenateText("Hyphenation", false)), "Hy-phen-ation");
    EXPECT_EQ(h.HyphenateWord("hyph"), "hyph");  // shorter than 2 + 3 letters
    const auto flags = h.FindBreakPoints("hyphenation");
    // There is one flag per letter. The first and the last two can never be set, since at least 2
    // letters must stay before a break and 3 after it.
    ASSERT_EQ(flags.size(), 11u);
    EXPECT_FALSE(flags[0]);
    EXPECT_FALSE(flags[9]);
    EXPECT_FALSE(flags[10]);
}

TEST(Hyphenator, LoadingReadsPatternsAndDirectivesOnly) {
    // ISO8859-1 contains letters and digits as a pattern does, so encoding names need to be
    // recognised and skipped.
    EXPECT_FALSE(
        Hyphenator::Load({"UTF-8", "LEFTHYPHENMIN 1", "RIGHTHYPHENMIN 2", "% comment", "ISO8859-1"}).HasPatterns());
    // The second argument is the fallback. Zero, a non-number and trailing extra text all return
    // it, while repeated spaces before the number are accepted.
    EXPECT_EQ(Hyphenator::ParseDirective("LEFTHYPHENMIN 0", 2), 2);
    EXPECT_EQ(Hyphenator::ParseDirective("LEFTHYPHENMIN x", 2), 2);
    EXPECT_EQ(Hyphenator::ParseDirective("RIGHTHYPHENMIN  2", 3), 2);
    EXPECT_EQ(Hyphenator::ParseDirective("RIGHTHYPHENMIN 2 3", 3), 3);
    const Hyphenator h = Hyphenator::Load({"1na", "a1b2c", "x/y=z", "NEXTLEVEL", "LEFTHYPHENMIN 3"});
    // Length counts letters without digits, so a1b2c gives 3. NEXTLEVEL would raise the maximum to
    // 9 if it were taken for a pattern.
    EXPECT_EQ(h.MaxPatternLength(), 3u);
    EXPECT_EQ(h.LeftMin(), 3);
    EXPECT_EQ(h.RightMin(), 3);
    const Hyphenator none;
    EXPECT_EQ(none.HyphenateText("extraordinary", false), "extraordinary");
}

TEST(Hyphenator, TextWalkLeavesCompoundsNumbersAndTheKeptLastWord) {
    const Hyphenator h = Nine();
    // A word joined by a hyphen or containing digits is left whole; the plain word after them
    // shows that the walk carries on.
    EXPECT_EQ(Shown(h.HyphenateText("re-hyphenation hyphenation12 hyphenation", false)),
              "re-hyphenation hyphenation12 hy-phen-ation");
    EXPECT_EQ(Shown(h.HyphenateText("hyphenation, hyphenation.", true)), "hy-phen-ation, hyphenation.");
    // The result is a byte offset, here of the "c"; text without any letter gives -1.
    EXPECT_EQ(Hyphenator::FindLastWordStart("ab, cd!"), 4);
    EXPECT_EQ(Hyphenator::FindLastWordStart("12 !"), -1);
    // The last word starts with a two-byte letter, and the offset points at its first byte.
    EXPECT_EQ(Hyphenator::FindLastWordStart("x \xC3\xA9t\xC3\xA9"), 2);
}

TEST(Hyphenator, CaseMapsOnePerCodePointAndBreaksOnlyBetweenCodePoints) {
    // "İ" lower-cases to two code points in full mapping; the flags must stay aligned with the letters.
    const Hyphenator h = Nine();
    const std::string word = "\xC4\xB0HYPHENATION";
    // The first letter takes two bytes but counts once: 1 + 11 letters give 12 flags.
    EXPECT_EQ(h.FindBreakPoints(word).size(), 12u);
    // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
    // of "ation" is one.
    const std::string out = h.HyphenateWord(
        "hyphen\xF0\x9D\x90\x80"
        "ation");
    // Every byte sequence stays whole: removing the soft hyphens gives the input back.
    std::string plain = out;
    for (auto at = plain.find(kShy); at != std::string::npos; at = plain.find(kShy)) plain.erase(at, kShy.size());
    EXPECT_EQ(plain,
              "hyphen\xF0\x9D\x90\x80"
              "ation");
    EXPECT_EQ(Shown(h.HyphenateText("HYPHENATION", false)), "HY-PHEN-ATION");
}

class DebianPatterns : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path file = "/usr/share/hyphen/hyph_en_US.dic";
        // Skipping in SetUp also keeps the test body from running, so the empty hyphenator is
        // never compared.
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "hyphen-en-us is not installed";
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        hyphenator_ = Hyphenator::Load(lines);
    }
    Hyphenator hyphenator_;
};

TEST_F(DebianPatterns, DictionaryWordsBreakWhereTheDictionaryDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"hyphenation", "hy-phen-ation"},
        {"extraordinary", "ex-tra-or-di-nary"},
        {"manuscript", "man-u-script"},
        {"chapter", "chap-ter"},
        {"novelist", "nov-el-ist"},
        {"computer", "com-puter"},  // no break before the last three letters
        {"table", "ta-ble"},
    };
    for (const auto& [word, expected] : cases) EXPECT_EQ(Shown(hyphenator_.HyphenateWord(word)), expected) << word;
    // "an" is too short to break, and the true argument keeps the last word whole.
    EXPECT_EQ(Shown(hyphenator_.HyphenateText("an extraordinary performance", true)),
              "an ex-tra-or-di-nary performance");
}

}  // namespace
