// The classifier's tests: case forms, possessives, contractions, archaic verbs, derivations, informal speech,
// stretched words and the parts of hyphenated compounds.
#include "checker/spelling/WordClassifier.h"

#include <algorithm>
#include <array>

#include "checker/Unicode.h"
#include "checker/segmentation/WordLists.h"

namespace nolt {
namespace {

enum class Shape { Lower, Capitalized, Upper, Mixed };

// Text without capitals counts as Lower, the empty string included, so w[0] is read only when a
// character exists. A single capital such as "A" is Upper, not Capitalized, because it has no
// lower-case letter.
Shape ShapeOf(std::u16string_view w) {
    const bool anyUpper = std::any_of(w.begin(), w.end(), unicode::IsUpper);
    const bool anyLower = std::any_of(w.begin(), w.end(), unicode::IsLower);
    if (!anyUpper) return Shape::Lower;
    if (!anyLower) return Shape::Upper;
    if (unicode::IsUpper(w[0]) && std::none_of(w.begin() + 1, w.end(), unicode::IsUpper)) return Shape::Capitalized;
    return Shape::Mixed;
}

// Only the word is lowered, so the ending must be passed in lower case.
bool EndsWithIgnoreCase(std::u16string_view w, std::u16string_view ending) {
    if (w.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i) {
        if (unicode::ToLower(w[w.size() - ending.size() + i]) != ending[i]) return false;
    }
    return true;
}

// Parts accepted beside a hyphen even when the lexicon lacks them as words. The set is built on
// the first call and shared afterwards; lookups need lower-case text.
const U16Set& HyphenPrefixes() {
    static const U16Set set = [] {
        U16Set s;
        for (const char16_t* p :
             {u"non",     u"anti",  u"pre",   u"post",  u"semi",  u"multi", u"pseudo", u"quasi", u"ultra",
              u"counter", u"inter", u"intra", u"sub",   u"super", u"un",    u"re",     u"co",    u"de",
              u"mid",     u"ex",    u"self",  u"neo",   u"proto", u"demi",  u"hemi",   u"bi",    u"tri",
              u"mis",     u"dis",   u"over",  u"under", u"out",   u"extra", u"micro",  u"macro", u"mega",
              u"mini",    u"omni",  u"poly",  u"trans", u"vice",  u"arch",  u"be",     u"a",     u"half",
              u"ill",     u"well",  u"all",   u"cross", u"great", u"step",  u"fore",   u"after"}) {
            s.emplace(p);
        }
        return s;
    }();
    return set;
}

// The double endings let the bare word be the stem: "she'd've" passes through "'d've" with "she",
// while "'ve" alone would need "she'd" to be known.
constexpr std::array<std::u16string_view, 7> kContractions = {u"'d",    u"'ve",    u"'ll", u"'re",
                                                              u"'d've", u"'ll've", u"'n't"};
constexpr std::array<std::u16string_view, 3> kDerivationEndings = {u"like", u"less", u"ness"};
constexpr std::array<std::u16string_view, 11> kDerivationPrefixes = {
    u"non", u"semi", u"pre", u"anti", u"sub", u"super", u"inter", u"over", u"under", u"multi", u"counter"};
constexpr std::array<std::u16string_view, 3> kNounPlusEd = {u"edly", u"edness", u"ed"};

}  // namespace

// The smaller enum value wins. The correction is taken from a, then b, whichever status won, so a
// Known result can still carry one; ClassifyForms clears it for that reason.
WordVerdict WordVerdict::Better(const WordVerdict& a, const WordVerdict& b) {
    WordVerdict v;
    v.Status = std::min(a.Status, b.Status);
    v.Correction = a.Correction ? a.Correction : b.Correction;
    return v;
}

WordClassifier::WordClassifier(LexiconPtr lexicon, BuiltInListsPtr lists)
    : lexicon_(std::move(lexicon)), lists_(std::move(lists)) {}

// Looks up the exact spelling without changing case; ClassifyForms supplies the other case forms.
WordVerdict WordClassifier::LookUp(std::u16string_view word, const ClassifierContext& context) const {
    WordInfo info;
    if (!lexicon_->TryGet(word, info)) return {WordStatus::Unknown, {}};
    // A rare word that is also a listed misspelling is reported as unknown, because the slip is
    // taken to be likelier than the rare word.
    if (info.IsRare() && lists_->Misspellings().contains(word)) return {WordStatus::Unknown, {}};
    if (info.IsInDialect(context.Dialect) || !context.FlagOtherDialects) return {WordStatus::Known, {}};
    // Another dialect's spelling is a finding only with its own twin to offer: a nearby word by edit distance
    // (grey: get) would put a different word in the manuscript.
    if (auto twin = TwinIn(word, context.Dialect)) return {WordStatus::OtherDialect, std::move(twin)};
    return {WordStatus::Known, {}};
}

WordStatus WordClassifier::Look(std::u16string_view word, const ClassifierContext& context) const {
    return LookUp(word, context).Status;
}

// Returns the first listed variant that the lexicon has in the wanted dialect. Without one, LookUp
// treats the word as known rather than reporting it with nothing to offer.
std::optional<std::u16string> WordClassifier::TwinIn(std::u16string_view word, nolt::Dialect dialect) const {
    const auto found = lists_->Variants().find(word);
    if (found == lists_->Variants().end()) return std::nullopt;
    for (const std::u16string& twin : found->second) {
        WordInfo info;
        if (lexicon_->TryGet(twin, info) && info.IsInDialect(dialect)) return twin;
    }
    return std::nullopt;
}

bool WordClassifier::IsKnown(std::u16string_view word, const ClassifierContext& context) const {
    return Look(word, context) == WordStatus::Known;
}

bool WordClassifier::IsFormKnown(std::u16string_view word, const ClassifierContext& context) const {
    return ClassifyForms(word, context).Status == WordStatus::Known;
}

// Tries the word as written, then the case forms its shape allows. Custom words come first and so
// override the lexicon, including its dialect findings. An empty word gives the default verdict,
// Unknown.
WordVerdict WordClassifier::ClassifyForms(std::u16string_view word, const ClassifierContext& context) const {
    if (word.empty()) return {};
    if (context.Words && context.Words->Contains(word, context.InDialogue)) return {WordStatus::Known, {}};
    WordVerdict s = LookUp(word, context);
    if (s.Status == WordStatus::Known) return s;
    const Shape shape = ShapeOf(word);
    if (shape == Shape::Capitalized || shape == Shape::Upper) {
        const std::u16string lower = unicode::ToLower(word);
        s = WordVerdict::Better(s, LookUp(lower, context));
        // Finds names set in capitals: "PARIS" fails as "paris" and is then tried as "Paris". A
        // single letter is left out because its title form is the word already looked up.
        if (shape == Shape::Upper && word.size() >= 2 && s.Status != WordStatus::Known) {
            std::u16string title = lower;
            title[0] = word[0];
            s = WordVerdict::Better(s, LookUp(title, context));
        }
    } else if (shape == Shape::Mixed) {
        // Accepts title case around apostrophes: "O'Clock" is tried as "o'clock". A capital after
        // any other character, as in "McDonald", rules this out, and the exact lookup stands.
        bool apostropheTitle = unicode::IsUpper(word[0]) && word.find(u'\'') != std::u16string_view::npos;
        for (size_t i = 1; apostropheTitle && i < word.size(); ++i) {
            if (unicode::IsUpper(word[i]) && word[i - 1] != u'\'') apostropheTitle = false;
        }
        if (apostropheTitle) s = WordVerdict::Better(s, LookUp(unicode::ToLower(word), context));
    } else if (s.Status == WordStatus::Unknown && word.size() > 3) {
        // A lower-case word that exists only with a capital is reported with that form, as "paris"
        // with "Paris". Words of up to three letters are not tried, and another dialect's spelling
        // keeps its own verdict.
        std::u16string capital(word);
        capital[0] = unicode::ToUpper(capital[0]);
        if (lexicon_->IdOf(capital) >= 0) return {WordStatus::Capitalization, capital};
        if (context.Words) {
            if (auto custom = context.Words->FindIgnoringCase(word, context.InDialogue)) {
                return {WordStatus::Capitalization, std::move(custom)};
            }
        }
    }
    // Better may have combined a Known form with the twin of another, so the twin is kept only
    // where the final status is OtherDialect.
    if (s.Status != WordStatus::OtherDialect) s.Correction.reset();
    return s;
}

// Runs from direct lookups to looser tests: case forms, possessive, contractions, then the tests
// on the lower-cased word. An empty word or one above 64 characters is passed as Known without
// being examined, which also bounds the work below.
WordVerdict WordClassifier::Classify(std::u16string_view word, TokenFlags flags,
                                     const ClassifierContext& context) const {
    if (word.empty() || word.size() > 64) return {WordStatus::Known, {}};
    WordVerdict v = ClassifyForms(word, context);
    if (v.Status == WordStatus::Known) return v;
    // The stem is classified in full, so a possessive inherits its verdict. Each recursion removes
    // two characters, and the length check leaves at least one for the stem.
    if (word.size() >= 3 && word[word.size() - 2] == u'\'' && (word.back() == u's' || word.back() == u'S')) {
        const WordVerdict stem = Classify(word.substr(0, word.size() - 2), TokenFlags::None, context);
        if (stem.Status != WordStatus::Unknown) {
            if (stem.Status == WordStatus::Capitalization) {
                // The name's correction gets the ending back: "paris's" yields "Paris's".
                std::u16string fixed = stem.Correction.value_or(u"");
                fixed += u"'s";
                return {WordStatus::Capitalization, fixed};
            }
            WordVerdict possessive = stem;
            // The ending is copied from the word itself, so 's or 'S stays as typed.
            if (possessive.Correction) *possessive.Correction += word.substr(word.size() - 2);
            v = WordVerdict::Better(v, possessive);
        }
    }
    for (std::u16string_view ending : kContractions) {
        // The stem must be Known outright; another dialect's spelling or a name lacking its
        // capital does not carry the contraction.
        if (word.size() > ending.size() && EndsWithIgnoreCase(word, ending) &&
            IsFormKnown(word.substr(0, word.size() - ending.size()), context)) {
            return {WordStatus::Known, {}};
        }
    }
    const std::u16string w = unicode::ToLower(word);
    // Any of these tests overrides a dialect or capitalization verdict still held in v. Informal
    // words pass only in lenient dialogue; stretched words are tested everywhere, but with tighter
    // limits outside it.
    if (lists_->Archaic().contains(w) || IsArchaicVerb(w, context) || IsRegularDerivation(w, context) ||
        (context.InDialogue && context.Lenient && IsInformal(w, flags, context)) ||
        IsStretched(w, context.InDialogue && context.Lenient, context)) {
        return {WordStatus::Known, {}};
    }
    return v;
}

// Strips the ending and looks for the verb: "speaketh" gives "speak", and "runneth" gives "runn",
// then "run" once the doubled letter is dropped.
bool WordClassifier::IsArchaicVerb(std::u16string_view w, const ClassifierContext& context) const {
    if (w.size() < 5 || !w.ends_with(u"th")) return false;
    if (w.ends_with(u"eth")) {
        const std::u16string_view stem = w.substr(0, w.size() - 3);
        if (stem.size() >= 2) {
            if (IsKnown(stem, context)) return true;
            const size_t n = stem.size();
            if (n >= 2 && stem[n - 1] == stem[n - 2] && IsKnown(stem.substr(0, n - 1), context)) return true;
        }
    }
    // Covers verbs that end in e themselves: "loveth" without "th" is "love", which the stem "lov"
    // above would miss.
    return w[w.size() - 3] == u'e' && IsKnown(w.substr(0, w.size() - 2), context);
}

// Accepts a derivation only when what remains is a known word. The minimum lengths of the
// remainder keep short accidental matches out.
bool WordClassifier::IsRegularDerivation(std::u16string_view w, const ClassifierContext& context) const {
    if (w.size() <= 5) return false;
    // Only the final s goes, so "sufferings" needs "suffering" in the lexicon. The next line
    // removes "ly" in the same way.
    if (w.ends_with(u"ings") && IsKnown(w.substr(0, w.size() - 1), context)) return true;
    if ((w.ends_with(u"ingly") || w.ends_with(u"edly")) && IsKnown(w.substr(0, w.size() - 2), context)) return true;
    for (std::u16string_view ending : kDerivationEndings) {
        if (w.ends_with(ending) && w.size() - ending.size() >= 3 &&
            IsKnown(w.substr(0, w.size() - ending.size()), context)) {
            return true;
        }
    }
    for (std::u16string_view prefix : kDerivationPrefixes) {
        // At least four letters must remain: "nonhuman" passes through "human", but a three-letter
        // remainder is refused.
        if (w.starts_with(prefix) && w.size() - prefix.size() >= 4 && IsKnown(w.substr(prefix.size()), context)) {
            return true;
        }
    }
    // "un" is limited to these endings, so it does not make a word of just any noun, such as
    // "unchair".
    if (w.size() > 6 && w.starts_with(u"un") &&
        (w.ends_with(u"ed") || w.ends_with(u"ing") || w.ends_with(u"able") || w.ends_with(u"ingly"))) {
        if (IsKnown(w.substr(2), context)) return true;
        // Removes "un" and "ly" together: "unblinkingly" has 12 letters, and the 8 taken from
        // position 2 are "blinking".
        if (w.ends_with(u"ingly") && IsKnown(w.substr(2, w.size() - 4), context)) return true;
    }
    return false;
}

// The flags report apostrophes that are not part of w, so the tests below either put one back or
// use lists kept without it.
bool WordClassifier::IsInformal(std::u16string_view w, TokenFlags flags, const ClassifierContext& context) const {
    const U16Set& informal = lists_->Informal();
    if (informal.contains(w)) return true;
    if (HasFlag(flags, TokenFlags::LeadingApostrophe)) {
        // The informal list may hold a word only with its leading apostrophe, so that spelling is
        // looked up as well.
        std::u16string quoted = u"'";
        quoted += w;
        if (informal.contains(quoted) || WordLists::LeadingElisions().contains(w)) return true;
    }
    if (HasFlag(flags, TokenFlags::TrailingApostrophe)) {
        if (WordLists::TrailingElisions().contains(w)) return true;
        // A dropped g: "runnin" with a trailing apostrophe is tried as "running". The length check
        // keeps three-letter words out.
        if (w.size() > 3 && w.ends_with(u"in")) {
            std::u16string withG(w);
            withG += u'g';
            if (IsFormKnown(withG, context)) return true;
        }
    }
    return false;
}

// Shortens runs of three or more equal letters and looks for a known word. Shorter runs are normal
// spelling, so a word without a long run is refused at once.
bool WordClassifier::IsStretched(std::u16string_view w, bool relaxed, const ClassifierContext& context) const {
    size_t longest = 0;
    for (size_t i = 0; i < w.size();) {
        size_t j = i + 1;
        while (j < w.size() && w[j] == w[i]) ++j;
        longest = std::max(longest, j - i);
        i = j;
    }
    if (longest <= 2) return false;
    // Outside lenient dialogue a run of exactly three may be a typing slip, so the shortened word
    // may have only four letters. "sooo" passes as "so", while "runnning" stays a finding because
    // "running" has seven.
    const size_t maxLength = (!relaxed && longest == 3) ? 4 : SIZE_MAX;
    // Tries single letters first, then double ones: "sleeeep" fails as "slep" and passes as
    // "sleep". In one pass all long runs are cut to the same length.
    for (size_t keep = 1; keep <= 2; ++keep) {
        std::u16string reduced;
        for (size_t i = 0; i < w.size();) {
            size_t j = i + 1;
            while (j < w.size() && w[j] == w[i]) ++j;
            reduced.append(j - i >= 3 ? keep : j - i, w[i]);
            i = j;
        }
        if (reduced.size() >= 2 && reduced.size() <= maxLength && IsFormKnown(reduced, context)) return true;
    }
    return false;
}

// Judges one part of a compound more generously than a word on its own: single characters and the
// listed prefixes pass outright. The noun-plus-ed test needs a part before it, as in
// "long-legged", so the first part does not get it.
WordVerdict WordClassifier::ClassifyHyphenPart(std::u16string_view part, TokenFlags flags,
                                               const ClassifierContext& context, bool first) const {
    if (part.size() == 1) return {WordStatus::Known, {}};
    if (part.size() <= 64 && HyphenPrefixes().contains(unicode::ToLower(part))) return {WordStatus::Known, {}};
    WordVerdict v = Classify(part, flags, context);
    if (v.Status == WordStatus::Unknown && !first && IsNounPlusEd(unicode::ToLower(part), context)) {
        return {WordStatus::Known, {}};
    }
    return v;
}

// Tries three stems for each ending: as it stands ("haired", "hair"), with an e restored ("nosed",
// "nose") and with a doubled letter reduced ("legged", "leg"). The stem needs three letters or
// more.
bool WordClassifier::IsNounPlusEd(std::u16string_view w, const ClassifierContext& context) const {
    for (std::u16string_view ending : kNounPlusEd) {
        if (w.size() < ending.size() + 3 || !w.ends_with(ending)) continue;
        const std::u16string_view stem = w.substr(0, w.size() - ending.size());
        if (IsKnown(stem, context)) return true;
        std::u16string withE(stem);
        withE += u'e';
        if (IsKnown(withE, context)) return true;
        const size_t n = stem.size();
        if (n > 2 && stem[n - 1] == stem[n - 2] && IsKnown(stem.substr(0, n - 1), context)) return true;
    }
    return false;
}

// Recognizes "b-b-but": each part before the last hyphen must have one to three characters and
// begin the last part, ignoring case. For this word lastPartStart becomes 4. It is written only on
// success, so callers must not read it after false.
bool WordClassifier::IsStutter(std::u16string_view word, size_t& lastPartStart) {
    const size_t dash = word.rfind(u'-');
    if (dash == std::u16string_view::npos || dash + 1 >= word.size()) return false;
    const std::u16string last = unicode::ToLower(word.substr(dash + 1));
    size_t end = dash;
    while (true) {
        // The test for zero keeps end - 1 from wrapping round, which would restart the search from
        // the end of the word.
        const size_t prev = end == 0 ? std::u16string_view::npos : word.rfind(u'-', end - 1);
        const size_t start = prev == std::u16string_view::npos ? 0 : prev + 1;
        const size_t len = end - start;
        // An empty part, from a leading hyphen or two in a row, ends the search here.
        if (len < 1 || len > 3) return false;
        if (!last.starts_with(unicode::ToLower(word.substr(start, len)))) return false;
        if (prev == std::u16string_view::npos) break;
        end = prev;
    }
    lastPartStart = dash + 1;
    return true;
}

}  // namespace nolt
