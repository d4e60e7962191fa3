// The lexicon reader over exact and corrupt files, the built-in lists, and the anchors of the built-in data.
#include <gtest/gtest.h>

#include <random>

#include "checker/EmbeddedData.h"
#include "checker/Errors.h"
#include "checker/spelling/Lexicon.h"
#include "support/LexiconWriter.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::LexiconEntry;
using testing::U;
using testing::WriteLexicon;

TEST(Lexicon, ReadsFrontCodedEntriesWithInfos) {
    // Each entry is a word, its flags and its frequency. They are given out of order on purpose:
    // the lexicon holds them in ordinal order, as the checks on Words and IdOf show.
    const auto bytes = WriteLexicon({{u"color", 0x09, 200},
                                     {u"colour", 0x1E, 180},
                                     {u"London", 0x1F, 150},
                                     {u"D\u00fcsseldorf", 0x1F, 40},
                                     {u"colt", 0x5F, 10}});
    const auto lexicon = Lexicon::Read(bytes);
    ASSERT_EQ(lexicon->Count(), 5u);
    EXPECT_EQ(lexicon->Words()[0], u"D\u00fcsseldorf");  // ordinal order: capitals first
    WordInfo info;
    ASSERT_TRUE(lexicon->TryGet(u"colour", info));
    EXPECT_EQ(info.Flags, 0x1E);
    EXPECT_EQ(info.Frequency, 180);
    // 0x1E is 2 + 4 + 8 + 16, so every dialect bit except the American 1 is set.
    EXPECT_FALSE(info.IsInDialect(Dialect::American));
    EXPECT_TRUE(info.IsInDialect(Dialect::Australian));
    EXPECT_TRUE(lexicon->TryGet(u"London", info));
    // Lookups are case-sensitive: "London" does not answer for "london".
    EXPECT_FALSE(lexicon->TryGet(u"london", info));
    // An id is the zero-based position in Words. The order is Düsseldorf, London, color, colour,
    // colt, so colt has 4.
    EXPECT_EQ(lexicon->IdOf(u"colt"), 4);
    EXPECT_TRUE(lexicon->Get(u"colt")->IsRare());
    // The hash covers the bytes of the whole file, so any change to the data changes what is
    // hashed, not only a change to the words.
    EXPECT_EQ(lexicon->Hash(), Fnv1a(bytes));
    EXPECT_EQ(lexicon->Get(u"colt")->ToString(),
              "WordInfo { Flags = 95, Frequency = 10, IsInEveryDialect = True, IsAdded = False, IsRare = True, "
              "NeverSuggest = False }");
}

TEST(Lexicon, EmptyLexiconAndZeroFilledFirstEntry) {
    // A header alone with a count of 0 is a valid lexicon, not an error.
    EXPECT_EQ(Lexicon::Read(testing::Header(0))->Count(), 0u);
    auto bytes = testing::Header(1);
    // An entry is the number of bytes kept from the previous word, the number of new bytes, those
    // bytes, then flags and frequency. This first entry keeps 2 bytes although no word comes
    // before it, so they read as zeros and the word becomes two NULs and an "a".
    bytes.insert(bytes.end(), {2, 1, 'a', 0x1F, 1});
    const auto lexicon = Lexicon::Read(bytes);
    EXPECT_EQ(lexicon->Words()[0], std::u16string({0, 0, u'a'}));
}

TEST(Lexicon, CorruptFilesFailWithMessages) {
    // Puts raw entry bytes behind a header that declares count entries, so a row can break a
    // single field and leave the rest well formed.
    auto withEntry = [](std::initializer_list<uint8_t> entry, int32_t count = 1) {
        auto b = testing::Header(count);
        b.insert(b.end(), entry);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
        // True when DataRangeError is expected, false for InvalidDataError. Callers can tell the
        // two apart, so the type is checked along with the message.
        bool range;
    };
    // The numbers are chosen to break one limit each. Keeping 200 bytes and adding 60 makes 260,
    // over the limit of 255. A length of 9 with only four bytes left runs past the end. In the
    // duplicate row the second entry keeps 1 byte and adds 0, which spells "a" again. The shortest
    // valid header has 10 bytes, so the first row stops at 9.
    const Case cases[] = {
        {"too short", {'F', 'C', 'L', 'X', 1, 5, 0, 0, 0}, "Not a lexicon file.", false},
        {"wrong magic", {'X', 'C', 'L', 'X', 1, 5, 0, 0, 0, 0}, "Not a lexicon file.", false},
        {"version 2", testing::Header(0, 2), "Lexicon format 2 is not supported; this library reads format 1.", false},
        {"negative count", testing::Header(-1), "The lexicon's entry count -1 is negative.", false},
        {"count the data cannot hold", testing::Header(1000000),
         "The lexicon declares 1000000 entries but holds at most 0.", true},
        {"entry past the end", withEntry({0, 9, 'a', 'b', 0x1F, 1}), "Lexicon entry 0 runs past the end of the data.",
         true},
        {"keep plus n over 255", withEntry({200, 60, 'a', 0x1F}), "Lexicon entry 0 is longer than 255 bytes.", true},
        {"invalid UTF-8", withEntry({0, 1, 0xC3, 0x1F, 1}), "Lexicon entry 0 is not valid UTF-8.", false},
        {"overlong UTF-8", withEntry({0, 2, 0xC0, 0xAF, 0x1F, 1}), "Lexicon entry 0 is not valid UTF-8.", false},
        {"empty word", withEntry({0, 0, 0x1F, 1}), "Lexicon entry 0 is empty.", false},
        {"duplicate word", withEntry({0, 1, 'a', 0x1F, 1, 1, 0, 0x1F, 1}, 2), "Lexicon entry 1 repeats the word \"a\".",
         false},
        {"bytes after the last entry", withEntry({0, 1, 'a', 0x1F, 1, 7}),
         "The lexicon has 1 bytes after its last entry.", false},
    };
    for (const Case& c : cases) {
        try {
            (void)Lexicon::Read(c.bytes);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DataRangeError& e) {
            EXPECT_TRUE(c.range) << c.name;
            EXPECT_STREQ(e.what(), c.message) << c.name;
        } catch (const InvalidDataError& e) {
            EXPECT_FALSE(c.range) << c.name;
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(Lexicon, TruncatingTheRealFileAnywhereFailsCleanly) {
    const auto bytes = EmbeddedResource("Nolt.Data.lexicon.bin");
    ASSERT_TRUE(bytes);
    // 10 leaves just the header, whose count still promises all entries. 11 stops inside the first
    // entry, and size - 1 takes away only the last byte, the final entry's frequency.
    for (size_t cut : {size_t{10}, size_t{11}, size_t{500}, bytes->size() / 2, bytes->size() - 1}) {
        EXPECT_ANY_THROW((void)Lexicon::Read(bytes->first(cut))) << cut;
    }
}

TEST(Lexicon, RandomCorruptionIsRejectedOrReadNeverCrashes) {
    const auto good = WriteLexicon({{u"alpha"}, {u"alphabet"}, {u"beta"}, {u"gamma"}, {u"\u00e9t\u00e9"}, {u"zeta"}});
    // The fixed seed makes each run try the same sequence of damaged files, so a failure can be
    // repeated.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 5000; ++trial) {
        auto bytes = good;
        // One to three bytes are overwritten with random values. A byte may get its old value
        // back, so some trials read an undamaged file.
        const int flips = 1 + static_cast<int>(rng() % 3);
        for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        // About one trial in four is also cut. The remainder is below the current size, so the
        // file always gets shorter and may end up empty.
        if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());
        try {
            const auto lexicon = Lexicon::Read(bytes);
            // Damage that still gives a readable file is allowed, but the rule against empty words
            // must hold even then. An exception of a type not caught below ends the test as a
            // failure.
            for (const auto& w : lexicon->Words()) EXPECT_FALSE(w.empty());
        } catch (const InvalidDataError&) {
        } catch (const DataRangeError&) {
        }
    }
}

TEST(BuiltInLists, ParsesCommentsPairsAndLaterDuplicates) {
    // The arguments are the informal words, the archaic words and the misspellings. Spaces around
    // a word, blank lines and a carriage return before the line end are all dropped.
    const auto lists = BuiltInLists::Parse("# informal\n gonna \n\n'em\n", "hath\r\n",
                                           "# fixes\nbeleive>believe\nnoone>no one\nteh>ten\nteh>the\n");
    EXPECT_TRUE(lists->Informal().contains(u"gonna"));
    EXPECT_TRUE(lists->Informal().contains(u"'em"));
    EXPECT_EQ(lists->Informal().size(), 2u);
    EXPECT_TRUE(lists->Archaic().contains(u"hath"));
    // The correction may be more than one word: everything after ">" belongs to it, the space
    // included.
    EXPECT_EQ(lists->Misspellings().at(u"noone"), u"no one");
    // The later line wins, so "the" replaces the earlier "ten".
    EXPECT_EQ(lists->Misspellings().at(u"teh"), u"the");
    // A line without ">" is refused instead of skipped.
    EXPECT_THROW((void)BuiltInLists::Parse("", "", "nobracket\n"), DataRangeError);
}

TEST(BuiltInLists, VariantPairsReadBothWays) {
    const auto lists =
        BuiltInLists::Parse("", "", "", "# pairs\ngrey>gray\nprogramme>program\ngaol>jail\ngaoled>jailed\n");
    // Each line is entered in both directions, so either spelling finds the other. The value is a
    // list, which leaves room for a word with several variants.
    EXPECT_EQ(lists->Variants().at(u"grey"), std::vector<std::u16string>{u"gray"});
    EXPECT_EQ(lists->Variants().at(u"gray"), std::vector<std::u16string>{u"grey"});
    EXPECT_EQ(lists->Variants().at(u"jail"), std::vector<std::u16string>{u"gaol"});
    EXPECT_FALSE(lists->Variants().contains(u"# pairs"));
    EXPECT_THROW((void)BuiltInLists::Parse("", "", "", "grey gray\n"), DataRangeError);
}

TEST(RealData, DialectAnchorsAndListContents) {
    const Lexicon& lexicon = *testing::RealLexicon();
    struct Case {
        const char16_t* word;
        // The expected dialect bits added together: 0x09 is 1 + 8, American and Canadian, and 0x12
        // is 2 + 16, British and Australian.
        uint8_t dialects;
    };
    // American 1, British 2, British -ize 4, Canadian 8, Australian 16.
    const Case anchors[] = {{u"color", 0x09}, {u"colour", 0x1E}, {u"realize", 0x0D}, {u"realise", 0x12}};
    for (const Case& c : anchors) {
        const auto info = lexicon.Get(c.word);
        // Stops before info is dereferenced if the word is missing.
        ASSERT_TRUE(info) << testing::S(c.word);
        // Masked because the flag byte also holds bits that are not dialects. Those may change
        // without failing this test.
        EXPECT_EQ(info->Flags & WordInfo::kDialectMask, c.dialects) << testing::S(c.word);
    }
    EXPECT_TRUE(lexicon.Get(u"London"));
    EXPECT_FALSE(lexicon.Get(u"london"));
    // Only a lower bound, so the lexicon can grow freely, while the two list sizes below are exact
    // and must be updated with the lists.
    EXPECT_GT(lexicon.Count(), 100000u);
    const BuiltInLists& lists = *testing::RealLists();
    EXPECT_EQ(lists.Misspellings().at(u"beleive"), u"believe");
    EXPECT_EQ(lists.Misspellings().at(u"noone"), u"no one");
    EXPECT_EQ(lists.Misspellings().size(), 353u);
    EXPECT_EQ(lists.Informal().size(), 180u);
    EXPECT_TRUE(lists.Archaic().contains(u"hath"));
}

}  // namespace
}  // namespace nolt
