// The facade: word-state swaps, option resolution, the document loop and the per-paragraph check.
#include "checker/Checker.h"

#include <algorithm>
#include <set>

#include "checker/CheckCache.h"
#include "checker/Errors.h"
#include "checker/RuleCatalog.h"
#include "checker/Unicode.h"
#include "checker/segmentation/Tokenizer.h"

namespace nolt {
namespace {

// Checks documents for spelling and grammar against a dictionary and word sets that can change at
// run time. CheckDocument resolves the options, takes one snapshot of the word state and finds the
// dialogue across the paragraphs, then passes each paragraph that isn't a scene break to
// CheckCore. That method asks the cache, tokenizes, runs the enabled checkers and stores what they
// found. A change of words builds a new state and swaps it in atomically, so a running check keeps
// the words it began with. Resolved options and views of selected word sets are remembered for
// reuse, each under a mutex.
std::atomic<uint64_t> g_nextCheckerSerial{1};

std::u16string Quote(std::u16string_view text) {
    std::u16string s = u"\u201C";
    s += text;
    s += u"\u201D";
    return s;
}

const char16_t* DialectName(Dialect d) {
    switch (d) {
        case Dialect::American:
            return u"American English";
        case Dialect::British:
            return u"British English";
        case Dialect::BritishIze:
            return u"British English with -ize spellings";
        case Dialect::Canadian:
            return u"Canadian English";
        case Dialect::Australian:
            return u"Australian English";
    }
    return u"";
}

// Builds the state for a new set of words and carries over those views of the previous state whose
// word sets are all unchanged. If a view selects "names" and only "places" was edited, it keeps
// its spelling state and therefore its id, so results cached under that id remain usable.
WordStatePtr MakeWordState(CustomWordsPtr words, const WordState* previous) {
    auto state = std::make_shared<WordState>();
    state->State = std::make_shared<const SpellingState>(words);
    // Moved only after the spelling state has taken its copy of the pointer; the reverse order
    // would hand it a null one.
    state->Words = std::move(words);
    if (previous != nullptr) {
        // A check on another thread may be adding a view to the previous state at this moment. The
        // new state needs no lock, since nobody else can see it yet.
        std::lock_guard lock(previous->ViewLock);
        for (const auto& [key, view] : previous->Views) {
            const bool unchanged = std::all_of(view->Names.begin(), view->Names.end(), [&](const std::string& name) {
                return CustomWords::HasSameSet(*state->Words, *previous->Words, name);
            });
            if (unchanged) state->Views.emplace(key, view);
        }
    }
    return state;
}

// Words are looked up in NFC, so custom words are kept in NFC too, however they were typed.
std::vector<std::u16string> Composed(const std::vector<std::u16string>& words) {
    std::vector<std::u16string> composed = words;
    for (std::u16string& word : composed) {
        std::u16string nfc;
        // A word that ToNfc returns false for is kept as it was typed.
        if (unicode::ToNfc(word, nfc)) word = std::move(nfc);
    }
    return composed;
}

// The marks that may follow the end of a sentence: straight and curly quotes, closing brackets,
// and the asterisk and underscore.
bool IsQuoteOrCloser(char16_t c) {
    return c == u'"' || c == u'\'' || c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D || c == u')' ||
           c == u'*' || c == u']' || c == u'_';
}

}  // namespace

Checker::Checker(LexiconPtr lexicon, BuiltInListsPtr lists, CheckerOptionsPtr defaultOptions)
    : serial_(g_nextCheckerSerial.fetch_add(1)),
      lexicon_(lexicon),
      lists_(lists),
      wordState_(MakeWordState(CustomWords::Empty(), nullptr)),
      spellChecker_(lexicon, lists),
      grammar_(GrammarEngine::CreateDefault(lexicon)),
      defaultOptions_(defaultOptions ? std::move(defaultOptions) : CheckerOptions::Default()) {
    // The spelling rules come first and the grammar engine's rules follow; only pointers to their
    // infos are kept.
    for (const RuleInfo* rule : RuleCatalog::All()) rules_.push_back(rule);
    for (const auto& rule : grammar_->Rules()) rules_.push_back(&rule->Info());
}

template <typename F>
void Checker::Update(F change) {
    // If another thread swaps the state between the load and the exchange, the exchange fails and
    // the loop starts over from the newer words, so neither change is lost. The change function
    // can therefore run several times and must do nothing but compute its result.
    while (true) {
        WordStatePtr current = wordState_.load();
        CustomWordsPtr words = change(*current->Words);
        // The same pointer back means that nothing changed. Leaving the state alone keeps its ids,
        // and with them the cached results.
        if (words == current->Words) return;
        WordStatePtr next = MakeWordState(std::move(words), current.get());
        if (wordState_.compare_exchange_strong(current, next)) return;
    }
}

void Checker::SetWords(const std::string& setName, const std::vector<std::u16string>& words, WordScope scope) {
    // Normalized once, outside the function given to Update, which may be called again on a retry.
    const std::vector<std::u16string> composed = Composed(words);
    Update([&](const CustomWords& w) { return w.WithSet(setName, composed, scope); });
}

void Checker::AddWords(const std::string& setName, const std::vector<std::u16string>& words) {
    const std::vector<std::u16string> composed = Composed(words);
    Update([&](const CustomWords& w) { return w.WithAdded(setName, composed, WordScope::Everywhere); });
}

void Checker::RemoveWords(const std::string& setName, const std::vector<std::u16string>& words) {
    const std::vector<std::u16string> composed = Composed(words);
    Update([&](const CustomWords& w) { return w.WithRemoved(setName, composed); });
}

Checker::Live Checker::LiveStates() const {
    // State and ids come from a single load, so they belong together even if the words are swapped
    // meanwhile. The ids cover the full state and each of its views, because cached results may
    // stem from either.
    Live live{wordState_.load(), {}};
    live.Ids.insert(live.State->State->Id());
    std::lock_guard lock(live.State->ViewLock);
    for (const auto& [key, view] : live.State->Views) live.Ids.insert(view->State->Id());
    return live;
}

std::shared_ptr<const ResolvedOptions> Checker::Resolve(const CheckerOptionsPtr& given) const {
    // Null options mean the checker's defaults.
    const CheckerOptionsPtr& options = given ? given : defaultOptions_;
    {
        // The lock is released before the options are worked out, so two threads may resolve the
        // same ones at once; try_emplace below then keeps the first result and both return it.
        std::lock_guard lock(resolvedLock_);
        if (auto it = resolved_.find(options->Serial()); it != resolved_.end()) return it->second.Resolved;
    }
    const CheckerOptions::Values& v = options->Get();
    auto r = std::make_shared<ResolvedOptions>();
    r->QuoteStyle = options->EffectiveQuoteStyle();
    r->Spelling.Dialect = v.Dialect;
    r->Spelling.Dialogue = v.DialogueStrictness;
    r->Spelling.FlagOtherDialects = options->IsEnabled(&RuleCatalog::OtherDialect);
    r->Spelling.MaxSuggestions = std::max(0, v.MaxSuggestions);
    r->Spelling.QuoteStyle = r->QuoteStyle;
    for (size_t i = 0; i < kSpellingRuleCount; ++i) {
        // The flag's index is the rule's position in the catalog. CheckCore looks it up by
        // SpellingKind, so the catalog must begin with the spelling rules in the order of that
        // enum.
        r->SpellingRules[i] = options->IsEnabled(RuleCatalog::All()[i]);
        r->SpellingOn = r->SpellingOn || r->SpellingRules[i];
    }
    for (const auto& rule : grammar_->Rules()) {
        // One flag for each rule in the engine's own order, as the grammar check receives them
        // without ids.
        r->GrammarRules.push_back(options->IsEnabled(&rule->Info()));
        r->GrammarOn = r->GrammarOn || r->GrammarRules.back();
    }
    // The fingerprint is the options' share of a cache key. Dialect 1, quote style 0, strictness 2
    // and 5 suggestions give "1.0.2.5.", followed by a 1 or 0 for each rule. The chosen word sets
    // are left out because the id of the spelling state already covers them. A new option that
    // affects results has to be added here, or the cache would return results made under another
    // setting.
    r->Fingerprint = std::to_string(static_cast<int>(v.Dialect)) + "." +
                     std::to_string(static_cast<int>(r->QuoteStyle)) + "." +
                     std::to_string(static_cast<int>(v.DialogueStrictness)) + "." +
                     std::to_string(r->Spelling.MaxSuggestions) + ".";
    for (bool on : r->SpellingRules) r->Fingerprint += on ? '1' : '0';
    for (bool on : r->GrammarRules) r->Fingerprint += on ? '1' : '0';
    if (v.WordSets) {
        // The set sorts the names and drops duplicates, so a selection of "b", "a", "b" and one of
        // "a", "b" lead to the same view key, "a" and "b" joined by a newline.
        const std::set<std::string> names(v.WordSets->begin(), v.WordSets->end());
        r->WordSetNames.emplace(names.begin(), names.end());
        for (const std::string& name : *r->WordSetNames) {
            if (!r->ViewKey.empty()) r->ViewKey += '\n';
            r->ViewKey += name;
        }
    }
    std::lock_guard lock(resolvedLock_);
    auto [it, inserted] = resolved_.try_emplace(options->Serial(), ResolvedEntry{options, r});
    if (inserted && resolved_.size() >= resolvedSweepAt_) {
        // Entries whose options object no longer exists are dropped. The next sweep waits until
        // the map has doubled, and for at least 64 entries: with 200 left it comes at 400, with 10
        // left at 64. This keeps the cost of sweeping small for each insertion.
        std::erase_if(resolved_, [](const auto& entry) { return entry.second.Owner.expired(); });
        resolvedSweepAt_ = std::max<size_t>(64, resolved_.size() * 2);
    }
    return it->second.Resolved;
}

SpellingStatePtr Checker::StateFor(const WordState& words, const ResolvedOptions& resolved) const {
    // Without a selection all the words apply. A selection that is present but empty is a
    // different case and goes on to ask for a subset of no sets.
    if (!resolved.WordSetNames) return words.State;
    // Held while the view is built, so that two threads asking for the same selection get one
    // state with one id. Two ids would split the cache entries between them.
    std::lock_guard lock(words.ViewLock);
    if (auto it = words.Views.find(resolved.ViewKey); it != words.Views.end()) return it->second->State;
    CustomWordsPtr subset = words.Words->Subset(*resolved.WordSetNames);
    SpellingStatePtr state =
        subset == words.Words ? words.State : std::make_shared<const SpellingState>(std::move(subset));
    words.Views.emplace(resolved.ViewKey,
                        std::make_shared<const WordStateView>(WordStateView{state, *resolved.WordSetNames}));
    return state;
}

bool Checker::LeavesSentenceOpen(std::u16string_view text) {
    // Spaces, quotes and closers at the end are skipped to reach the last real character. A
    // paragraph ending in a full stop and a closing quote counts as closed, one ending in a comma
    // and a quote as open. One with nothing left, or a scene break, leaves nothing open.
    size_t end = text.size();
    while (end > 0 && (unicode::IsWhiteSpace(text[end - 1]) || IsQuoteOrCloser(text[end - 1]))) --end;
    if (end == 0 || Tokenizer::IsSceneBreak(text)) return false;
    const char16_t last = text[end - 1];
    return !(last == u'.' || last == u'!' || last == u'?' || last == 0x2026);
}

std::vector<ParagraphResultPtr> Checker::CheckDocument(const std::vector<std::u16string>& paragraphs,
                                                       const CheckerOptionsPtr& options, std::stop_token cancel,
                                                       CheckCache* cache) const {
    // Serials are compared because a new checker can be created at the address of a destroyed one,
    // which would make pointers look equal.
    if (cache != nullptr && cache->CheckerSerial() != serial_) {
        throw ArgumentError("The check cache belongs to another checker.");
    }
    const auto resolved = Resolve(options);
    // Read once for the whole document, so every paragraph is checked against the same words. The
    // local pointer also keeps that state alive if another thread replaces it.
    const WordStatePtr words = wordState_.load();
    const SpellingStatePtr state = StateFor(*words, *resolved);
    // Found for the whole document before the loop; entry i belongs to paragraph i.
    const auto dialogue = DialogueDetector::DetectDocument(paragraphs, resolved->QuoteStyle);
    std::vector<ParagraphResultPtr> results;
    results.reserve(paragraphs.size());
    // Each paragraph's open end is both part of its result and what the next paragraph continues.
    bool continues = false;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        // Cancelling discards the results gathered so far, though paragraphs already checked stay
        // in the cache.
        if (cancel.stop_requested()) throw OperationCanceledError();
        const std::u16string& text = paragraphs[i];
        const bool leavesOpen = LeavesSentenceOpen(text);
        // A scene break gets an empty result without a check. LeavesSentenceOpen returned false
        // for it, so the paragraph after it starts a new sentence.
        if (Tokenizer::IsSceneBreak(text)) {
            results.push_back(
                std::make_shared<const ParagraphResult>(ParagraphResult{{}, dialogue[i].EndsInDialogue, false}));
        } else {
            results.push_back(CheckCore(text, dialogue[i], *resolved, state, cache, continues, leavesOpen));
        }
        continues = leavesOpen;
    }
    return results;
}

ParagraphResultPtr Checker::CheckCore(std::u16string_view text, const DialogueResult& dialogue,
                                      const ResolvedOptions& resolved, const SpellingStatePtr& state, CheckCache* cache,
                                      bool continues, bool leavesOpen) const {
    // With every rule off there is nothing to find, so neither the tokenizer nor the cache is
    // used.
    if (!resolved.SpellingOn && !resolved.GrammarOn) {
        return std::make_shared<const ParagraphResult>(ParagraphResult{{}, dialogue.EndsInDialogue, leavesOpen});
    }
    std::optional<CheckCacheKey> key;
    if (cache != nullptr) {
        // leavesOpen is not part of the key because it follows from the text alone, whereas
        // continues depends on the paragraph before.
        key.emplace(std::u16string(text), state->Id(), resolved.Fingerprint, dialogue.Spans, std::vector<TextSpan>{},
                    dialogue.EndsInDialogue, continues);
        ParagraphResultPtr hit;
        if (cache->TryGet(*key, hit)) return hit;
    }
    const std::vector<Token> tokens = Tokenizer::Tokenize(text, nullptr);
    auto result = std::make_shared<ParagraphResult>();
    std::vector<Issue>& issues = result->Issues;
    if (resolved.SpellingOn) {
        SpellingContext context;
        context.Dialogue = &dialogue;
        context.Tokens = &tokens;
        const SpellingResult spelling = spellChecker_.CheckParagraph(text, resolved.Spelling, &context, state.get());
        for (const SpellingIssue& issue : spelling.Issues) {
            // The spell checker reports all its kinds as long as one spelling rule is on, so those
            // of switched-off rules are filtered out here.
            if (resolved.SpellingRules[static_cast<size_t>(issue.Kind)]) {
                issues.push_back(ToIssue(issue, resolved.Spelling.Dialect));
            }
        }
    }
    if (resolved.GrammarOn) {
        const size_t before = issues.size();
        grammar_->Check(text, tokens, &dialogue, state->Words().get(), resolved.GrammarRules,
                        resolved.Spelling.Dialogue, resolved.QuoteStyle, issues, continues);
        // Sorting is needed only if the grammar check added something to merge. Spelling issues at
        // 4 and 20 and a grammar issue at 10 end up as 4, 10, 20; at the same start the rule id
        // decides.
        if (issues.size() > before && issues.size() > 1) {
            std::stable_sort(issues.begin(), issues.end(), [](const Issue& a, const Issue& b) {
                return a.Start != b.Start ? a.Start < b.Start : a.Rule->Id < b.Rule->Id;
            });
        }
    }
    result->EndsInDialogue = dialogue.EndsInDialogue;
    result->LeavesSentenceOpen = leavesOpen;
    // From here on the result is read-only, as the cache and several callers may share it.
    ParagraphResultPtr frozen = std::move(result);
    if (cache != nullptr) cache->Add(*key, frozen);
    return frozen;
}

Issue Checker::ToIssue(const SpellingIssue& s, Dialect dialect) const {
    Issue issue;
    issue.Rule = &RuleCatalog::For(s.Kind);
    // The cast needs each SpellingKind to have the same numeric value as its counterpart in
    // IssueKind.
    issue.Kind = static_cast<IssueKind>(s.Kind);
    issue.Text = s.Word;
    issue.Start = s.Start;
    issue.Length = s.Length;
    for (const SpellingSuggestion& g : s.Suggestions) issue.Suggestions.push_back({g.Text, g.Start, g.Length});
    // True if the first suggestion replaces exactly the flagged word. For a word at 10 of length
    // 5, a suggestion covering 10 with length 8 also changes the text after it, so the message
    // doesn't present it as the spelling of that word. It is false as well without suggestions,
    // which keeps the messages below from reading the first one.
    const bool sameSpan =
        !s.Suggestions.empty() && s.Suggestions[0].Start == s.Start && s.Suggestions[0].Length == s.Length;
    const std::u16string word = Quote(s.Word);
    switch (s.Kind) {
        case SpellingKind::Misspelling:
            issue.Message = word + u" is not a known word.";
            issue.Explanation =
                u"The word is not in the dictionary or in your word lists. If it is intended, add it to a word list.";
            break;
        case SpellingKind::UnknownName:
            issue.Message = word + u" is not a known word. It looks like a name.";
            issue.Explanation =
                u"Capitalized words that are unlike any known word are usually names. Add the name to a word list to "
                u"accept it.";
            break;
        case SpellingKind::OtherDialect:
            issue.Message = sameSpan ? word + u" is spelled " + Quote(s.Suggestions[0].Text) + u" in " +
                                           DialectName(dialect) + u"."
                                     : word + u" is not the " + DialectName(dialect) + u" spelling.";
            issue.Explanation = u"The word is spelled correctly for another dialect of English.";
            break;
        case SpellingKind::Capitalization:
            issue.Message = sameSpan ? word + u" should be written " + Quote(s.Suggestions[0].Text) + u"."
                                     : word + u" needs a capital letter.";
            issue.Explanation = u"Names are written with a capital letter.";
            break;
    }
    return issue;
}

}  // namespace nolt
