// Tokenizer: words with apostrophes and hyphens, numbers, initials, URLs, e-mail addresses, punctuation runs.
#include <gtest/gtest.h>

#include "checker/segmentation/Tokenizer.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;
using testing::U;

// Each token as kind:text, with flag letters L, T, H, S appended after a slash when set.
std::string Describe(const std::u16string& text, const std::vector<TextSpan>* skip = nullptr) {
    std::string out;
    for (const Token& t : Tokenizer::Tokenize(text, skip)) {
        if (!out.empty()) out += " ";
        out +=
            std::string(ToString(t.Kind)).substr(0, 4) + ":" + S(std::u16string_view(text).substr(t.Start, t.Length));
        std::string flags;
        if (HasFlag(t.Flags, TokenFlags::LeadingApostrophe)) flags += "L";
        if (HasFlag(t.Flags, TokenFlags::TrailingApostrophe)) flags += "T";
        if (HasFlag(t.Flags, TokenFlags::Hyphenated)) flags += "H";
        if (HasFlag(t.Flags, TokenFlags::Skipped)) flags += "S";
        if (!flags.empty()) out += "/" + flags;
    }
    return out;
}

TEST(Tokenizer, Table) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"leading elision", "'em", "Punc:' Word:em/L"},
        {"rock n roll", "rock 'n' roll", "Word:rock Punc:' Word:n/LT Punc:' Word:roll"},
        {"trailing elision", "goin'", "Word:goin/T Punc:'"},
        {"contraction is one word", "don't", "Word:don't"},
        {"curly contraction", "don\u2019t stop", "Word:don\u2019t Word:stop"},
        {"hyphenated", "well-known", "Word:well-known/H"},
        {"double dash splits", "word--another", "Word:word Punc:-- Word:another"},
        {"mixed dash and dot", "a-.", "Word:a Punc:- Punc:."},
        {"ellipsis run", "Wait...", "Word:Wait Punc:..."},
        {"numbers", "3,000 and 3.14 and 3rd and B2B",
         "Numb:3,000 Word:and Numb:3.14 Word:and Numb:3rd Word:and Numb:B2B"},
        {"initials of U.S.", "U.S.", "Init:U Punc:. Init:S Punc:."},
        {"A alone ends a sentence", "I got an A.", "Word:I Word:got Word:an Word:A Punc:."},
        {"A before another initial", "A. B. Smith", "Init:A Punc:. Init:B Punc:. Word:Smith"},
        {"J. Smith", "J. Smith", "Init:J Punc:. Word:Smith"},
        {"url with full stop", "See https://example.com/a.", "Word:See Url:https://example.com/a Punc:."},
        {"url in brackets", "(www.example.com)", "Punc:( Url:www.example.com Punc:)"},
        {"url after a letter is a word", "xhttp://a.b", "Word:xhttp Punc:: Punc:/ Punc:/ Word:a Punc:. Word:b"},
        {"email", "mail me@example.org.", "Word:mail Emai:me@example.org Punc:."},
        {"no dot, no email", "me@example", "Word:me Punc:@ Word:example"},
        {"accented letters", "Bogot\u00e1 D\u00fcsseldorf", "Word:Bogot\u00e1 Word:D\u00fcsseldorf"},
        {"combining mark joins its letter", "cafe\u0301", "Word:cafe\u0301"},
        {"lone combining mark", "\u0301x", "Punc:\u0301 Word:x"},
        {"astral letter", "\xF0\x90\x90\x80x", "Word:\xF0\x90\x90\x80x"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(U(c.text)), c.expected) << c.name;
}

TEST(Tokenizer, SkipRangesFlagTokensButKeepTheirKind) {
    const std::vector<TextSpan> skip = {{4, 3}};
    EXPECT_EQ(Describe(u"the teh end", &skip), "Word:the Word:teh/S Word:end");
}

TEST(Tokenizer, UnpairedSurrogateIsOnePunctuationToken) {
    const std::u16string text = {u'a', 0xD800, u'b'};
    const auto tokens = Tokenizer::Tokenize(text);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].Kind, TokenKind::Punctuation);
    EXPECT_EQ(tokens[1].Length, 1);
}

TEST(Tokenizer, SceneBreaks) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"", true},
                          {"* * *", true},
                          {"~", true},
                          {"#", true},
                          {"Chapter 1", false},
                          {"1", false},
                          {"\xF0\x90\x90\x80", false}};
    for (const Case& c : cases) EXPECT_EQ(Tokenizer::IsSceneBreak(U(c.text)), c.expected) << c.text;
}

TEST(Tokenizer, TokenTextForm) {
    const Token t{3, 2, TokenKind::Word, TokenFlags::LeadingApostrophe | TokenFlags::Hyphenated};
    EXPECT_EQ(t.ToString(),
              "Token { Start = 3, Length = 2, Kind = Word, Flags = LeadingApostrophe, Hyphenated, End = 5, "
              "Span = TextSpan { Start = 3, Length = 2, End = 5 } }");
}

}  // namespace
}  // namespace nolt
