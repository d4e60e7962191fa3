// Plain text of rich text, phrase matching and snippets, all counted in UTF-16 code units.
#include "app/search/TextMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/search/DeltaPlainText.h"
#include "app/search/PhraseScanner.h"

namespace orv::app {
namespace {

using Positions = std::vector<std::int32_t>;

Positions FindAll(const std::string& text, const std::string& query) {
    PhraseScanner scanner(query);
    return scanner.FindAll(ToUtf16(text));
}

TEST(DeltaPlainText, TextInsertsAndEmbedsInDocumentOrder) {
    struct Case {
        const char* Name;
        const char* Json;
        std::u16string Text;
    };
    const std::vector<Case> cases = {
        {"attributes leave no trace",
         R"({"ops":[{"insert":"The "},{"insert":"lamp","attributes":{"bold":true}},{"insert":"\n"}]})", u"The lamp\n"},
        {"an embed is one U+FFFC",
         R"({"ops":[{"insert":"a"},{"insert":{"image":"data:image/png;base64,AAAA"}},{"insert":"b\n"}]})",
         u"a\uFFFCb\n"},
        {"escapes and surrogate pairs", R"({"ops":[{"insert":"caf\u00e9 \ud83d\ude42 \"q\"\t\n"}]})",
         u"caf\u00e9 \U0001F642 \"q\"\t\n"},
        {"an escaped member name still counts", R"({"\u006fps":[{"ins\u0065rt":"x"}]})", u"x"},
        {"other members and elements are skipped",
         R"({"meta":{"ops":[{"insert":"no"}]},"ops":[1,"s",{"retain":3},{"insert":5},{"insert":"yes"}]})", u"yes"},
        {"a top-level array", R"([{"insert":"x"}])", u""},
        {"ops that is not an array", R"({"ops":{"insert":"x"}})", u""},
        {"text that is not JSON", "The lamp", u""},
        {"broken JSON after text", R"({"ops":[{"insert":"lost"},)", u""},
        {"invalid UTF-8 becomes one U+FFFD", "{\"ops\":[{\"insert\":\"a\xC3\"}]}", u"a\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeltaPlainText::Extract(std::string(c.Json)), c.Text) << c.Name;
    }
    EXPECT_EQ(DeltaPlainText::Extract(std::nullopt), u"");
}

TEST(DeltaPlainText, TheBufferGrowsToTheInputAndIsReused) {
    std::u16string buffer(4, u'\0');
    const std::string json = R"({"ops":[{"insert":"a long enough line\n"}]})";
    EXPECT_EQ(DeltaPlainText::Extract(json, buffer), 19u);
    EXPECT_GE(buffer.size(), json.size());
    const auto size = buffer.size();
    EXPECT_EQ(DeltaPlainText::Extract(R"({"ops":[{"insert":"x"}]})", buffer), 1u);
    EXPECT_EQ(buffer.size(), size);
}

TEST(DeltaPlainText, LongAsciiRunsAreWidenedWholeUpToEachEscapeOrAccent) {
    // Runs of every length around the sixteen bytes widened at a time, each ended by an escape, an accent or the
    // string's end.
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string run;
        std::u16string expected;
        for (std::size_t i = 0; i < length; ++i) {
            run += static_cast<char>('a' + i % 26);
            expected += static_cast<char16_t>('a' + i % 26);
        }
        const std::string json = R"({"ops":[{"insert":")" + run + R"(\n)" + run + "\xC3\xA9" + run + R"("}]})";
        EXPECT_EQ(DeltaPlainText::Extract(json), expected + u"\n" + expected + u"\u00e9" + expected) << length;
    }
}

TEST(TextMatcher, EveryPlaceOfAMatchIsFoundAsTheUnitByUnitScanFindsIt) {
    // The phrase at each offset of texts around the eight units scanned at a time, with look-alike first and second
    // letters (the long s and the dotless i upper-case to S and I) and near misses before it.
    struct Case {
        const char* Name;
        std::u16string Phrase;
        std::u16string Occurrence;
        std::u16string NearMiss;
    };
    const std::vector<Case> cases = {
        {"two ASCII letters", u"la", u"LA", u"lb"},
        {"a long s begins it", u"salt", u"\u017Falt", u"sal."},
        {"a dotless i second", u"bis", u"B\u0131S", u"bjs"},
        {"one letter", u"e", u"E", u"f"},
        {"an accent first", u"\u00E9t\u00E9", u"\u00C9T\u00C9", u"\u00E9t\u00E8"},
        {"an emoji first", u"\U0001F642!", u"\U0001F642!", u"\U0001F643!"},
    };
    for (const auto& c : cases) {
        const PreparedPhrase phrase(c.Phrase);
        for (std::size_t size = c.Occurrence.size(); size <= 35; ++size) {
            for (std::size_t at = 0; at + c.Occurrence.size() <= size; ++at) {
                std::u16string text(size, u'x');
                // The near miss fills the places before the match where it fits.
                for (std::size_t m = 0; m + c.NearMiss.size() <= at; m += c.NearMiss.size() + 1) {
                    text.replace(m, c.NearMiss.size(), c.NearMiss);
                }
                text.replace(at, c.Occurrence.size(), c.Occurrence);
                ASSERT_EQ(phrase.Find(text, 0), at) << c.Name << " size " << size << " at " << at;
                ASSERT_EQ(phrase.Find(text, at + 1), text.size()) << c.Name << " size " << size << " at " << at;
            }
        }
    }
}

TEST(TextMatcher, PhrasesAreTrimmedAndTheirQuotesStraightened) {
    EXPECT_EQ(TextMatcher::NormalizePhrase(std::string("  \u00a0the \u2018Keeper\u2019s\u201d \t")),
              u"the 'Keeper's\"");
    EXPECT_EQ(TextMatcher::NormalizePhrase(std::string(" \u3000 ")), u"");
    EXPECT_EQ(TextMatcher::NormalizePhrase(std::nullopt), u"");
}

TEST(TextMatcher, MatchesIgnoreCasePerCodePointAndNeverOverlap) {
    struct Case {
        const char* Name;
        std::string Text;
        std::string Query;
        Positions Expected;
    };
    const std::vector<Case> cases = {
        {"runs of one letter", "aaaaaaa", "aaa", {0, 3}},
        {"inside longer words", "The theatre, then THE end", "the", {0, 4, 13, 18}},
        {"accented capitals", "\u00c9t\u00e9 \u00e9T\u00c9", "\u00e9t\u00e9", {0, 4}},
        {"Greek and Cyrillic", "\u03a3\u03bf\u03c6\u03b9\u03b1 \u0434\u043e\u043c", "\u03c3\u03bf\u03a6", {0}},
        {"offsets after an emoji count two units", "\U0001F642 lamp \U0001F642 LAMP", "lamp", {3, 11}},
        {"an emoji in the phrase", "a\U0001F642b a\U0001F642B", "\U0001F642b", {1, 6}},
        {"combining marks stay their own units", "e\u0301te e\u0301TE", "e\u0301te", {0, 5}},
        {"white space must match itself", "lamp\u00a0light lamp light", "lamp light", {11}},
        {"an empty phrase matches nothing", "text", "   ", {}},
        {"a curly quote in the text matches a straight one in the query", "the Keeper\u2019s lamp", "keeper's", {4}},
        {"a curly query matches straight text", "keeper's", "Keeper\u2019s", {0}},
        {"straight quotes in the query match curly ones in the text", "\u201cx\u201d \"x\"", "\"x\"", {0, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindAll(c.Text, c.Query), c.Expected) << c.Name;
    }
    EXPECT_EQ(TextMatcher::IndexOf(u"abcABC", u"Bc"), 1);
    EXPECT_EQ(TextMatcher::IndexOf(u"abc", u""), -1);
    EXPECT_EQ(TextMatcher::IndexOf(u"ab", u"abc"), -1);
}

TEST(TextMatcher, AMappingThatChangesLengthNeverMatches) {
    // U+0130 (capital I with dot) upper-cases to itself; its lower-case form is two code points in full case
    // mapping, which a simple mapping never produces: the match must stay within equal lengths.
    EXPECT_EQ(FindAll("\u0130stanbul", "i\u0307stanbul"), Positions{});
    EXPECT_EQ(FindAll("Stra\u00dfe STRASSE", "stra\u00dfe"), Positions{0});
}

TEST(TextMatcher, SnippetsCutAtWordsAroundTheMatch) {
    const std::u16string shortText = u"A lamp burned in the window.";
    auto snippet = TextMatcher::BuildSnippet(shortText, 10, 2);
    EXPECT_EQ(snippet.Text, u"A lamp burned in the window.");
    EXPECT_EQ(snippet.MatchStart, 10);
    EXPECT_EQ(snippet.MatchLength, 2);

    // 100 characters of words, then the match, then 100 more.
    std::u16string text;
    while (text.size() < 100) text += u"word ";
    text.resize(97);
    text += u"xx ";
    const std::size_t m = text.size();
    text += u"MATCH";
    while (text.size() < m + 5 + 100) text += u" tail";
    snippet = TextMatcher::BuildSnippet(text, static_cast<std::int32_t>(m), 5);
    ASSERT_FALSE(snippet.Text.empty());
    EXPECT_EQ(snippet.Text.front(), u'\u2026');
    EXPECT_EQ(snippet.Text.back(), u'\u2026');
    EXPECT_EQ(snippet.Text.substr(static_cast<std::size_t>(snippet.MatchStart), 5), u"MATCH");
    EXPECT_LE(snippet.MatchStart, 41);
    // The snippet starts with a whole word, ends with a whole word, and not with the space before the cut word.
    EXPECT_EQ(snippet.Text.substr(1, 5), u"word ");
    EXPECT_NE(snippet.Text[snippet.Text.size() - 2], u' ');
    EXPECT_EQ(snippet.Text.substr(snippet.Text.size() - 5, 4), u"tail");

    // White space and embeds show as single spaces, so offsets stay those of the text.
    snippet = TextMatcher::BuildSnippet(u"a\n\uFFFC\tlamp", 4, 4);
    EXPECT_EQ(snippet.Text, u"a   lamp");
    EXPECT_EQ(snippet.MatchStart, 4);
}

TEST(TextMatcher, SnippetsNeverSplitASurrogatePair) {
    // An unbroken run of emoji on both sides: the limits fall inside pairs whichever way the run is aligned.
    for (int shift = 0; shift < 2; ++shift) {
        std::u16string text;
        for (int i = 0; i < 40; ++i) text += u"\U0001F642";
        text.append(static_cast<std::size_t>(shift), u'x');
        const auto m = static_cast<std::int32_t>(text.size());
        text += u"lamp";
        text.append(static_cast<std::size_t>(shift), u'y');
        for (int i = 0; i < 60; ++i) text += u"\U0001F642";
        const auto snippet = TextMatcher::BuildSnippet(text, m, 4);
        const std::u16string body = snippet.Text.substr(1, snippet.Text.size() - 2);
        ASSERT_FALSE(body.empty());
        EXPECT_FALSE(body.front() >= 0xDC00 && body.front() <= 0xDFFF) << shift;
        EXPECT_FALSE(body.back() >= 0xD800 && body.back() <= 0xDBFF) << shift;
        EXPECT_EQ(snippet.Text.substr(static_cast<std::size_t>(snippet.MatchStart), 4), u"lamp") << shift;
        const std::string utf8 = ToUtf8(snippet.Text);
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << shift;
        EXPECT_EQ(ToUtf16(utf8), snippet.Text) << shift;
    }
}

}  // namespace
}  // namespace orv::app
