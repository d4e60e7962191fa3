// The spell checker's walk over word tokens, issue kinds, joins, restyled suggestions and per-state caches.
#include "checker/spelling/SpellChecker.h"

#include <algorithm>
#include <atomic>

#include "checker/RuleCatalog.h"
#include "checker/Unicode.h"
#include "checker/segmentation/CharClass.h"
#include "checker/segmentation/Tokenizer.h"

namespace nolt {
namespace {

// Turns the words of one paragraph into spelling issues. CheckParagraph gathers text, tokens,
// options and state in a Run, folds each word to its lookup form and passes it, or the parts of a
// hyphenated word, with a verdict from the classifier to Report. Report settles the kind and
// collects joins and suggestions, then appends the issue to the Run. Slip answers and suggestion
// lists are cached in the SpellingState under its lock, so later checks with the same state reuse
// them.
std::atomic<uint64_t> g_nextStateId{1};

// Counted in UTF-16 units. It sizes the stack buffer in CheckParagraph, which must therefore pass
// over longer tokens, and it bounds the stretch of text Restyle looks at.
constexpr size_t kMaxWord = 64;
// The two words' lengths without the space: 20 and 20 may join, 21 and 20 may not.
constexpr int kMaxJoin = 40;

// The NUL ends the word, so digits in a word cannot run into the digits of the suffix. "teh" with
// dialect value 0 in dialogue gives teh, NUL, 0, 1. The slip cache adds the sentence-start flag as
// extra, since its answer depends on it.
std::u16string CacheKey(std::u16string_view word, Dialect dialect, bool inDialogue, int extra = -1) {
    std::u16string key(word);
    key.push_back(u'\0');
    key.push_back(static_cast<char16_t>(u'0' + static_cast<int>(dialect)));
    key.push_back(inDialogue ? u'1' : u'0');
    if (extra >= 0) key.push_back(static_cast<char16_t>(u'0' + extra));
    return key;
}

// Asks for a capital first and a lowercase letter somewhere after it: "Anna" and "McKay" pass,
// "NASA" and "A" do not.
bool IsCapitalized(std::u16string_view w) {
    return w.size() >= 2 && unicode::IsUpper(w[0]) && std::any_of(w.begin() + 1, w.end(), unicode::IsLower);
}

// The answer cached under key, else computed outside the lock and stored; a full cache starts over.
template <typename V, typename Compute>
V Remembered(std::mutex& lock, U16Map<V>& cache, size_t limit, const std::u16string& key, Compute compute) {
    {
        std::lock_guard guard(lock);
        // Returns a copy: a reference into the map would dangle once another thread clears the
        // cache.
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    // Two threads that miss the same key both compute it; the later store just overwrites the
    // earlier one.
    V value = compute();
    std::lock_guard guard(lock);
    if (cache.size() >= limit) cache.clear();
    cache[key] = value;
    return value;
}

}  // namespace

QuoteStyle SpellingOptions::EffectiveQuoteStyle() const {
    return QuoteStyle.value_or(DefaultQuoteStyle(Dialect));
}

std::string SpellingOptions::ToString() const {
    return std::string("SpellingOptions { Dialect = ") + nolt::ToString(Dialect) +
           ", QuoteStyle = " + (QuoteStyle ? nolt::ToString(*QuoteStyle) : "") +
           ", Dialogue = " + nolt::ToString(Dialogue) +
           ", FlagOtherDialects = " + (FlagOtherDialects ? "True" : "False") +
           ", MaxSuggestions = " + std::to_string(MaxSuggestions) +
           ", EffectiveQuoteStyle = " + nolt::ToString(EffectiveQuoteStyle()) + " }";
}

const char* SpellingIssue::RuleId() const {
    // Kind is used as an index, so the catalog must begin with the spelling rules in the order of
    // SpellingKind. The pointer belongs to the catalog's own string.
    return RuleCatalog::All()[static_cast<size_t>(Kind)]->Id.c_str();
}

// The counter starts at 1 and is atomic, so states built on different threads still get different
// ids.
SpellingState::SpellingState(CustomWordsPtr words) : id_(g_nextStateId.fetch_add(1)), words_(std::move(words)) {}

// What one paragraph check carries from word to word.
struct SpellChecker::Run {
    std::u16string_view text;
    const SpellingOptions& options;
    const std::vector<Token>& tokens;
    const SpellingState& state;
    // Replaced for each word checked, because being in dialogue can change from word to word.
    ClassifierContext context;
    bool suggestionsOn;
    // Whether the paragraph as a whole writes apostrophes curly; found once, since every suggestion asks.
    bool curlyParagraph;
    std::vector<SpellingIssue> issues;

    // Walks back over punctuation until a mark decides. In ". (Anna" the bracket is passed over
    // and the full stop answers yes; after a comma or another word the answer is no. A token is
    // judged by its first character alone.
    bool IsSentenceStart(int index) const {
        for (int k = index - 1; k >= 0; --k) {
            const Token& t = tokens[k];
            if (t.Kind != TokenKind::Punctuation) return false;
            const char16_t c = text[t.Start];
            if (c == u'!' || c == u'"' || c == u'.' || c == u':' || c == u'?' || c == 0x2014 || c == 0x201C ||
                c == 0x2026) {
                return true;
            }
            // These marks can stand on either side of a sentence boundary, so the one before them
            // has to decide.
            if (c == u'\'' || c == u'(' || c == u'[' || c == 0x2018 || c == 0x2019 || c == 0x201D) continue;
            return false;
        }
        // Nothing but neutral marks came before, so the word opens the paragraph.
        return true;
    }
};

// The default state has no custom words and serves calls that pass no state; its caches live as
// long as the checker.
SpellChecker::SpellChecker(LexiconPtr lexicon, BuiltInListsPtr lists)
    : lexicon_(lexicon),
      lists_(lists),
      classifier_(lexicon, lists),
      suggester_(lexicon, lists),
      defaultState_(CustomWords::Empty()) {}

bool SpellChecker::IsCurlyParagraph(std::u16string_view text) {
    // A paragraph that mixes both kinds, or has neither, does not count as curly; Restyle then
    // goes by the text near the issue.
    return text.find(char16_t(0x2019)) != std::u16string_view::npos && text.find(u'\'') == std::u16string_view::npos;
}

std::u16string SpellChecker::Restyle(std::u16string_view text, int start, const std::u16string& suggestion,
                                     bool curlyParagraph) {
    if (suggestion.find(u'\'') == std::u16string::npos) return suggestion;
    // The window starts at the issue and may run on past the word, so a curly apostrophe in a
    // following word counts too.
    const std::u16string_view local = text.substr(start, std::min<size_t>(kMaxWord, text.size() - start));
    const bool curly = local.find(char16_t(0x2019)) != std::u16string_view::npos || curlyParagraph;
    if (!curly) return suggestion;
    std::u16string out = suggestion;
    std::replace(out.begin(), out.end(), u'\'', char16_t(0x2019));
    return out;
}

// Offers the word joined to its neighbour, as in "some where" to "somewhere". The next word is
// tried before the previous one, which also fixes their order in the list.
void SpellChecker::AddJoins(Run& run, int i, std::vector<SpellingSuggestion>& out) const {
    const auto tryJoin = [&](int a, int b) {
        if (a < 0 || b >= static_cast<int>(run.tokens.size())) return;
        const Token& first = run.tokens[a];
        const Token& second = run.tokens[b];
        if (first.Kind != TokenKind::Word || second.Kind != TokenKind::Word) return;
        // Just one plain space may lie between the words; a line break, a tab or two spaces rule
        // the join out.
        if (second.Start != first.End() + 1 || run.text[first.End()] != u' ') return;
        if (first.Length + second.Length > kMaxJoin) return;
        std::u16string joined(run.text.substr(first.Start, first.Length));
        joined += run.text.substr(second.Start, second.Length);
        // The lexicon is asked in lowercase with straight apostrophes, while the suggestion keeps
        // the letters as written.
        std::u16string lower = unicode::ToLower(joined);
        std::replace(lower.begin(), lower.end(), char16_t(0x2019), u'\'');
        const auto info = lexicon_->Get(lower);
        if (!info || !info->IsInDialect(run.options.Dialect) || info->IsRare()) return;
        // Being in the lexicon is not enough: the joined word as written, capitals included, must
        // also pass the classifier, or the suggestion could itself be flagged.
        if (classifier_.ClassifyForms(joined, run.context).Status != WordStatus::Known) return;
        // The span covers both words and the space, so it is wider than the issue and, for the
        // previous word, starts before it.
        out.push_back({first.Start, second.End() - first.Start, std::move(joined)});
    };
    tryJoin(i, i + 1);
    tryJoin(i - 1, i);
}

// A tokenIndex of -1 marks part of a hyphenated word. It turns off the slip test and the joins,
// which both need the token's place among its neighbours.
void SpellChecker::Report(Run& run, int tokenIndex, int start, int length, std::u16string_view word,
                          const WordVerdict& verdict) const {
    if (verdict.Status == WordStatus::Known) return;
    SpellingKind kind = verdict.Status == WordStatus::OtherDialect     ? SpellingKind::OtherDialect
                        : verdict.Status == WordStatus::Capitalization ? SpellingKind::Capitalization
                                                                       : SpellingKind::Misspelling;
    const std::u16string_view written = run.text.substr(start, length);
    // Capitals are judged on the text as written. A capitalized word that resembles nothing known
    // is reported as an unknown name rather than a misspelling.
    if (kind == SpellingKind::Misspelling && tokenIndex >= 0 && IsCapitalized(written)) {
        const bool sentenceStart = run.IsSentenceStart(tokenIndex);
        const std::u16string key = CacheKey(word, run.options.Dialect, run.context.InDialogue, sentenceStart);
        const bool slip = Remembered(run.state.lock_, run.state.slips_, SpellingState::kCacheLimit, key, [&] {
            return suggester_.LooksLikeSlip(word, run.context, sentenceStart, run.suggestionsOn);
        });
        if (!slip) kind = SpellingKind::UnknownName;
    }
    std::vector<SpellingSuggestion> suggestions;
    if (kind == SpellingKind::Capitalization) {
        // Added even when MaxSuggestions is 0, unlike the suggestions in the other branches.
        suggestions.push_back(
            {start, length, Restyle(run.text, start, verdict.Correction.value_or(u""), run.curlyParagraph)});
    } else if (kind == SpellingKind::OtherDialect && verdict.Correction) {
        // The dialect's own spelling is the one fix; edit-distance neighbours of a correct word are other words.
        if (run.suggestionsOn) {
            // The correction takes over the writer's capitals: "Colour" with the correction
            // "color" gives "Color".
            const std::u16string twin = Suggester::MatchCase(word, *verdict.Correction);
            suggestions.push_back({start, length, Restyle(run.text, start, twin, run.curlyParagraph)});
        }
    } else if (run.suggestionsOn) {
        // Joins go in first and use up places, so with a limit of 5 and one join at most four list
        // entries follow.
        if (kind == SpellingKind::Misspelling && tokenIndex >= 0) AddJoins(run, tokenIndex, suggestions);
        const std::u16string key = CacheKey(word, run.options.Dialect, run.context.InDialogue);
        const std::vector<std::u16string> list =
            Remembered(run.state.lock_, run.state.suggestions_, SpellingState::kCacheLimit, key,
                       [&] { return suggester_.Suggest(word, run.context, std::max(5, run.options.MaxSuggestions)); });
        for (const std::u16string& s : list) {
            if (static_cast<int>(suggestions.size()) >= run.options.MaxSuggestions) break;
            // Restyling comes after the cache, so one stored list serves paragraphs with curly and
            // with straight apostrophes.
            suggestions.push_back({start, length, Restyle(run.text, start, s, run.curlyParagraph)});
        }
    }
    run.issues.push_back({start, length, kind, std::u16string(written), std::move(suggestions)});
}

SpellingResult SpellChecker::CheckParagraph(std::u16string_view text, const SpellingOptions& options,
                                            const SpellingContext* context, const SpellingState* state) const {
    static const SpellingContext kEmpty;
    if (context == nullptr) context = &kEmpty;
    // A scene break has no words to check and hands the dialogue state on unchanged.
    if (Tokenizer::IsSceneBreak(text)) return {{}, context->StartsInDialogue};
    // Declared outside the if, like tokenized below, because the pointer used to the end of the
    // function may refer to it.
    DialogueResult detected;
    const DialogueResult* dialogue = context->Dialogue;
    if (dialogue == nullptr) {
        detected = DialogueDetector::Detect(text, options.EffectiveQuoteStyle(), context->StartsInDialogue,
                                            context->SkipRanges, context->DialogueRanges, true, false);
        dialogue = &detected;
    }
    std::vector<Token> tokenized;
    const std::vector<Token>* tokens = context->Tokens;
    if (tokens == nullptr) {
        tokenized = Tokenizer::Tokenize(text, context->SkipRanges);
        tokens = &tokenized;
    }
    if (state == nullptr) state = &defaultState_;
    Run run{text, options, *tokens, *state, {}, options.MaxSuggestions > 0, IsCurlyParagraph(text), {}};
    const SpanIndex dialogueSpans(dialogue->Spans);
    char16_t buffer[kMaxWord];
    for (int index = 0; index < static_cast<int>(tokens->size()); ++index) {
        const Token& token = (*tokens)[index];
        // Tokens passed over here stay in the list, so the sentence-start test and the joins still
        // see them as neighbours.
        if (token.Kind != TokenKind::Word || HasFlag(token.Flags, TokenFlags::Skipped) ||
            token.Length > static_cast<int>(kMaxWord)) {
            continue;
        }
        // The word's first character decides for the whole word.
        const bool inDialogue = dialogueSpans.Contains(token.Start);
        if (inDialogue && options.Dialogue == DialogueStrictness::Off) continue;
        run.context = {state->Words().get(), options.Dialect, inDialogue,
                       options.Dialogue == DialogueStrictness::Lenient, options.FlagOtherDialects};
        for (int k = 0; k < token.Length; ++k) {
            const char16_t c = text[token.Start + k];
            // One unit replaces one unit, so a position in the buffer plus token.Start is the
            // position in the text; the part offsets below rely on this.
            buffer[k] = CharClass::IsApostropheVariant(c) ? u'\'' : CharClass::IsHyphen(c) ? u'-' : c;
        }
        // Offsets and lengths stay those of the text as written; only the lookups see the composed form.
        const std::u16string_view word(buffer, token.Length);
        std::u16string composed;
        // The view may point into composed, which the next lookup overwrites, so each form must be
        // classified and reported before another is looked up.
        const auto lookup = [&composed](std::u16string_view written) {
            return unicode::ToNfc(written, composed) ? std::u16string_view(composed) : written;
        };
        if (!HasFlag(token.Flags, TokenFlags::Hyphenated)) {
            const std::u16string_view form = lookup(word);
            Report(run, index, token.Start, token.Length, form, classifier_.Classify(form, token.Flags, run.context));
            continue;
        }
        // A hyphenated word known as a whole is accepted before its parts are looked at, since a
        // part may be no word by itself.
        if (classifier_.ClassifyForms(lookup(word), run.context).Status == WordStatus::Known) continue;
        size_t lastStart = 0;
        if (WordClassifier::IsStutter(word, lastStart)) {
            const std::u16string_view last = word.substr(lastStart);
            // The piece reported is the end of the token, so a leading apostrophe does not belong
            // to it.
            const TokenFlags flags = token.Flags & TokenFlags::TrailingApostrophe;
            const std::u16string_view form = lookup(last);
            Report(run, index, token.Start + static_cast<int>(lastStart), static_cast<int>(last.size()), form,
                   classifier_.Classify(form, flags, run.context));
            continue;
        }
        size_t partStart = 0;
        // "well-knwon" is cut into 0 to 4 and 5 to 10, then partStart becomes 11 and the loop
        // ends. Doubled or trailing hyphens give empty parts, which are passed over.
        while (partStart <= word.size()) {
            size_t dash = word.find(u'-', partStart);
            if (dash == std::u16string_view::npos) dash = word.size();
            if (dash > partStart) {
                const std::u16string_view part = word.substr(partStart, dash - partStart);
                TokenFlags flags = TokenFlags::None;
                // The apostrophe flags describe the token's outer ends, so only the first part can
                // have the leading one and only the last part the trailing one.
                if (partStart == 0) flags = flags | (token.Flags & TokenFlags::LeadingApostrophe);
                if (dash == word.size()) flags = flags | (token.Flags & TokenFlags::TrailingApostrophe);
                const std::u16string_view form = lookup(part);
                // Each part is reported by itself, so one token can give several issues with
                // separate spans.
                Report(run, -1, token.Start + static_cast<int>(partStart), static_cast<int>(part.size()), form,
                       classifier_.ClassifyHyphenPart(form, flags, run.context, partStart == 0));
            }
            partStart = dash + 1;
        }
    }
    return {std::move(run.issues), dialogue->EndsInDialogue};
}

}  // namespace nolt
