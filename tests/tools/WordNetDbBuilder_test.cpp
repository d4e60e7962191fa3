// The lexical database builder on a small dictionary in WordNet's own file format, read back through the same
// repository word lookup uses.
#include "tools/wordnet-db/WordNetDbBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "storage/Connection.h"
#include "storage/repositories/WordNetRepository.h"
#include "support/TempFolder.h"

namespace orv::tools {
namespace {

using Strings = std::vector<std::string>;

// Binary mode keeps "\n" as a single byte on every platform. The temporary stream closes at the
// end of the statement, so the text is written out before the builder reads the file.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class WordNetDbBuilderTest : public ::testing::Test {
protected:
    WordNetDbBuilderTest() {
        // The indented line stands for the licence header that WordNet's data files open with; it
        // is no synset and adds nothing to the counts.
        Write(dict / "data.noun",
              "  1 This software and database is being provided to you, the LICENSEE, by Princeton University\n"
              "00001740 03 n 02 good 0 goodness 0 000 | benefit; \"for your own good\"  \n");
        // The "@" pointer has source and target 0000, meaning whole synsets rather than single
        // words, so it is not among the two lexical links expected below.
        Write(dict / "data.verb", "00004000 29 v 01 run 0 001 @ 00001740 n 0000 01 + 02 00 | move fast  \n");
        // The "!" pointers with 0101 join word 1 to word 1 in both directions, which makes the two
        // lexical links. The third synset tests lemma clean-up: "well(p)" carries a syntactic
        // marker, and "Good" differs from "good" only in case.
        Write(dict / "data.adj",
              "00001000 00 a 01 good 0 001 ! 00002000 a 0101 | having desirable qualities  \n"
              "00002000 00 a 01 bad 0 001 ! 00001000 a 0101 | having undesirable qualities  \n"
              "00003000 00 s 02 well(p) 0 Good 1 000 | morally admirable  \n");
        Write(dict / "data.adv", "");
        // Four of the seven senses are listed, one of them with a count of 0. "goodness", "run"
        // and "well" are left out, and these are the three whose tagcount must be NULL rather than
        // 0.
        Write(dict / "index.sense",
              "bad%3:00:00:: 00002000 1 10\n"
              "good%1:07:00:: 00001740 1 5\n"
              "good%3:00:01:: 00001000 1 20\n"
              "good%5:00:00:morally:00 00003000 2 0\n");
        Write(dict / "noun.exc", "geese goose\n");
        Write(dict / "verb.exc", "ran run\n");
        Write(dict / "adj.exc", "better good well\n");
        Write(dict / "adv.exc", "");
    }

    // Opens the output file afresh on each call, so it sees what the last build left on disk. The
    // query should yield a row, as only the first column of the first step is read.
    std::int64_t Count(const std::string& sql) const {
        auto db = storage::Connection::Open(output, storage::OpenMode::ReadOnly);
        auto statement = db.Prepare(sql);
        statement.Step();
        return statement.GetInt64(0);
    }

    // Must stay declared before `dict` and `output`: members are initialized in declaration order,
    // and both take their paths from it.
    testing::TempFolder folder;
    std::filesystem::path dict = folder.Path();
    std::filesystem::path output = folder.Path() / "wordnet.31.min.sqlite";
};

TEST_F(WordNetDbBuilderTest, TheDictionaryBecomesTheTablesLookupReads) {
    const auto counts = BuildWordNetDatabase(dict, dict, output);
    EXPECT_EQ(counts.Synsets, 5);
    EXPECT_EQ(counts.Words, 5);  // good, goodness, run, bad, well: one row per lemma in any case
    EXPECT_EQ(counts.Senses, 7);
    EXPECT_EQ(counts.Morphology, 3);  // "geese" goes: its base form is no lemma
    EXPECT_EQ(counts.LexLinks, 2);
    EXPECT_EQ(Count("SELECT tagcount FROM senses WHERE synsetid = 300003000 AND wordid = 1;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM senses WHERE tagcount IS NULL;"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%NOCASE%';"), 2);
    EXPECT_FALSE(std::filesystem::exists(output.string() + ".partial"));

    storage::WordNetRepository repository(output);
    // The word asked for comes first in its own spelling, followed by the base forms from adj.exc,
    // found although the case differs.
    EXPECT_EQ(repository.GetLemmas("Better", {"Better"}), (Strings{"Better", "good", "well"}));
    const auto antonyms = repository.GetAntonyms({"good"});
    ASSERT_EQ(antonyms.size(), 1u);
    EXPECT_EQ(antonyms[0].Definition, "having desirable qualities");
    ASSERT_TRUE(antonyms[0].Lemmas && antonyms[0].Lemmas->size() == 1);
    EXPECT_EQ((*antonyms[0].Lemmas)[0], "bad");
    const auto synonyms = repository.GetSynonyms({"GOOD"});
    // "good" shares a synset with another word twice: with "goodness" as a noun (100001740) and
    // with "well" as an adjective (300003000). In synset 00001000 it stands alone.
    ASSERT_EQ(synonyms.size(), 2u);  // noun first, by the id scheme
    EXPECT_EQ(synonyms[0].Definition, "benefit; \"for your own good\"");
    EXPECT_EQ(synonyms[0].PartOfSpeech, "noun");
    EXPECT_EQ(synonyms[1].PartOfSpeech, "adjective");
}

TEST_F(WordNetDbBuilderTest, ARebuildGivesTheSameRowsAndAFailedOneKeepsTheOldFile) {
    BuildWordNetDatabase(dict, dict, output);
    const auto words = Count("SELECT COUNT(*) FROM words;");
    EXPECT_NO_THROW(BuildWordNetDatabase(dict, dict, output));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM words;"), words);

    // Without this file the build must throw, and the word count afterwards shows that the earlier
    // database is still there and readable.
    std::filesystem::remove(dict / "index.sense");
    EXPECT_THROW(BuildWordNetDatabase(dict, dict, output), std::runtime_error);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM words;"), words);
}

// The id is a part-of-speech digit times 100000000 plus the offset: 'n' and 1740 give 100001740.
// Offsets have eight digits, so no range runs into the next.
TEST(WordNetSynsetId, NounsComeBeforeVerbsAdjectivesAndAdverbsAndSatellitesShareTheAdjectiveRange) {
    EXPECT_EQ(WordNetSynsetId('n', 1740), 100001740);
    EXPECT_EQ(WordNetSynsetId('v', 4000), 200004000);
    EXPECT_EQ(WordNetSynsetId('a', 1000), WordNetSynsetId('s', 1000));
    EXPECT_EQ(WordNetSynsetId('r', 5), 400000005);
    EXPECT_THROW(WordNetSynsetId('x', 5), std::runtime_error);
}

}  // namespace
}  // namespace orv::tools
