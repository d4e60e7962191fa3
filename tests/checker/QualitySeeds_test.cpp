// The quality report's seeded errors: the corpus tags keep each seed to the mistake its rule is named for.
#include <gtest/gtest.h>

#include "support/RealData.h"
#include "tools/nolt-quality/Injection.h"

namespace nolt::quality {
namespace {

using nolt::testing::S;

// Checks the mistakes that are seeded into tagged corpus text. A case is a string of word/tag
// tokens; Seed turns it into plain text and per-word tags with BrownParagraphs, hands both to an
// injector and returns the changed text with the offset of the change. Where the injector must
// decline, the expected text is empty and, if offsets are compared, the offset is -1. The first
// test pins the offsets and tags that the injectors depend on.
struct Seeded {
    std::string text;  // empty when nothing was seeded
    int offset = -1;
};

Seeded Seed(std::optional<Injected> (*inject)(const SeedParagraph&), const std::string& tagged) {
    size_t words = 0;
    std::vector<std::vector<TaggedWord>> tags;
    const auto paragraphs = BrownParagraphs(tagged, words, &tags);
    EXPECT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(tags.size(), paragraphs.size());
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
    // at() turns an unexpectedly empty result into an exception instead of undefined behaviour.
    const auto injected = inject({paragraphs.at(0), tags.at(0)});
    if (!injected) return {};
    return {S(injected->text), injected->offset};
}

TEST(QualitySeeds, TagsLineUpWithTheirWordsInThePlainText) {
    size_t words = 0;
    std::vector<std::vector<TaggedWord>> tags;
    const auto paragraphs =
        BrownParagraphs("\t``/`` Go/vb-hl ''/'' ,/, he/pps said/vbd ./.\n\n\tThey/ppss left/vbd\n", words, &tags);
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(S(paragraphs[0]), "\"Go,\" he said.");
    ASSERT_EQ(tags[0].size(), 3u);
    EXPECT_EQ(tags[0][0].offset, 1u);
    EXPECT_EQ(tags[0][0].tag, "vb-hl");
    // Offsets count the joined text, where the comma has moved inside the closing quote: quote 0,
    // Go 1, comma 3, quote 4, he 6, said 9.
    EXPECT_EQ(tags[0][2].offset, 9u);
    EXPECT_EQ(tags[0][2].tag, "vbd");
    ASSERT_EQ(tags[1].size(), 2u);
    EXPECT_EQ(tags[1][1].offset, 5u);
    EXPECT_EQ(words, 5u);
}

TEST(QualitySeeds, OfForHaveOnlyBeforeAParticipleAndOutsideSpeech) {
    struct Case {
        const char* name;
        const char* tagged;
        const char* seeded;
        int offset;
    };
    // The offset is where "of" starts: "He would " takes nine characters, so the first row expects
    // 9.
    const Case cases[] = {
        {"perfect", "He/pps would/md have/hv gone/vbn home/nr ./.", "He would of gone home.", 9},
        {"been, with a headline tag", "It/pps must/md have/hv been/ben-hl late/jj ./.", "It must of been late.", 8},
        {"have to", "He/pps would/md have/hv to/to go/vb ./.", "", -1},
        {"have a look", "She/pps must/md have/hv a/at look/nn ./.", "", -1},
        {"in speech", "``/`` You/ppss should/md have/hv gone/vbn ''/'' ,/, he/pps said/vbd ./.", "", -1},
        {"after the speech",
         "``/`` You/ppss should/md have/hv gone/vbn ''/'' ./. He/pps could/md have/hv stayed/vbn ./.",
         "\"You should have gone.\" He could of stayed.", 33},
    };
    for (const Case& c : cases) {
        const Seeded seeded = Seed(injection::HaveToOf, c.tagged);
        EXPECT_EQ(seeded.text, c.seeded) << c.name;
        EXPECT_EQ(seeded.offset, c.offset) << c.name;
    }
}

TEST(QualitySeeds, WontOnlyBeforeAPlainVerb) {
    struct Case {
        const char* name;
        const char* tagged;
        const char* seeded;
    };
    // The word after "won't" decides: a pronoun there blocks the seed, but the search goes on to a
    // later "won't".
    const Case cases[] = {
        {"verb", "She/pps won't/md* change/vb ./.", "She wont change."},
        {"be", "It/pps won't/md* be/be long/jj ./.", "It wont be long."},
        {"question", "Why/wrb won't/md* you/ppss come/vb ?/.", ""},
        {"the second one", "Why/wrb won't/md* you/ppss ?/. I/ppss won't/md* stay/vb ./.",
         "Why won't you? I wont stay."},
    };
    for (const Case& c : cases) EXPECT_EQ(Seed(injection::Wont, c.tagged).text, c.seeded) << c.name;
}

}  // namespace
}  // namespace nolt::quality
