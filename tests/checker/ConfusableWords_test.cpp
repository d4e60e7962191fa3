// The confusable-word rules: every family's examples on the built-in data, the clear cases, the thresholds, the
// scorer's neighbour contexts, the data reader against hostile bytes, and the lazy shared loading.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

#include "checker/Checker.h"
#include "checker/Errors.h"
#include "checker/grammar/GrammarEngine.h"
#include "checker/grammar/confusables/ConfusableData.h"
#include "checker/grammar/confusables/ConfusableScorer.h"
#include "checker/grammar/confusables/ConfusableSets.h"
#include "checker/segmentation/Tokenizer.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;
using testing::U;

const Checker& SharedChecker() {
    static const Checker checker(testing::RealLexicon(), testing::RealLists());
    return checker;
}

CheckerOptionsPtr OnlyRule(const std::string& id) {
    CheckerOptions::Values v;
    for (RuleCategory c : {RuleCategory::Spelling, RuleCategory::Mechanics, RuleCategory::ConfusableWords,
                           RuleCategory::Agreement, RuleCategory::DialoguePunctuation}) {
        v.CategoryOverrides[c] = false;
    }
    v.RuleOverrides[id] = true;
    return CheckerOptions::Create(std::move(v));
}

std::vector<Issue> IssuesOf(const std::u16string& text, const std::string& rule) {
    const auto results = SharedChecker().CheckDocument({text}, OnlyRule(rule));
    return results.empty() ? std::vector<Issue>{} : results[0]->Issues;
}

// Examples the built-in data cannot decide yet: its contexts come from under two million words of training text,
// where these neighbours are missing or too rare for the evidence to reach the family's threshold, and the word types
// come from the stand-in tagger. Each is listed with the evidence the data gives, so that a better corpus or tagger
// shows up as scores that move and a list to shorten, not as silence: the member written (the one whose evidence is
// strongest where the sentence holds several), the alternative the scores prefer, their total and the total the pair
// needs (3.5 times its threshold, rounded up). After the data is rebuilt, running this test with
// ORV_CONFUSABLE_EVIDENCE_PRINT=1 prints the rows with their new scores in place of checking them.
struct Undecided {
    const char* Example;
    const char* Written;
    const char* Best;
    int Total;
    int Needed;
};

const Undecided kBeyondTheData[] = {
    {"She went over their to look.", "their", "there", 57, 63},
    {"She was a woman who's husband had left.", "who's", "whose", 18, 42},
    {"I don't want to loose you.", "loose", "lose", 47, 74},
    {"One button had come lose.", "lose", "loose", 13, 35},
    {"It did not effect her at all.", "effect", "affect", 14, 35},
    {"She could not except his offer.", "except", "accept", 15, 56},
    {"Everyone came accept for Tom.", "accept", "except", 29, 42},
    {"He turned of the light.", "of", "off", 4, 49},
    {"He lead her into the room.", "lead", "led", 23, 49},
    {"This would led to trouble.", "led", "lead", 10, 42},
    {"She could hardly breath.", "breath", "breathe", -19, 35},
    {"She took a peak through the curtains.", "peak", "pique", -42, 35},
    {"He wondered through the streets for hours.", "wondered", "wandered", -11, 35},
    {"She ordered desert.", "desert", "dessert", -4, 35},
    {"She was afraid it would brake.", "brake", "break", 47, 56},
    {"The breaks failed on the hill.", "breaks", "brakes", 1, 35},
    {"Their principle concern was money.", "principle", "principal", 22, 35},
    {"She paid him a complement.", "complement", "compliment", 9, 35},
    {"Come over hear and look at this.", "hear", "here", 48, 67},
    {"She could not bare to watch.", "bare", "bear", 34, 70},
    {"There was know one in the house.", "know", "no", 73, 77},
    {"They lived in piece for years.", "piece", "peace", 20, 67},
    {"The king sat on his thrown and said nothing.", "thrown", "throne", 19, 42},
    {"It was a waist of time.", "waist", "waste", 39, 42},
    {"You were write about him.", "write", "right", 24, 56},
    {"There was not a sole in sight.", "sole", "soul", 31, 56},
    {"The fox had a bushy tale.", "tale", "tail", 21, 42},
    {"He tried to steel a horse.", "steel", "steal", 27, 42},
    {"The wound would not heel.", "heel", "heal", -10, 42},
    // Accepted examples the data flags: "peek at" and "piqued her" lean on the verb use of the other member, "they
    // wander" on a pronoun before "wonder", and "pored over" is missing from the training text.
    {"She took a peek at the peak, and it piqued her interest.", "peek", "peak", 42, 35},
    {"I wonder where they wander at night.", "wander", "wonder", 48, 35},
    {"He poured a drink and pored over the map.", "pored", "poured", 69, 42},
};

const Undecided* Listed(const std::string& example) {
    for (const Undecided& u : kBeyondTheData) {
        if (example == u.Example) return &u;
    }
    return nullptr;
}

std::vector<Sentence> SentencesOf(const GrammarEngine& engine, const std::u16string& text, std::vector<Token>& tokens) {
    tokens = Tokenizer::Tokenize(text);
    return engine.Sentences(text, tokens, nullptr, nullptr);
}

struct Evidence {
    std::string Pair;  // written>best
    int Total = 0;
    int Needed = 0;
};

// The evidence of the member in the example that comes closest to its pair's need, or passes it furthest.
Evidence EvidenceIn(const std::string& example) {
    static const auto engine = GrammarEngine::CreateDefault(testing::RealLexicon());
    static const auto data = ConfusableData::LoadEmbedded(*testing::RealLexicon());
    const std::u16string text = U(example.c_str());
    std::vector<Token> tokens;
    Evidence found;
    for (const Sentence& sentence : SentencesOf(*engine, text, tokens)) {
        for (int i = 0; i < sentence.Count(); ++i) {
            ConfusableEvidence e;
            if (!ConfusableScorer::TryScore(sentence, i, *data, e)) continue;
            const auto& words = data->Groups()[e.Group].Words;
            const int needed = (7 * ConfusableSets::Threshold(words[e.Written], words[e.Best]) + 1) / 2;
            if (!found.Pair.empty() && e.Total() - needed <= found.Total - found.Needed) continue;
            found = {S(words[e.Written]) + ">" + S(words[e.Best]), e.Total(), needed};
        }
    }
    return found;
}

TEST(ConfusableWords, EveryFamilyFlagsItsFlaggedExamplesAndAcceptsItsAcceptedOnes) {
    size_t decided = 0;
    size_t listed = 0;
    const bool print = std::getenv("ORV_CONFUSABLE_EVIDENCE_PRINT") != nullptr;
    for (const ConfusableFamily& family : ConfusableSets::All()) {
        for (const auto& [examples, flag] : {std::pair(&family.Flagged, true), std::pair(&family.Accepted, false)}) {
            for (const std::string& example : *examples) {
                const auto issues = IssuesOf(U(example.c_str()), family.RuleId);
                const bool right = issues.size() == (flag ? 1u : 0u);
                if (const Undecided* undecided = Listed(example)) {
                    ++listed;
                    // A listed example that comes out right means the data got better: shorten the list.
                    EXPECT_FALSE(right) << family.RuleId << " now decides right: " << example;
                    const Evidence now = EvidenceIn(example);
                    if (print) {
                        const auto cut = now.Pair.find('>');
                        std::printf("    {\"%s\", \"%s\", \"%s\", %d, %d},\n", example.c_str(),
                                    now.Pair.substr(0, cut).c_str(), now.Pair.substr(cut + 1).c_str(), now.Total,
                                    now.Needed);
                        continue;
                    }
                    EXPECT_EQ(now.Pair, std::string(undecided->Written) + ">" + undecided->Best) << example;
                    EXPECT_EQ(now.Total, undecided->Total) << example;
                    EXPECT_EQ(now.Needed, undecided->Needed) << example;
                    continue;
                }
                ++decided;
                EXPECT_TRUE(right) << family.RuleId << (flag ? " should flag: " : " should accept: ") << example
                                   << (issues.empty() ? "" : " gave " + issues[0].ToString());
                if (!flag || issues.size() != 1u) continue;
                EXPECT_EQ(issues[0].Rule->Id, family.RuleId);
                EXPECT_EQ(S(issues[0].Explanation), family.Explanation);
                EXPECT_EQ(issues[0].Suggestions.size(), 1u) << example;
            }
        }
    }
    EXPECT_EQ(listed, std::size(kBeyondTheData));
    EXPECT_EQ(decided + listed, 120u);
}

TEST(ConfusableWords, RulesFollowTheOtherGrammarRulesInFamilyOrder) {
    const auto engine = GrammarEngine::CreateDefault(testing::RealLexicon());
    const auto& rules = engine->Rules();
    const auto& families = ConfusableSets::All();
    ASSERT_EQ(families.size(), 44u);
    ASSERT_GE(rules.size(), families.size());
    const size_t first = rules.size() - families.size();
    for (size_t k = 0; k < families.size(); ++k) {
        const RuleInfo& info = rules[first + k]->Info();
        EXPECT_EQ(info.Id, families[k].RuleId);
        EXPECT_EQ(info.Category, RuleCategory::ConfusableWords);
        EXPECT_TRUE(info.DefaultEnabled);
        EXPECT_FALSE(info.Formal);
        EXPECT_EQ(info.Description, "Flags one of these words where the words around it show that another was meant. " +
                                        families[k].Explanation);
    }
    EXPECT_EQ(families[0].RuleId, "confusable.their-there");
    EXPECT_EQ(families[43].RuleId, "confusable.rein-reign");
    EXPECT_EQ(rules[first - 1]->Info().Id, "dialogue.comma-outside-quote");
}

TEST(ConfusableWords, BuiltInDataHoldsTheFamilyGroupsInTableOrder) {
    const auto data = ConfusableData::LoadEmbedded(*testing::RealLexicon());
    std::vector<std::vector<std::u16string>> expected;
    for (const ConfusableFamily& family : ConfusableSets::All()) {
        expected.insert(expected.end(), family.Groups.begin(), family.Groups.end());
    }
    ASSERT_EQ(data->Groups().size(), expected.size());
    EXPECT_EQ(expected.size(), 72u);
    for (size_t g = 0; g < expected.size(); ++g) EXPECT_EQ(data->Groups()[g].Words, expected[g]) << g;
}

TEST(ConfusableWords, ClearCasesAndWriting) {
    struct Case {
        const char* text;
        const char* rule;
        const char* flagged;
        const char* suggestion;
    };
    const Case cases[] = {
        // The going-to case whatever the scores, with the first word's capital copied.
        {"Their going to be late.", "confusable.their-there", "Their", "They're"},
        {"I think there going to be late.", "confusable.their-there", "there", "they're"},
        // "out off" is a slip for "out of" whatever the scores.
        {"she ran out off the room", "confusable.of-off", "off", "of"},
        {"It was a peace of cake.", "confusable.piece-peace", "peace", "piece"},
        // All capitals are checked and answered in capitals.
        {"THEIR GOING TO BE LATE.", "confusable.their-there", "THEIR", "THEY'RE"},
        // A paragraph that writes typographic apostrophes gets one in the suggestion.
        {"Their going to be late, and it\u2019s cold.", "confusable.their-there", "Their", "They\u2019re"},
    };
    for (const Case& c : cases) {
        const auto issues = IssuesOf(U(c.text), c.rule);
        ASSERT_EQ(issues.size(), 1u) << c.text;
        EXPECT_EQ(S(issues[0].Text), c.flagged) << c.text;
        ASSERT_EQ(issues[0].Suggestions.size(), 1u) << c.text;
        EXPECT_EQ(S(issues[0].Suggestions[0].Text), c.suggestion) << c.text;
        EXPECT_EQ(S(issues[0].Message), std::string("\u201C") + c.flagged + "\u201D looks like it should be \u201C" +
                                            c.suggestion + "\u201D.")
            << c.text;
    }
    const Case leftAlone[] = {
        // A capital in mid-sentence reads as a name; a capitalized first word before another capital as a title.
        {"They met Their Going to be sure.", "confusable.their-there", "", ""},
        {"Their Going To Be Late.", "confusable.their-there", "", ""},
        // After a preposition "going to" is no contraction's place.
        {"He talked about their going to town.", "confusable.their-there", "", ""},
    };
    for (const Case& c : leftAlone) {
        const auto issues = IssuesOf(U(c.text), c.rule);
        EXPECT_TRUE(issues.empty()) << c.text << " gave " << (issues.empty() ? "" : issues[0].ToString());
    }
}

// A form the training text shows rarely or never before "of" takes its row from its kin ("despair of"), not from the
// verb class alone, whose lean toward "of" is too weak to outweigh a "to" after it.
TEST(ConfusableWords, RareFormsBeforeOfLeanOnTheirKin) {
    const Lexicon& lexicon = *testing::RealLexicon();
    const auto data = ConfusableData::LoadEmbedded(lexicon);
    int group = -1, of = -1, off = -1;
    ASSERT_TRUE(data->TryFind(u"of", group, of));
    ASSERT_TRUE(data->TryFind(u"off", group, off));
    const int verb = static_cast<int>(WordType::Verb);
    std::array<int, 2> byClass{};
    ASSERT_FALSE(data->Beside(group, true, -1, verb, byClass));
    struct Case {
        const char* text;
        const char16_t* form;
    };
    const Case cases[] = {
        {"It is a place she approves of to this day.", u"approves"},
        {"It is the one thing he despairs of to this day.", u"despairs"},
        {"It was a meal nobody had partaken of to the end.", u"partaken"},
        {"Mara had long dreamt of; the mountains were far.", u"dreamt"},
    };
    for (const Case& c : cases) {
        const auto issues = IssuesOf(U(c.text), "confusable.of-off");
        EXPECT_TRUE(issues.empty()) << c.text << " gave " << (issues.empty() ? "" : issues[0].ToString());
        std::array<int, 2> scores{};
        EXPECT_TRUE(data->Beside(group, true, lexicon.IdOf(c.form), verb, scores)) << c.text;
        EXPECT_GT(scores[of] - scores[off], byClass[of] - byClass[off]) << c.text;
    }
}

TEST(ConfusableWords, ThresholdsNeedThreeAndAHalfTimesThePairsValue) {
    struct Case {
        const char* written;
        const char* suggested;
        int total;
        bool strong;
    };
    const Case cases[] = {
        {"too", "to", 83, false},        {"too", "to", 84, true},         {"loosing", "losing", 38, false},
        {"loosing", "losing", 39, true}, {"there", "they're", 41, false}, {"there", "they're", 42, true},
        {"there", "their", 62, false},   {"there", "their", 63, true},    {"hole", "whole", 41, false},
        {"hole", "whole", 42, true},     {"advise", "advice", 34, false}, {"advise", "advice", 35, true},
    };
    for (const Case& c : cases) {
        ConfusableEvidence e;
        e.LeftGain = c.total;
        EXPECT_EQ(ConfusableSets::IsStrongEnough(U(c.written), U(c.suggested), e), c.strong)
            << c.written << " -> " << c.suggested << " at " << c.total;
    }
    EXPECT_EQ(ConfusableSets::FamilyOf(u"hole"), 32);
    EXPECT_EQ(ConfusableSets::FamilyOf(u"Hole"), -1);
    EXPECT_EQ(ConfusableSets::Tokens()[0], u",");
    EXPECT_EQ(ConfusableSets::Tokens()[18], u"'m");
}

// Bytes of a confusable file over a lexicon, with one group of the given members and, on each side, the given rows.
struct DataWriter {
    std::vector<uint8_t> out;

    void Int32(int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void Varint(uint32_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    void Header(const Lexicon& lexicon, int groups) {
        out = {'F', 'C', 'C', 'W', 1};
        Int32(static_cast<int32_t>(lexicon.Count()));
        Int32(static_cast<int32_t>(lexicon.Hash()));
        out.push_back(static_cast<uint8_t>(groups));
    }
    // Fallback bytes: the first member scores 100 and the others 101 in every column but one: the sentence start,
    // where every member has 0.
    void Group(const std::vector<std::string>& words, const std::vector<int32_t>& leftIds,
               const std::vector<uint8_t>& leftRows, const std::vector<int32_t>& rightIds,
               const std::vector<uint8_t>& rightRows) {
        out.push_back(static_cast<uint8_t>(words.size()));
        for (const std::string& w : words) {
            out.push_back(static_cast<uint8_t>(w.size()));
            out.insert(out.end(), w.begin(), w.end());
            out.push_back(200);
        }
        for (int side = 0; side < 2; ++side) {
            for (size_t j = 0; j < words.size(); ++j) {
                for (int c = 0; c < kConfusableClasses; ++c) {
                    out.push_back(c == kSentenceStartClass ? 0 : j == 0 ? 100 : 101);
                }
            }
        }
        for (const auto& [ids, rows] : {std::pair(leftIds, leftRows), std::pair(rightIds, rightRows)}) {
            Int32(static_cast<int32_t>(ids.size()));
            int32_t previous = 0;
            for (int32_t id : ids) {
                Varint(static_cast<uint32_t>(id - previous));
                previous = id;
            }
            out.insert(out.end(), rows.begin(), rows.end());
        }
    }
};

// "to" and "too" over the real lexicon; left rows after "much" and "," (0 in a row reads as the floor), right rows
// before "late" and ".".
std::vector<uint8_t> ToTooData(const Lexicon& lexicon) {
    const int32_t n = static_cast<int32_t>(lexicon.Count());
    std::vector<int32_t> left = {lexicon.IdOf(u"much"), n + 0};
    std::sort(left.begin(), left.end());
    DataWriter w;
    w.Header(lexicon, 2);
    w.Group({"to", "too"}, left, {90, 150, 0, 160}, {lexicon.IdOf(u"late"), n + 1}, {50, 170, 60, 180});
    w.Group({"their", "there", "they're"}, {}, {}, {}, {});
    return w.out;
}

TEST(ConfusableWords, ReaderReadsTablesAndFallbacks) {
    const Lexicon& lexicon = *testing::RealLexicon();
    const ConfusableData data(lexicon, ToTooData(lexicon));
    ASSERT_EQ(data.Groups().size(), 2u);
    int g = -1, m = -1;
    ASSERT_TRUE(data.TryFind(u"too", g, m));
    EXPECT_EQ(g, 0);
    EXPECT_EQ(m, 1);
    EXPECT_FALSE(data.TryFind(u"Too", g, m));
    EXPECT_EQ(data.TokenId(u"'m"), static_cast<int32_t>(lexicon.Count()) + 18);
    std::array<int, 2> s{};
    EXPECT_TRUE(data.Beside(0, true, lexicon.IdOf(u"much"), 1, s));
    EXPECT_EQ(s[0], 90);
    EXPECT_EQ(s[1], 150);
    EXPECT_TRUE(data.Beside(0, true, data.TokenId(u","), 1, s));
    EXPECT_EQ(s[0], ConfusableData::kFloor);  // a stored 0
    EXPECT_FALSE(data.Beside(0, true, lexicon.IdOf(u"house"), 3, s));
    EXPECT_EQ(s[0], 100);
    EXPECT_EQ(s[1], 101);
    EXPECT_FALSE(data.Beside(0, true, -1, kSentenceStartClass, s));
    EXPECT_EQ(s[0], ConfusableData::kFloor);
}

TEST(ConfusableWords, ReaderRefusesHostileBytes) {
    const Lexicon& lexicon = *testing::RealLexicon();
    const std::vector<uint8_t> good = ToTooData(lexicon);
    const auto message = [&](std::vector<uint8_t> bytes) -> std::string {
        try {
            ConfusableData data(lexicon, bytes);
        } catch (const InvalidDataError& e) {
            return e.what();
        } catch (const DataRangeError& e) {
            return std::string("range: ") + e.what();
        }
        return "read";
    };
    EXPECT_EQ(message(good), "read");

    // Cut anywhere, the file is refused with one of the reader's own errors.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_NE(message(std::vector<uint8_t>(good.begin(), good.begin() + cut)), "read") << cut;
    }
    EXPECT_EQ(message({'F', 'C', 'L', 'X', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "Not a confusable-word file.");
    auto version = good;
    version[4] = 7;
    EXPECT_EQ(message(version), "Confusable-word format 7 is not supported; this library reads format 1.");
    auto hash = good;
    hash[9] ^= 1;
    EXPECT_EQ(message(hash),
              "The confusable-word data was built for a different word list. Rebuild it after rebuilding the lexicon.");

    const int32_t n = static_cast<int32_t>(lexicon.Count());
    struct Case {
        const char* name;
        std::vector<int32_t> leftIds;
        std::vector<uint8_t> leftRows;
        const char* expected;
    };
    const Case cases[] = {
        {"id past the special tokens", {n + 19}, {1, 2}, "A confusable-word table holds a context id out of range."},
        {"ids not ascending", {5, 5}, {1, 2, 3, 4}, "The context ids of a confusable-word table do not ascend."},
    };
    for (const Case& c : cases) {
        DataWriter w;
        w.Header(lexicon, 1);
        w.Group({"to", "too"}, c.leftIds, c.leftRows, {}, {});
        EXPECT_EQ(message(w.out), c.expected) << c.name;
    }

    DataWriter lonely;
    lonely.Header(lexicon, 1);
    lonely.Group({"to"}, {}, {}, {}, {});
    EXPECT_EQ(message(lonely.out), "A confusable-word group has fewer than two members.");

    // A row count far beyond the bytes left is refused before anything is allocated for it.
    DataWriter huge;
    huge.Header(lexicon, 1);
    huge.Group({"to", "too"}, {}, {}, {}, {});
    const size_t leftCount = huge.out.size() - 8;
    for (int k = 0; k < 4; ++k) huge.out[leftCount + k] = k == 3 ? 0x7F : 0xFF;
    EXPECT_EQ(message(huge.out), "range: A confusable-word table declares 2147483647 rows, more than the data holds.");
    huge.out[leftCount + 3] = 0xFF;
    EXPECT_EQ(message(huge.out), "A confusable-word table has a negative row count.");

    // A context id that never ends is refused rather than read past 32 bits.
    DataWriter overlong;
    overlong.Header(lexicon, 1);
    overlong.Group({"to", "too"}, {}, {}, {}, {});
    overlong.out.resize(overlong.out.size() - 8);
    overlong.Int32(1);
    for (int k = 0; k < 6; ++k) overlong.out.push_back(0xFF);
    overlong.out.push_back(0);
    overlong.out.push_back(0);
    overlong.Int32(0);
    EXPECT_NE(message(overlong.out), "read");
}

TEST(ConfusableWords, NeighboursReduceToContextIdsAndClasses) {
    const Lexicon& lexicon = *testing::RealLexicon();
    const auto engine = GrammarEngine::CreateDefault(testing::RealLexicon());
    const ConfusableData data(lexicon, ToTooData(lexicon));
    const int32_t n = static_cast<int32_t>(lexicon.Count());
    constexpr int kAny = -2;
    struct Case {
        const char16_t* text;
        int token;  // the neighbour's index in the first sentence
        bool left;  // whether it stands left of the confusable word
        int32_t id;
        int cls;
    };
    const Case cases[] = {
        {u"Too late.", -1, true, -1, kSentenceStartClass},
        {u"He went too.", 4, false, -1, kSentenceEndClass},
        {u"He won't go.", 1, false, lexicon.IdOf(u"will"), kAny},
        {u"He can't go.", 1, false, lexicon.IdOf(u"can"), kAny},
        {u"They don't go.", 1, true, lexicon.IdOf(u"not"), kAny},
        {u"He's here.", 0, false, lexicon.IdOf(u"he"), kAny},
        {u"He's here.", 0, true, n + 13, kAny},
        {u"He went\u2014too.", 2, true, n + 7, static_cast<int>(WordType::Punctuation)},
        {u"He went.", 2, true, n + 1, kAny},
        {u"He went\u2026 too.", 2, true, n + 10, kAny},
        {u"He went - too.", 2, true, n + 6, kAny},
        {u"He went -- too.", 2, true, n + 7, kAny},
        {u"\u201CToo\u201D", 0, true, n + 8, kAny},
        {u"He had 12 too.", 2, true, -1, static_cast<int>(WordType::Number)},
    };
    for (const Case& c : cases) {
        std::vector<Token> tokens;
        const std::u16string text = c.text;
        const auto sentences = SentencesOf(*engine, text, tokens);
        ASSERT_FALSE(sentences.empty()) << S(text);
        int32_t id = 0;
        int cls = 0;
        ConfusableScorer::Neighbour(sentences[0], c.token, c.left, data, id, cls);
        EXPECT_EQ(id, c.id) << S(text) << " token " << c.token;
        if (c.cls != kAny) {
            EXPECT_EQ(cls, c.cls) << S(text) << " token " << c.token;
        }
    }
}

TEST(ConfusableWords, ScorerWeighsBothSidesAgainstThePriorAndKeepsTheFirstOfEqualAlternatives) {
    const Lexicon& lexicon = *testing::RealLexicon();
    const auto engine = GrammarEngine::CreateDefault(testing::RealLexicon());
    const ConfusableData data(lexicon, ToTooData(lexicon));
    std::vector<Token> tokens;
    const std::u16string text = u"It was much to late.";
    auto sentences = SentencesOf(*engine, text, tokens);
    ASSERT_EQ(sentences.size(), 1u);
    ConfusableEvidence e;
    ASSERT_TRUE(ConfusableScorer::TryScore(sentences[0], 3, data, e));
    EXPECT_EQ(e.Written, 0);
    EXPECT_EQ(e.Best, 1);
    EXPECT_EQ(e.LeftGain, 60);
    EXPECT_EQ(e.RightGain, 120);
    EXPECT_EQ(e.PriorGain, 0);
    EXPECT_TRUE(e.LeftSeen);
    EXPECT_TRUE(e.RightSeen);
    EXPECT_EQ(e.Total(), 180);
    EXPECT_FALSE(ConfusableScorer::TryScore(sentences[0], 0, data, e));

    // "their" of a three-member group where both others score alike: the one listed first wins.
    const std::u16string three = u"Their house.";
    sentences = SentencesOf(*engine, three, tokens);
    ASSERT_TRUE(ConfusableScorer::TryScore(sentences[0], 0, data, e));
    EXPECT_FALSE(e.LeftSeen);
    EXPECT_EQ(e.Written, 0);
    EXPECT_EQ(e.Best, 1);
    EXPECT_EQ(ConfusableScorer::EarlierSupport(sentences[0], 0, e.Group, 0, 1, data, 6), INT_MIN);
}

TEST(ConfusableWords, LoadingHappensOnceAndAFailureIsKept) {
    std::atomic<int> loads = 0;
    const LazyConfusableData failing([&]() -> ConfusableDataPtr {
        ++loads;
        throw InvalidDataError("Not a confusable-word file.");
    });
    for (int k = 0; k < 3; ++k) EXPECT_THROW(failing.Get(), InvalidDataError);
    EXPECT_EQ(loads.load(), 1);

    loads = 0;
    const LexiconPtr lexicon = testing::RealLexicon();
    const LazyConfusableData shared([&] {
        ++loads;
        return std::make_shared<const ConfusableData>(*lexicon, ToTooData(*lexicon));
    });
    std::vector<std::thread> threads;
    std::vector<const ConfusableData*> seen(6);
    for (size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&, t] { seen[t] = &shared.Get(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(loads.load(), 1);
    for (const ConfusableData* d : seen) EXPECT_EQ(d, seen[0]);
}

}  // namespace
}  // namespace nolt
