// Past forms where a participle or a plain form belongs; formal, so dialogue is left to the characters' voices.
#include "checker/grammar/rules/VerbFormRule.h"

#include "checker/StringSet.h"
#include "checker/Unicode.h"
#include "checker/grammar/WordData.h"

namespace nolt {
namespace {

// Finds the wrong verb form after "have", a negated "do", a modal or certain uses of "to". Check
// sorts the leading word into one of these kinds, steps over adverbs and chooses the correction
// for that kind. Irregular verbs come from two tables that Table parses once, on first use, and
// regular ones go through RegularBase and the sentence's word data. OwnedBefore keeps "have" from
// being joined to a verb that belongs to an outer clause. A verb with no correction is left alone.
const VerbFormRule::FormTable& PastForms() {
    static const auto table = VerbFormRule::Table(
        u"arose:arise:arisen ate:eat:eaten awoke:awake:awoken became:become:become began:begin:begun "
        u"blew:blow:blown came:come:come chose:choose:chosen did:do:done drank:drink:drunk drew:draw:drawn "
        u"flew:fly:flown forgave:forgive:forgiven froze:freeze:frozen gave:give:given grew:grow:grown "
        u"knew:know:known mistook:mistake:mistaken overcame:overcome:overcome overtook:overtake:overtaken "
        u"ran:run:run rode:ride:ridden shook:shake:shaken strode:stride:stridden swam:swim:swum "
        u"threw:throw:thrown took:take:taken undid:undo:undone went:go:gone withdrew:withdraw:withdrawn "
        u"wrote:write:written");
    return table;
}

// Keyed by the participle, so that "did not gone" can be turned back into "go". The other table is
// keyed by the past form and would not find "gone".
const VerbFormRule::FormTable& Participles() {
    static const auto table = VerbFormRule::Table(
        u"begun:begin:begun done:do:done eaten:eat:eaten fallen:fall:fallen forgotten:forget:forgotten "
        u"given:give:given gone:go:gone known:know:known seen:see:seen spoken:speak:spoken taken:take:taken "
        u"written:write:written");
    return table;
}

const U16Set kHaveWords = {u"have",      u"has",      u"had",     u"having",  u"haven't", u"hasn't",
                           u"hadn't",    u"i've",     u"we've",   u"you've",  u"they've", u"could've",
                           u"should've", u"would've", u"must've", u"might've"};
// These count only with a "not" or "never" after them, while the negatives below carry their own.
const U16Set kDoWords = {u"did", u"does", u"do"};
const U16Set kDoNegatives = {u"didn't", u"doesn't", u"don't"};
const U16Set kModals = {u"will",  u"would", u"can",      u"could", u"should", u"must",     u"might",     u"may",
                        u"shall", u"won't", u"wouldn't", u"can't", u"cannot", u"couldn't", u"shouldn't", u"mustn't"};
// Up to two of these may stand between the leading word and its verb, as in "had already took".
// After "to" none is skipped.
const U16Set kSkippableAdverbs = {u"not",  u"never", u"always", u"already", u"just",   u"ever",      u"also",
                                  u"only", u"often", u"nearly", u"almost",  u"really", u"certainly", u"probably"};
// "To" is followed by a plain verb only after words like these. In "The man she spoke to gave a
// nod", "spoke" is not listed, so "gave" is left alone.
const U16Set kToVerbs = {u"want",   u"wants",    u"wanted", u"wanting", u"going",  u"need",  u"needs",
                         u"needed", u"try",      u"tries",  u"tried",   u"trying", u"have",  u"has",
                         u"had",    u"like",     u"liked",  u"decided", u"able",   u"hoped", u"wished",
                         u"ought",  u"supposed", u"began",  u"started"};
// Words that can be the object of a following "had", as in "The little she had went to her son";
// OwnedBefore looks for them.
const U16Set kObjectWords = {u"what",  u"whatever", u"all",  u"everything", u"anything", u"that",
                             u"which", u"little",   u"much", u"those",      u"who",      u"whom"};

// The plain form of an irregular past or participle.
const std::u16string* IrregularPlain(const std::u16string& v) {
    // Tries past forms first, then participles: "went" is found here and "gone" on the next line.
    // The pointer leads into a static table, so it stays valid; null means the verb is in neither.
    if (const auto p = PastForms().find(v); p != PastForms().end()) return &p->second.first;
    if (const auto p = Participles().find(v); p != Participles().end()) return &p->second.first;
    return nullptr;
}

}  // namespace

// Each entry is the form to look up, the plain form and the participle, with two colons between
// them and one space between entries. For "ate:eat:eaten", a is 3 and b is 7, which gives "ate",
// "eat" and "eaten". If a key occurs twice, the first entry stays.
VerbFormRule::FormTable VerbFormRule::Table(std::u16string_view text) {
    FormTable table;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(u' ', at);
        if (end == std::u16string_view::npos) end = text.size();
        const std::u16string_view entry = text.substr(at, end - at);
        const size_t a = entry.find(u':');
        const size_t b = entry.find(u':', a + 1);
        table.emplace(std::u16string(entry.substr(0, a)),
                      std::pair{std::u16string(entry.substr(a + 1, b - a - 1)), std::u16string(entry.substr(b + 1))});
        at = end + 1;
    }
    return table;
}

VerbFormRule::VerbFormRule(const WordTables&) {}

const RuleInfo& VerbFormRule::Info() const {
    static const RuleInfo info = DescribeRule<VerbFormRule>({
        "Verb form",
        "Flags the wrong form of a verb after \"have\", \"did\" or a word like \"should\": \"have went\", \"did not "
        "went\", \"should has known\", \"wanted to went\". It is treated as formal: inside dialogue it is only "
        "flagged when dialogue checking is strict, because forms like \"I seen\" and \"had took\" are how some "
        "characters talk.",
        {"I have went there many times.", "She has ate nothing since morning.", "He did not went to the meeting.",
         "They should has known better.", "She wanted to went home.", "He didn't walked far.",
         "We had already took the road north.", "He didn't had any money left.", "She does not likes the cold.",
         "I have saw that man before."},
        {"I have gone there many times.", "He did not go to the meeting.", "The little she had went to her son.",
         "He had rose bushes by the gate.", "The man she spoke to gave a nod.",
         "\u201CI have went there many times,\u201D he said.", "He didn't used to mind.",
         "Those he had known came to see him.", "May came too soon that year.", "She does not like the cold.",
         "He had saw blades in his pack."},
        RuleCategory::Agreement,
        true,
    });
    return info;
}

// Tells whether "have" at index a closes a clause about something named earlier, so that the next
// verb has another subject. It looks back at most four words and stops at punctuation. In "The
// little she had went", a is 3 and "little" is at 1, so it returns true. A noun directly before,
// as in "The man had went", is the subject of "had", so it returns false.
bool VerbFormRule::OwnedBefore(const Sentence& s, int a) {
    for (int k = a - 1; k >= 0 && k >= a - 4; --k) {
        if (!s.IsWord(k)) return false;
        if (kObjectWords.contains(s.Lower(k)) || s.Types()[k] == WordType::Noun) return k < a - 1;
    }
    return false;
}

// Goes from an inflected word to its dictionary base, taking the first base for which the word has
// the requested form. A word without an id, or a sentence without word data, gives no result, and
// the caller then makes no finding.
std::optional<std::u16string> VerbFormRule::RegularBase(const Sentence& s, int j, WordForms form) {
    const int32_t id = s.Ids()[j];
    if (id == -1 || s.Data() == nullptr) return std::nullopt;
    for (const auto& [base, forms] : s.Data()->BasesOf(id)) {
        if (SharesForm(forms, form)) return s.Lexicon().Words()[static_cast<size_t>(base)];
    }
    return std::nullopt;
}

void VerbFormRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    for (int i = 0; i + 1 < s.Count(); ++i) {
        if (!s.IsWord(i)) continue;
        const std::u16string& w = s.Lower(i);
        const bool have = kHaveWords.contains(w);
        const bool doWord = kDoWords.contains(w);
        const bool doNeg = kDoNegatives.contains(w);
        // A capitalized modal is skipped because it may be a name or a month, as in "May came too
        // soon that year".
        const bool modal = kModals.contains(w) && !s.IsCapitalized(i);
        const bool to = w == u"to" && i > 0 && s.IsWord(i - 1) && kToVerbs.contains(s.Lower(i - 1));
        if (!have && !doWord && !doNeg && !modal && !to) continue;

        bool negated = doNeg;
        int j = i + 1;
        // In "did not really went" with "did" at i, the loop passes i + 1 and i + 2 and leaves j
        // at i + 3 on "went". A "not" or "never" on the way is remembered for the "do" branch.
        while (!to && j < s.Count() && j <= i + 2 && s.IsWord(j) && kSkippableAdverbs.contains(s.Lower(j))) {
            if (s.Is(j, {u"not", u"never"})) negated = true;
            ++j;
        }
        // A capitalized word here may be a name rather than a verb.
        if (j >= s.Count() || !s.IsWord(j) || s.IsCapitalized(j)) continue;
        const std::u16string& v = s.Lower(j);

        std::optional<std::u16string> r;
        if (have) {
            const auto past = PastForms().find(v);
            // "Have went" gives "gone" from the table. Only listed past forms are corrected, so
            // "He had rose bushes" passes because "rose" is not listed.
            if (past != PastForms().end() && past->second.second != v && !OwnedBefore(s, i)) {
                r = past->second.second;
            } else if (v == u"saw" && j == i + 1 && !OwnedBefore(s, i)) {
                // "Saw" is also a noun, so it is handled apart from the table and must directly
                // follow "have". A noun after it suggests a tool, as in "had saw blades", but the
                // listed words are objects, so "have saw that man" still gives "seen".
                const bool tool = j + 1 < s.Count() && s.IsWord(j + 1) && s.Types()[j + 1] == WordType::Noun &&
                                  !s.Is(j + 1, {u"that", u"this", u"him", u"her", u"them", u"it"});
                if (!tool) r = u"seen";
            }
        } else if (doWord || doNeg) {
            // Without a negation the "do" word may be a main verb with another clause after it, as
            // in "what he did went unnoticed".
            if (!negated) continue;
            const WordType type = s.Types()[j];
            const WordForms forms = s.Forms(j);
            if (const std::u16string* plain = IrregularPlain(v)) {
                r = *plain;
            } else if (v == u"had" || v == u"has") {
                r = u"have";
            } else if (v != u"does" && v != u"is" && v != u"was" && type == WordType::Verb && s.Ids()[j] >= 0 &&
                       forms == WordForms::VerbThirdPerson && RegularBase(s, j, WordForms::VerbThirdPerson)) {
                r = RegularBase(s, j, WordForms::VerbThirdPerson);
            } else if (v == u"used") {
                continue;
            } else if (type == WordType::Verb && SharesForm(forms, WordForms::VerbPast) &&
                       !SharesForm(forms, WordForms::VerbBase) && v.ends_with(u"ed")) {
                r = RegularBase(s, j, WordForms::VerbPast);
            }
        } else if (v == u"has") {
            r = u"have";
        } else if (const std::u16string* plain = IrregularPlain(v)) {
            r = *plain;
        }
        // Drops verbs for which no branch found a form, including a regular verb whose base is
        // unknown, and suggestions that would change nothing.
        if (!r || *r == v) continue;

        const Token& t = s.Tokens()[j];
        // Only the replacement follows the capitals of the written verb; the message quotes the
        // table's or lexicon's own spelling.
        const std::u16string suggestion = s.IsAllCapitals(j) ? unicode::ToUpper(*r) : *r;
        findings.push_back(
            {t.Start,
             t.Length,
             u"After " + Quoted(s.TextOf(i)) + u" the verb should be " + Quoted(*r) + u", not " + Quoted(s.TextOf(j)) +
                 u".",
             have ? u"After \"have\", \"has\" or \"had\" a verb takes its past participle: \"have gone\", not \"have "
                    u"went\"."
                  : u"After \"did\", \"to\" and words like \"should\" a verb takes its plain form: \"did not go\", "
                    u"\"should have\".",
             {{suggestion, t.Start, t.Length}}});
    }
}

}  // namespace nolt
