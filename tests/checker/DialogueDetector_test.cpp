// Dialogue detection: straight and curly quotes, apostrophes in single-quote dialogue, nesting, carried speech.
#include <gtest/gtest.h>

#include "checker/segmentation/DialogueDetector.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;
using testing::U;

// The spans as the quoted text they cover, joined by "|", then the end flag and unmatched count.
std::string Describe(const std::u16string& text, const DialogueResult& r) {
    // Zero spans leave this empty, so a stray closing mark gives " unmatched=1" with its leading
    // space. Expected strings in the tables must carry that space.
    std::string out;
    for (const TextSpan& s : r.Spans) {
        if (!out.empty()) out += "|";
        out += S(std::u16string_view(text).substr(s.Start, s.Length));
    }
    return out + (r.EndsInDialogue ? " [open]" : "") +
           (r.UnmatchedQuotes ? " unmatched=" + std::to_string(r.UnmatchedQuotes) : "");
}

// Reads the text as a lone paragraph with fixed trailing arguments. Anything that depends on
// neighbouring paragraphs is tested through DetectDocument instead.
std::string DetectOne(const char* text, QuoteStyle style) {
    const std::u16string t = U(text);
    return Describe(t, DialogueDetector::Detect(t, style, false, nullptr, nullptr, true, false));
}

TEST(DialogueDetector, SingleParagraphTable) {
    struct Case {
        const char* name;
        QuoteStyle style;
        const char* text;
        const char* expected;
    };
    // A span takes in both quote marks: in "Go," she said. it starts at 0 with length 5, so the
    // expected text keeps the marks. Quotes nested in a speech add no span of their own. A speech
    // left open runs to the end of the text and sets the end flag without counting as unmatched.
    const Case cases[] = {
        {"straight double", QuoteStyle::Double, "\"Go,\" she said.", "\"Go,\""},
        {"curly double", QuoteStyle::Double, "He said \u201CNo.\u201D Then left.", "\u201CNo.\u201D"},
        {"two speeches", QuoteStyle::Double, "\"A,\" he said, \"b.\"", "\"A,\"|\"b.\""},
        {"nested quotation is one span", QuoteStyle::Double, "\u201CShe said \u201Cno\u201D to me.\u201D",
         "\u201CShe said \u201Cno\u201D to me.\u201D"},
        {"stray close in narration", QuoteStyle::Double, "It ended\u201D there.", " unmatched=1"},
        {"open to the end", QuoteStyle::Double, "\"I went home and", "\"I went home and [open]"},
        {"apostrophes are not marks", QuoteStyle::Single, "Don't rock'n'roll at five o'clock.", ""},
        {"leading elision tis", QuoteStyle::Single, "'Tis late,' she said.", "'Tis late,'"},
        {"elision inside speech", QuoteStyle::Single, "'Bring 'em here,' he said.", "'Bring 'em here,'"},
        {"dropped g inside speech", QuoteStyle::Single, "'I was goin' home,' he said.", "'I was goin' home,'"},
        {"plural possessive after four words", QuoteStyle::Single, "'We fed all the dogs' bowls today,' he said.",
         "'We fed all the dogs' bowls today,'"},
        {"one-word quotation closes", QuoteStyle::Single, "'Boys' he said.", "'Boys'"},
        {"curly single", QuoteStyle::Single, "\u2018Run,\u2019 she said.", "\u2018Run,\u2019"},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectOne(c.text, c.style), c.expected) << c.name;
}

TEST(DialogueDetector, DocumentCarriesOpenSpeech) {
    struct Case {
        const char* name;
        std::vector<const char*> paragraphs;
        // One string per paragraph, read with the same index as paragraphs, so both lists need the
        // same length.
        std::vector<const char*> expected;
    };
    // An unclosed speech is judged by what follows. If the next paragraph starts with a mark, or a
    // later one brings the close, the paragraph stays open and those in between are covered whole.
    // Otherwise the opening mark gives no span and counts as one unmatched, as in the last row,
    // where ten paragraphs follow without a close.
    const Case cases[] = {
        {"reopened by the next paragraph",
         {"\"I walked on and on.", "\"Then I stopped,\" she said."},
         {"\"I walked on and on. [open]", "\"Then I stopped,\""}},
        {"carried through two paragraphs to a close",
         {"\"It began long ago.", "Nobody knew it.", "Not even me.", "And then it ended,\" he said."},
         {"\"It began long ago. [open]", "Nobody knew it. [open]", "Not even me. [open]", "And then it ended,\""}},
        {"an opening mark next is not a continuation",
         {"\"It began long ago.", "Then he said \"no\" to me."},
         {" unmatched=1", "\"no\""}},
        {"nothing closes within nine paragraphs",
         {"\"Open", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
         {" unmatched=1", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> paragraphs;
        for (const char* p : c.paragraphs) paragraphs.push_back(U(p));
        const auto results = DialogueDetector::DetectDocument(paragraphs, QuoteStyle::Double);
        // Stops the test on a size mismatch, because the loop below indexes paragraphs by the
        // result count.
        ASSERT_EQ(results.size(), paragraphs.size()) << c.name;
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(Describe(paragraphs[i], results[i]), c.expected[i]) << c.name << " paragraph " << i;
        }
    }
}

TEST(DialogueDetector, TextForm) {
    // One span, the end flag set and one unmatched mark. End is not given here: the text form
    // derives it as 0 + 4 = 4, and it writes the flag as True with a capital.
    const DialogueResult r{{{0, 4}}, true, 1};
    EXPECT_EQ(r.ToString(),
              "DialogueResult { Spans = [TextSpan { Start = 0, Length = 4, End = 4 }], EndsInDialogue = True, "
              "UnmatchedQuotes = 1 }");
}

}  // namespace
}  // namespace nolt
