// Sentence splitting: titles, abbreviations, initials, numbers, ellipses and dialogue followed by a tag.
#include <gtest/gtest.h>

#include "checker/segmentation/SentenceSplitter.h"
#include "checker/segmentation/Tokenizer.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;
using testing::U;

// Runs text through the tokenizer and the sentence splitter and compares the sentences found with
// a table. Split converts the UTF-8 input to UTF-16 once, because the spans it gets back index
// that string, then cuts out each span and joins the pieces with "|". A bar in an expected value
// is therefore a sentence break, and a row without one must stay whole.
std::string Split(const char* text) {
    const std::u16string t = U(text);
    std::string out;
    for (const TextSpan& s : SentenceSplitter::Split(t, Tokenizer::Tokenize(t))) {
        if (!out.empty()) out += "|";
        // The spaces between sentences belong to no span, so a span that took one in would show it
        // beside the bar and fail.
        out += S(std::u16string_view(t).substr(s.Start, s.Length));
    }
    return out;
}

TEST(SentenceSplitter, Table) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // After a closing quote, "she said" and "Mary said" continue the sentence, while "Mary left"
    // starts a new one.
    const Case cases[] = {
        {"\"Stop!\" she said.", "\"Stop!\" she said."},
        {"\"Stop!\" Mary said.", "\"Stop!\" Mary said."},
        {"\"Stop!\" Mary left.", "\"Stop!\"|Mary left."},
        {"\"Go!\" Mr. Smith said.", "\"Go!\" Mr. Smith said."},
        {"Mr. Smith left. Dr. Who left.", "Mr. Smith left.|Dr. Who left."},
        {"It was No. 5 on the list.", "It was No. 5 on the list."},
        {"I said no. Then I left.", "I said no.|Then I left."},
        {"The U.S. Army is here.", "The U.S. Army is here."},
        {"He met J. Smith.", "He met J. Smith."},
        {"Bring eggs, milk etc. and bread.", "Bring eggs, milk etc. and bread."},
        {"They sold fruit etc. Then they left.", "They sold fruit etc.|Then they left."},
        {"She paused... then went on.", "She paused... then went on."},
        {"She paused... Then she went on.", "She paused...|Then she went on."},
        {"It ended.Then more.", "It ended.Then more."},
        {"It cost 3.5 pounds. Fine.", "It cost 3.5 pounds.|Fine."},
        {"Use i.e. this one.", "Use i.e. this one."},
        {"Why? Because.", "Why?|Because."},
        {"No ending here", "No ending here"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace nolt
