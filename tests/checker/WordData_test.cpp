// Reading wordinfo.bin: a small file written here is read back, and every kind of broken file is refused.
#include <gtest/gtest.h>

#include <cstring>

#include "checker/Errors.h"
#include "checker/RuleCatalog.h"
#include "checker/Unicode.h"
#include "checker/grammar/GrammarEngine.h"
#include "checker/grammar/WordData.h"
#include "checker/segmentation/Tokenizer.h"
#include "support/WordInfoFile.h"

namespace nolt {
namespace {

using testing::SmallLexicon;
using testing::WordInfoFile;

TEST(WordData, ReadsEverySection) {
    const auto lexicon = SmallLexicon();
    const WordData data(lexicon, WordInfoFile{}.Bytes());
    EXPECT_EQ(data.TypeCost(WordType::Adverb), 3);
    EXPECT_EQ(data.Transition(WordData::kStartState, WordData::kEndColumn), 12 * 14 + 13);
    uint8_t costs[12] = {};
    EXPECT_FALSE(data.TryGetTypeCosts(0, costs));
    ASSERT_TRUE(data.TryGetTypeCosts(2, costs));
    EXPECT_EQ(costs[0], 1);
    EXPECT_EQ(costs[1], 2);
    EXPECT_EQ(costs[10], 3);
    EXPECT_EQ(costs[11], 15);
    // The base of past and third-person forms carries VerbBase.
    EXPECT_TRUE(SharesForm(data.Forms(2), WordForms::VerbBase));
    EXPECT_TRUE(SharesForm(data.Forms(3), WordForms::VerbPast));
    EXPECT_TRUE(SharesForm(data.Forms(3), WordForms::VerbPastParticiple));
    EXPECT_TRUE(SharesForm(data.Forms(4), WordForms::VerbThirdPerson));
    ASSERT_EQ(data.BasesOf(3).size(), 1u);
    EXPECT_EQ(data.BasesOf(3)[0].first, 2);
    EXPECT_TRUE(data.BasesOf(0).empty());
    EXPECT_EQ(data.StartSoundOf(1), StartSound::Vowel);
    EXPECT_EQ(data.StartSoundOf(0), StartSound::Either);
    EXPECT_EQ(data.StartSoundOf(2), StartSound::AsSpelled);
    EXPECT_EQ(data.CountabilityOf(5), Countability::Measured);
    EXPECT_EQ(data.CountabilityOf(4), Countability::Counted);
    ASSERT_NE(data.FunctionRowOf(u"the"), nullptr);
    EXPECT_EQ((*data.FunctionRowOf(u"the"))[12], 12);
    EXPECT_EQ(data.FunctionRowOf(u"The"), nullptr);
}

TEST(WordData, TheLastStartSoundListWins) {
    WordInfoFile file;
    file.lists[5] = {1};
    const WordData data(SmallLexicon(), file.Bytes());
    EXPECT_EQ(data.StartSoundOf(1), StartSound::Unknown);
}

TEST(WordData, RefusesBrokenFiles) {
    const auto lexicon = SmallLexicon();
    struct Case {
        const char* name;
        WordInfoFile file;
        const char* message;  // empty: any DataRangeError
    };
    std::vector<Case> cases;
    const auto add = [&](const char* name, auto change, const char* message) {
        WordInfoFile f;
        change(f);
        cases.push_back({name, f, message});
    };
    add(
        "other version", [](WordInfoFile& f) { f.version = 2; },
        "Word info format 2 is not supported; this library reads format 1.");
    add(
        "hash one bit off", [](WordInfoFile& f) { f.hash ^= 1; },
        "The word info data was built for a different word list. Rebuild it after rebuilding the lexicon.");
    add(
        "one word more", [](WordInfoFile& f) { f.count = 7; },
        "The word info data was built for a different word list. Rebuild it after rebuilding the lexicon.");
    add(
        "vector index past the vectors", [](WordInfoFile& f) { f.index[1] = 2; }, "");
    add(
        "inflection past the word list",
        [](WordInfoFile& f) {
            f.inflections[1] = {9, 0, 2};
        },
        "");
    add(
        "base before the first word",
        [](WordInfoFile& f) {
            f.inflections[0] = {3, 9, 4};
        },
        "");
    add(
        "start sound id past the word list", [](WordInfoFile& f) { f.lists[1] = {6}; }, "");
    add(
        "six-byte varint", [](WordInfoFile& f) { f.inflections[0] = {0x83, 0x80, 0x80, 0x80, 0x80, 0x00, 1, 4}; },
        "A number in the inflection entries is longer than five bytes.");
    add(
        "varint past 32 bits", [](WordInfoFile& f) { f.inflections[0] = {0x83, 0x80, 0x80, 0x80, 0x70, 1, 4}; },
        "A number in the inflection entries does not fit in 32 bits.");
    add(
        "bytes after the last list", [](WordInfoFile& f) { f.extra = {0}; },
        "The word info has 1 bytes after its last list.");
    for (const Case& c : cases) {
        try {
            WordData data(lexicon, c.file.Bytes());
            ADD_FAILURE() << c.name << " was read";
        } catch (const DataRangeError& e) {
            EXPECT_STREQ(c.message, "") << c.name << ": " << e.what();
        } catch (const InvalidDataError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(WordData, HugeCountsAreRefusedBeforeAllocating) {
    auto bytes = WordInfoFile{}.Bytes();
    // The vector count sits after the 13-byte header, 12 type costs and 196 transitions.
    const size_t at = 13 + 24 + 392;
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data() + at, &huge, 4);
    EXPECT_THROW(WordData(SmallLexicon(), bytes), DataRangeError);
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        const std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_ANY_THROW(WordData(SmallLexicon(), truncated)) << cut;
    }
    EXPECT_THROW(WordData(SmallLexicon(), std::vector<uint8_t>{'F', 'C', 'W', 'X'}), InvalidDataError);
}

// With word data the rules read start sounds and participles from it: "hour" is listed as starting with a vowel
// sound, "herb" as said both ways, and "walked" is a past participle.
TEST(WordData, RulesReadStartSoundsAndFormsFromIt) {
    const auto lexicon = SmallLexicon();
    const GrammarEngine engine(lexicon, std::make_shared<const WordData>(lexicon, WordInfoFile{}.Bytes()),
                               FunctionWords::LoadEmbedded(), WordTables::LoadEmbedded());
    // The confusable-word data is built for the built-in word list, not this small one, so those rules stay off.
    std::vector<bool> enabled;
    for (const auto& rule : engine.Rules()) enabled.push_back(rule->Info().Category != RuleCategory::ConfusableWords);
    const auto check = [&](std::u16string_view text) {
        const auto tokens = Tokenizer::Tokenize(text);
        std::vector<Issue> issues;
        engine.Check(text, tokens, nullptr, nullptr, enabled, DialogueStrictness::Lenient, QuoteStyle::Double, issues,
                     false);
        std::string out;
        for (const Issue& i : issues) out += i.ToString() + ";";
        return out;
    };
    EXPECT_EQ(check(u"He waited a hour."), "mechanics.a-an at 10+1: a;");
    EXPECT_EQ(check(u"He waited an hour."), "");
    EXPECT_EQ(check(u"He grew a herb."), "");
    EXPECT_EQ(check(u"He grew an herb."), "");
    EXPECT_EQ(check(u"He could of walked."), "mechanics.could-of at 9+2: of;");
    EXPECT_EQ(check(u"He could of water."), "");
    // The flags must cover every rule.
    std::vector<Issue> issues;
    EXPECT_THROW(engine.Check(u"A a.", Tokenizer::Tokenize(u"A a."), nullptr, nullptr, std::vector<bool>(1, true),
                              DialogueStrictness::Lenient, QuoteStyle::Double, issues, false),
                 ArgumentError);
}

}  // namespace
}  // namespace nolt
