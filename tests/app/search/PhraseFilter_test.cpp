// The byte test that lets the search skip a text: a "no" must never hide an occurrence, and a text without the
// phrase must mostly get one.
#include "app/search/PhraseFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/search/PhraseScanner.h"

namespace orv::app {
namespace {

struct FilterCase {
    const char* Name;
    std::string_view Query;
    std::string_view Json;
    bool Occurs;    // what extraction and matching find
    bool MayOccur;  // what the filter answers
};

// Each occurrence here is one the stored bytes do not show as they are.
const FilterCase kCases[] = {
    {"the phrase as it stands", "lamp of", R"({"ops":[{"insert":"a LAMP OF b\n"}]})", true, true},
    {"across a bold insert", "lantern of saltmere",
     R"({"ops":[{"insert":"the lantern "},{"insert":"of","attributes":{"bold":true}},{"insert":" Saltmere\n"}]})",
     true, true},
    {"a letter written as an escape", "lamp", R"({"ops":[{"insert":"l\u0061mp\n"}]})", true, true},
    {"a long s matches an s", "saltmere", "{\"ops\":[{\"insert\":\"\xC5\xBF" "altmere\\n\"}]}", true, true},
    {"a dotless i matches an i", "wick", "{\"ops\":[{\"insert\":\"w\xC4\xB1" "ck\\n\"}]}", true, true},
    {"an escaped member name", "lamp", R"({"\u006fps":[{"insert":"lamp"}]})", true, true},
    {"absent, with the words apart", "lamp of", R"({"ops":[{"insert":"lamp, of\n"}]})", false, false},
    {"absent, with a beginning in a member name", "insertion", R"({"ops":[{"insert":"x\n"}]})", false, true},
    {"absent, from a document that is not JSON", "lamp", R"({"ops":[{"insert":"lamp)", false, true},
    {"a quote in the phrase is not judged", "\"lamp\"", R"({"ops":[{"insert":"x\n"}]})", false, true},
    {"an apostrophe in the phrase is not judged", "keeper's", R"({"ops":[{"insert":"keeper’s\n"}]})", true, true},
    {"a phrase beyond ASCII is not judged", "caf\xC3\xA9", R"({"ops":[{"insert":"x\n"}]})", false, true},
    {"a long phrase split near its end", "the keeper of the lantern lit it at dusk and went down again",
     R"({"ops":[{"insert":"so the keeper of the lantern lit it at dusk and went down agai"},{"insert":"n\n"}]})",
     true, true},
    {"an occurrence in an attribute is a false yes", "bold", R"({"ops":[{"insert":"x","attributes":{"bold":1}}]})",
     false, true},
};

TEST(PhraseFilter, NeverSaysNoToATextThatHoldsThePhrase) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Name);
        PhraseScanner scanner(std::string(c.Query));
        const bool occurs = !scanner.FindAll(scanner.ExtractDeltaText(c.Json)).empty();
        ASSERT_EQ(occurs, c.Occurs);
        EXPECT_EQ(scanner.MayOccurInJson(c.Json), c.MayOccur);
    }
}

TEST(PhraseFilter, TextsAreJudgedByTheirBytesAndTheirCaseVariantsAtEveryPlace) {
    const PhraseFilter filter(u"Lamp S");
    EXPECT_TRUE(filter.MayOccurInText("the lamp s"));
    EXPECT_TRUE(filter.MayOccurInText("LAMP \xC5\xBF"));  // the long s: upper case S
    EXPECT_FALSE(filter.MayOccurInText("the lamp"));
    EXPECT_FALSE(filter.MayOccurInText(""));
    // Many bytes at a time and the tail after them: a phrase, a phrase split between two inserts after each of its
    // beginnings, and an escape, at every place of a longer text.
    const std::string filler(80, '-');
    const auto document = [](const std::string& text) { return R"({"ops":[{"insert":")" + text + R"("}]})"; };
    for (std::size_t at = 0; at <= filler.size(); ++at) {
        std::string text = filler;
        text.insert(at, "lamp s");
        EXPECT_TRUE(filter.MayOccurInText(text)) << at;
        EXPECT_TRUE(filter.MayOccurInJson(document(text))) << at;
        for (std::size_t split = 1; split < 6; ++split) {
            std::string parted = text;
            parted.insert(at + split, R"("},{"insert":")");
            EXPECT_TRUE(filter.MayOccurInJson(document(parted))) << at << " split after " << split;
        }
        std::string escaped = filler;
        escaped.insert(at, R"(\u006c)");
        EXPECT_TRUE(filter.MayOccurInJson(document(escaped))) << at;
        text[at + 3] = 'x';
        EXPECT_FALSE(filter.MayOccurInText(text)) << at;
        EXPECT_FALSE(filter.MayOccurInJson(document(text))) << at;
        // A beginning that a quote does not follow, and a backslash that starts another escape, settle nothing.
        std::string unfinished = filler;
        unfinished.insert(at, R"(lam\n)");
        EXPECT_FALSE(filter.MayOccurInJson(document(unfinished))) << at;
    }
    EXPECT_TRUE(PhraseFilter(u"").MayOccurInText("anything"));
    EXPECT_TRUE(PhraseFilter(std::u16string(PhraseFilter::kLongestJudged, u'a')).Judges());
    EXPECT_FALSE(PhraseFilter(std::u16string(PhraseFilter::kLongestJudged + 1, u'a')).Judges());
}

}  // namespace
}  // namespace orv::app
