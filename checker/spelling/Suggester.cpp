// Candidate search and scoring for suggestions, word splits, case matching and the slip test.
#include "checker/spelling/Suggester.h"

#include <unicode/unorm2.h>

#include <algorithm>

#include "checker/Unicode.h"

namespace nolt {
namespace {

// Finds replacements for a word and judges whether a capitalized word is a slip. Suggest and
// LooksLikeSlip both lowercase the word, ask KnownFix, then go through the lexicon neighbours from
// FindNear and the custom words. Suggest scores these, adds two-word splits and ranks the lot,
// while LooksLikeSlip stops at the first lexicon neighbour that is strong enough. Both share the
// neighbour lists cached under nearLock_, which this limit bounds, so a wide slip test spares
// Suggest a second search.
constexpr size_t kCacheLimit = 4000;
constexpr std::u16string_view kRows[] = {u"qwertyuiop", u"asdfghjkl", u"zxcvbnm"};

// Only keys side by side in one row count: r and t do, a and q do not. A letter stands in one row,
// so the first row that has it decides; characters in no row give false.
bool AreKeyboardNeighbours(char16_t a, char16_t b) {
    for (std::u16string_view row : kRows) {
        const size_t i = row.find(a);
        if (i == std::u16string_view::npos) continue;
        return (i > 0 && row[i - 1] == b) || (i + 1 < row.size() && row[i + 1] == b);
    }
    return false;
}

bool IsVowel(char16_t c) {
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

// The word with its accents taken off (naïve: naive), or nothing when it has none.
std::optional<std::u16string> WithoutAccents(std::u16string_view lower) {
    if (std::all_of(lower.begin(), lower.end(), [](char16_t c) { return c < 0x80; })) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status)) return std::nullopt;
    // Decomposing makes the text longer. Should it outgrow this buffer, the call reports an error
    // and the word is treated as having no accents.
    std::u16string decomposed(lower.size() * 3 + 8, u'\0');
    const int32_t n =
        unorm2_normalize(nfd, reinterpret_cast<const UChar*>(lower.data()), static_cast<int32_t>(lower.size()),
                         reinterpret_cast<UChar*>(decomposed.data()), static_cast<int32_t>(decomposed.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    decomposed.resize(n);
    std::u16string plain;
    for (char16_t c : decomposed) {
        if (!unicode::IsCombiningMark(c)) plain += c;
    }
    // Non-ASCII letters without a combining mark, as in "straße", come through unchanged, so there
    // is nothing to offer.
    if (plain == lower) return std::nullopt;
    return plain;
}

// A candidate found more than one way keeps its best score.
void KeepBest(U16Map<int>& candidates, std::u16string text, int score) {
    // emplace leaves an existing entry alone, so its score is raised by hand: 40 then 55 ends at
    // 55, and 55 then 40 stays there.
    auto [it, inserted] = candidates.emplace(std::move(text), score);
    if (!inserted) it->second = std::max(it->second, score);
}

}  // namespace

Suggester::Suggester(LexiconPtr lexicon, BuiltInListsPtr lists)
    : lexicon_(std::move(lexicon)), lists_(std::move(lists)) {}

bool Suggester::InDialect(const WordInfo& info, const ClassifierContext& context) const {
    return info.IsInDialect(context.Dialect);
}

// The list returned may come from a wider search than asked for, so callers must check each
// distance themselves.
std::shared_ptr<const Suggester::Near> Suggester::FindNear(const std::u16string& lower, int radius) const {
    {
        std::lock_guard lock(nearLock_);
        // A list of radius 2 answers a request for 1, but not the other way round; then the wider
        // search below replaces the entry.
        if (auto it = near_.find(lower); it != near_.end() && it->second->Radius >= radius) return it->second;
    }
    auto found = std::make_shared<Near>();
    found->Radius = radius;
    // The search runs without the lock, so other threads can use the cache meanwhile.
    lexicon_->Index().Find(lower, radius, [&](int32_t id, int distance) { found->Pairs.emplace_back(id, distance); });
    std::lock_guard lock(nearLock_);
    // Callers hold the lists by shared_ptr, so clearing the map does not take away one still being
    // read.
    if (near_.size() >= kCacheLimit) near_.clear();
    near_[lower] = found;
    return found;
}

// soundKey must be SoundKey(lower), which the caller works out once for the whole search. For
// "teh" and "the" at distance 1 with frequency 120: 120 - 60, + 10 for the first letter, + 12 for
// the swap, + 15 for the sound key "th", makes 97.
int Suggester::Score(std::u16string_view lower, std::u16string_view soundKey, std::u16string_view candidate,
                     int distance, int frequency) {
    const std::u16string c = unicode::ToLower(candidate);
    // The bonuses below come to at most 37, less than the 60 an edit costs, so at equal frequency
    // the closer candidate wins.
    int score = frequency - 60 * distance;
    if (!c.empty() && !lower.empty() && c[0] == lower[0]) score += 10;
    if (distance == 1 && IsLikelySlip(lower, c)) score += 12;
    if (distance > 0 && SoundKey(c) == soundKey) score += 15;
    return score;
}

// Recognizes three typing slips: a neighbouring key, two adjacent letters swapped, and a doubled
// letter typed once or a single one typed twice.
bool Suggester::IsLikelySlip(std::u16string_view a, std::u16string_view b) {
    if (a.size() == b.size()) {
        std::vector<size_t> diffs;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) diffs.push_back(i);
            if (diffs.size() > 2) return false;
        }
        if (diffs.size() == 1) return AreKeyboardNeighbours(a[diffs[0]], b[diffs[0]]);
        if (diffs.size() == 2) {
            const size_t i = diffs[0];
            // Both differences must lie side by side and mirror each other, as in "teh" and "the".
            return diffs[1] == i + 1 && a[i] == b[i + 1] && a[i + 1] == b[i];
        }
        return false;
    }
    const std::u16string_view& longer = a.size() > b.size() ? a : b;
    const std::u16string_view& shorter = a.size() > b.size() ? b : a;
    // Stops at the first letter the shorter word lacks. The lengths must differ by one for this to
    // find the extra letter, which holds because Score asks only at distance 1.
    size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) ++i;
    const char16_t c = longer[i];
    // For "runing" and "running" the words part at index 3, where the longer has n after another
    // n, so it counts as a slip.
    return (i > 0 && longer[i - 1] == c) || (i + 1 < longer.size() && longer[i + 1] == c);
}

// Builds a rough key from lowercase input, so words that sound alike compare equal: "phone" and
// "fone" both give "fn". The key stops at 48 letters.
std::u16string Suggester::SoundKey(std::u16string_view w) {
    std::u16string key;
    for (size_t i = 0; i < w.size() && key.size() < 48; ++i) {
        char16_t c = w[i];
        if (c == u'p' && i + 1 < w.size() && w[i + 1] == u'h') {
            c = u'f';
            ++i;
        } else if (c == u'c' || c == u'q') {
            c = u'k';
        } else if (c == u'z') {
            c = u's';
        } else if (c == u'y' && i > 0) {
            // A later y becomes a vowel, so the vowel rule below drops it once the key has begun.
            c = u'i';
        }
        if (!unicode::IsLetter(c)) continue;
        if (IsVowel(c) && !key.empty()) continue;
        // Dropped vowels leave no gap, so repeats across them merge as well: "banana" gives "bn".
        if (!key.empty() && key.back() == c) continue;
        key.push_back(c);
    }
    return key;
}

std::u16string Suggester::MatchCase(std::u16string_view word, std::u16string_view suggestion) {
    // A suggestion with capitals of its own, such as a name, keeps them whatever the writer typed.
    if (std::any_of(suggestion.begin(), suggestion.end(), unicode::IsUpper)) return std::u16string(suggestion);
    const bool hasLetter = std::any_of(word.begin(), word.end(), unicode::IsLetter);
    // "TEH" turns "the" into "THE". One letter is too little to tell all capitals from a
    // capitalized word, and without the letter test a string of digits would count as capitals.
    if (word.size() >= 2 && hasLetter && std::none_of(word.begin(), word.end(), unicode::IsLower)) {
        return unicode::ToUpper(suggestion);
    }
    std::u16string out(suggestion);
    if (!word.empty() && unicode::IsUpper(word[0]) && !out.empty()) out[0] = unicode::ToUpper(out[0]);
    return out;
}

void Suggester::AddSplits(const std::u16string& lower, const ClassifierContext& context,
                          U16Map<int>& candidates) const {
    // Both halves have at least one letter at each cut; a word of one letter or none is not split.
    for (size_t cut = 1; cut < lower.size(); ++cut) {
        const std::u16string_view left(lower.data(), cut);
        const std::u16string_view right(lower.data() + cut, lower.size() - cut);
        auto oneLetterOk = [](std::u16string_view p) { return p.size() != 1 || p == u"a" || p == u"i"; };
        // The only single letters allowed are "a" and "i", so "alot" can become "a lot" but a
        // stray consonant cannot be split off.
        if (!oneLetterOk(left) || !oneLetterOk(right)) continue;
        const auto l = lexicon_->Get(left);
        const auto r = lexicon_->Get(right);
        if (!l || !r || l->IsRare() || r->IsRare() || !InDialect(*l, context) || !InDialect(*r, context)) continue;
        std::u16string text(left);
        text += u' ';
        text += right;
        // The less frequent half sets the score: 200 and 140 give 140 - 105 = 35. The deduction
        // exceeds the 60 of a single edit, so splits tend to rank below close words.
        KeepBest(candidates, std::move(text), std::min<int>(l->Frequency, r->Frequency) - 105);
    }
}

std::vector<std::u16string> Suggester::Suggest(std::u16string_view word, const ClassifierContext& context,
                                               int wanted) const {
    const std::u16string lower = unicode::ToLower(word);
    U16Map<int> candidates;
    // Kept apart from the scored candidates, because a known fix goes first whatever the others
    // score.
    const std::optional<std::u16string> fix = KnownFix(lower, context);
    // Two edits in a word of three letters or fewer would reach mostly unrelated words.
    const int radius = lower.size() > 3 ? 2 : 1;
    const std::u16string sound = SoundKey(lower);
    const bool wordStartsLower = !word.empty() && unicode::IsLower(word[0]);
    const auto near = FindNear(lower, radius);
    for (const auto& [id, distance] : near->Pairs) {
        if (distance > radius) continue;
        const std::u16string& candidate = lexicon_->Words()[id];
        const WordInfo info = lexicon_->Infos()[id];
        if (!InDialect(info, context) || info.NeverSuggest()) continue;
        int penalty = 0;
        if (info.IsRare()) {
            // A rare word that is also listed as a misspelling of something else is no help as a
            // suggestion.
            if (lists_->Misspellings().contains(candidate)) continue;
            penalty += 25;
        }
        if (wordStartsLower && unicode::IsUpper(candidate[0])) {
            const auto lowerInfo = lexicon_->Get(unicode::ToLower(candidate));
            // With "polish" in the dialect, "Polish" is not offered for a word typed in lowercase;
            // a capitalized word without such a twin stays in at a cost of 30.
            if (lowerInfo && InDialect(*lowerInfo, context)) continue;
            penalty += 30;
        }
        // A frequency of 0 is scored as 30, so such a word is not pushed below those with a low
        // class.
        const int frequency = info.Frequency == 0 ? 30 : info.Frequency;
        KeepBest(candidates, candidate, Score(lower, sound, candidate, distance, frequency) - penalty);
    }
    if (context.Words && !context.Words->IsEmpty()) {
        const auto& words = context.Words->SuggestionWords();
        context.Words->Index().Find(lower, radius, [&](int32_t index, int distance) {
            const std::u16string& w = words[index];
            if (context.Words->Contains(w, context.InDialogue)) {
                // Custom words have no frequency class and are scored as if it were 150. Contains
                // is asked first because the answer can depend on being in dialogue.
                KeepBest(candidates, w, Score(lower, sound, w, distance, 150));
            }
        });
    }
    AddSplits(lower, context, candidates);

    std::vector<std::pair<std::u16string, int>> ranked;
    for (auto& [text, score] : candidates) {
        if (text != word) ranked.emplace_back(text, score);
    }
    // Ties go by text, because the order of the hash map is not fixed and equal scores could
    // otherwise change places.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<std::u16string> result;
    if (fix && wanted > 0) result.push_back(MatchCase(word, *fix));
    for (const auto& [text, score] : ranked) {
        if (static_cast<int>(result.size()) >= wanted) break;
        std::u16string styled = MatchCase(word, text);
        // Different candidates can become the same once cased: for "Polsh" both "polish" and
        // "Polish" end as "Polish", and the better-scored one keeps its place.
        if (std::find(result.begin(), result.end(), styled) == result.end()) result.push_back(std::move(styled));
    }
    return result;
}

// A listed misspelling wins and is returned without a dialect check; the unaccented form must be
// in the dialect and open to suggestion.
std::optional<std::u16string> Suggester::KnownFix(const std::u16string& lower, const ClassifierContext& context) const {
    if (auto it = lists_->Misspellings().find(lower); it != lists_->Misspellings().end()) return it->second;
    // The word lists hold no accented spelling of naive or resume, so the writer's word comes first unaccented.
    if (auto plain = WithoutAccents(lower)) {
        const auto info = lexicon_->Get(*plain);
        if (info && InDialect(*info, context) && !info->NeverSuggest()) return plain;
    }
    return std::nullopt;
}

bool Suggester::LooksLikeSlip(std::u16string_view word, const ClassifierContext& context, bool sentenceStart,
                              bool wide) const {
    const std::u16string lower = unicode::ToLower(word);
    if (KnownFix(lower, context)) return true;
    // Up to six letters one edit is allowed, from seven on two, since short words have many
    // neighbours by chance.
    const int limit = lower.size() < 7 ? 1 : 2;
    // wide enlarges only the search, so the cached list can serve Suggest afterwards; the limit
    // check in the loop keeps the answer the same either way.
    const int radius = wide ? std::max(limit, lower.size() > 3 ? 2 : 1) : limit;
    const auto near = FindNear(lower, radius);
    for (const auto& [id, distance] : near->Pairs) {
        if (distance > limit) continue;
        const std::u16string& candidate = lexicon_->Words()[id];
        const WordInfo info = lexicon_->Infos()[id];
        if (!InDialect(info, context) || info.IsRare() || info.NeverSuggest()) continue;
        if (!unicode::IsUpper(candidate[0])) {
            // A lowercase word explains the capital only at a sentence start, and must be common,
            // at 110 or more; elsewhere the capital points to a name.
            if (sentenceStart && info.Frequency > 109) return true;
        } else if ((info.Frequency > 89 || (distance == 1 && info.Frequency != 0)) &&
                   unicode::ToLower(candidate[0]) == lower[0]) {
            // A capitalized neighbour must share the first letter and have a frequency of 90 or
            // more, or any above 0 when one edit away: at distance 2, 89 is too low.
            return true;
        }
    }
    if (context.Words && !context.Words->IsEmpty()) {
        bool found = false;
        const auto& words = context.Words->SuggestionWords();
        context.Words->Index().Find(lower, limit, [&](int32_t index, int) {
            const std::u16string& w = words[index];
            // Custom words need no frequency, only the same first letter. The callback cannot end
            // the search, so found just spares the remaining checks.
            if (!found && context.Words->Contains(w, context.InDialogue) && unicode::ToLower(w[0]) == lower[0]) {
                found = true;
            }
        });
        if (found) return true;
    }
    // With nothing close enough, Report turns the misspelling into an unknown name.
    return false;
}

}  // namespace nolt
