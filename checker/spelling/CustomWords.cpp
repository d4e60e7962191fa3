// Normalising, replacing and querying the custom word sets.
#include "checker/spelling/CustomWords.h"

#include <algorithm>

#include "checker/Unicode.h"

namespace nolt {
namespace {

// Holds named word sets and answers whether a word belongs to them, in all text or in dialogue
// only. The constructor merges the sets by scope into lookup sets, upper-cased copies and a sorted
// suggestion list, and nothing changes after that. The editing methods work on a copy of the set
// map and construct a new value from it; WithAdded and WithRemoved end in WithSet, so all three
// normalise words the same way. Untouched sets are shared between values by pointer, which
// HasSameSet relies on.
bool IsTrimmed(char16_t c) {
    return c == u'\'' || c == u'"' || c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' ||
           c == u'(' || c == u')';
}

// Each entry may hold several words separated by white space; curly apostrophes become straight and surrounding
// quotation marks and punctuation are dropped, so "Ophelia, Kael" and "Kael Ophelia." give the same set.
U16Set Normalise(const std::vector<std::u16string>& words) {
    U16Set set;
    for (const std::u16string& entry : words) {
        size_t i = 0;
        while (i < entry.size()) {
            while (i < entry.size() && unicode::IsWhiteSpace(entry[i])) ++i;
            size_t j = i;
            while (j < entry.size() && !unicode::IsWhiteSpace(entry[j])) ++j;
            if (j > i) {
                std::u16string piece = entry.substr(i, j - i);
                // This has to come before the trimming, which knows only the straight mark. A
                // curly apostrophe inside a word survives as a straight one.
                std::replace(piece.begin(), piece.end(), char16_t(0x2019), u'\'');
                size_t a = 0, b = piece.size();
                while (a < b && IsTrimmed(piece[a])) ++a;
                while (b > a && IsTrimmed(piece[b - 1])) --b;
                // A piece made only of trimmed characters, such as "...", leaves nothing and is
                // dropped.
                if (b > a) set.insert(piece.substr(a, b - a));
            }
            i = j;
        }
    }
    return set;
}

}  // namespace

const CustomWordsPtr& CustomWords::Empty() {
    static const CustomWordsPtr empty = std::make_shared<const CustomWords>(SetMap{});
    return empty;
}

CustomWords::CustomWords(SetMap sets) : sets_(std::move(sets)) {
    for (const auto& [name, set] : sets_) {
        U16Set& exact = set.Scope == WordScope::Everywhere ? everywhere_ : dialogueOnly_;
        U16Set& upper = set.Scope == WordScope::Everywhere ? everywhereUpper_ : dialogueOnlyUpper_;
        // The pointer is followed without a test, so every Set passed in must have its Words
        // filled.
        for (const std::u16string& w : *set.Words) {
            exact.insert(w);
            upper.insert(unicode::ToUpper(w));
        }
    }
    for (const U16Set* s : {&everywhere_, &dialogueOnly_}) {
        for (const std::u16string& w : *s) {
            if (w.size() <= kMaxSuggestLength) suggestionWords_.push_back(w);
        }
    }
    // Sorting puts equal words side by side for unique, which matters when a word is in both
    // scopes, and makes the order independent of hashing.
    std::sort(suggestionWords_.begin(), suggestionWords_.end());
    suggestionWords_.erase(std::unique(suggestionWords_.begin(), suggestionWords_.end()), suggestionWords_.end());
    index_ = std::make_unique<SuggestionIndex>(suggestionWords_);
}

CustomWordsPtr CustomWords::WithSet(const std::string& name, const std::vector<std::u16string>& words,
                                    WordScope scope) const {
    U16Set fresh = Normalise(words);
    // Neither set holds duplicates, so equal sizes plus every new word being in the old set prove
    // that the two are equal.
    if (auto it = sets_.find(name);
        it != sets_.end() && it->second.Scope == scope && it->second.Words->size() == fresh.size() &&
        std::all_of(fresh.begin(), fresh.end(),
                    [&](const std::u16string& w) { return it->second.Words->contains(w); })) {
        return Self();
    }
    SetMap copy = sets_;
    copy[name] = Set{std::make_shared<const U16Set>(std::move(fresh)), scope};
    return std::make_shared<const CustomWords>(std::move(copy));
}

CustomWordsPtr CustomWords::WithAdded(const std::string& name, const std::vector<std::u16string>& words,
                                      WordScope scope) const {
    const auto it = sets_.find(name);
    if (it == sets_.end()) return WithSet(name, words, scope);
    std::vector<std::u16string> all(it->second.Words->begin(), it->second.Words->end());
    all.insert(all.end(), words.begin(), words.end());
    // An existing set keeps its own scope; the scope argument counts only when the name is new.
    return WithSet(name, all, it->second.Scope);
}

CustomWordsPtr CustomWords::WithRemoved(const std::string& name, const std::vector<std::u16string>& words) const {
    const auto it = sets_.find(name);
    if (it == sets_.end()) return Self();
    // Removal compares whole stored words, case included; only curly apostrophes are converted
    // first.
    U16Set removal;
    for (std::u16string w : words) {
        std::replace(w.begin(), w.end(), char16_t(0x2019), u'\'');
        removal.insert(std::move(w));
    }
    std::vector<std::u16string> kept;
    for (const std::u16string& w : *it->second.Words) {
        if (!removal.contains(w)) kept.push_back(w);
    }
    // Removing the last word leaves an empty set under the name, and removing nothing makes
    // WithSet return this same instance.
    return WithSet(name, kept, it->second.Scope);
}

CustomWordsPtr CustomWords::Subset(const std::vector<std::string>& names) const {
    SetMap kept;
    for (const auto& [name, set] : sets_) {
        if (std::find(names.begin(), names.end(), name) != names.end()) kept.emplace(name, set);
    }
    // Entries can only have been dropped, so an equal count means that all were kept. Names that
    // match no set are ignored.
    if (kept.size() == sets_.size()) return Self();
    return std::make_shared<const CustomWords>(std::move(kept));
}

bool CustomWords::HasSameSet(const CustomWords& a, const CustomWords& b, const std::string& name) {
    const auto ia = a.sets_.find(name);
    const auto ib = b.sets_.find(name);
    if (ia == a.sets_.end() || ib == b.sets_.end()) return ia == a.sets_.end() && ib == b.sets_.end();
    // The word sets are compared by address, so two sets built separately from the same words
    // count as different.
    return ia->second.Words == ib->second.Words && ia->second.Scope == ib->second.Scope;
}

bool CustomWords::ContainsExact(std::u16string_view word, bool inDialogue) const {
    return everywhere_.contains(word) || (inDialogue && dialogueOnly_.contains(word));
}

bool CustomWords::Contains(std::u16string_view word, bool inDialogue) const {
    // The length limit also protects the fixed buffer further down.
    if (IsEmpty() || word.empty() || word.size() > kMaxMatchLength) return false;
    if (ContainsExact(word, inDialogue)) return true;
    // A listed capital is required: "kael" does not match the entry "Kael".
    if (!unicode::IsUpper(word[0])) return false;
    // Text in capitals matches whatever case the entry has, so "KAEL" finds "Kael".
    if (IsAllUpper(word)) {
        const std::u16string upper = unicode::ToUpper(word);
        return everywhereUpper_.contains(upper) || (inDialogue && dialogueOnlyUpper_.contains(upper));
    }
    // A capital after the first letter rules out ordinary capitalisation, so "OpHelia" does not
    // match "ophelia".
    for (size_t i = 1; i < word.size(); ++i) {
        if (unicode::IsUpper(word[i])) return false;
    }
    char16_t buffer[kMaxMatchLength];
    std::copy(word.begin(), word.end(), buffer);
    // A word capitalised at the start of a sentence finds its lower-case entry: "Ophelia" matches
    // "ophelia".
    buffer[0] = unicode::ToLower(buffer[0]);
    return ContainsExact(std::u16string_view(buffer, word.size()), inDialogue);
}

std::optional<std::u16string> CustomWords::FindIgnoringCase(std::u16string_view word, bool inDialogue) const {
    if (word.empty() || word.size() > kMaxMatchLength) return std::nullopt;
    const std::u16string upper = unicode::ToUpper(word);
    const U16Set* source = nullptr;
    // The upper-cased set tells cheaply whether a match exists, so the full scan below runs only
    // after a hit. Words valid everywhere are preferred to dialogue words.
    if (everywhereUpper_.contains(upper)) {
        source = &everywhere_;
    } else if (inDialogue && dialogueOnlyUpper_.contains(upper)) {
        source = &dialogueOnly_;
    }
    if (source == nullptr) return std::nullopt;
    // Sets are unordered; take the smallest match so the answer does not depend on hashing.
    std::optional<std::u16string> best;
    for (const std::u16string& w : *source) {
        if (w.size() == word.size() && unicode::ToUpper(w) == upper && (!best || w < *best)) best = w;
    }
    return best;
}

bool CustomWords::IsAllUpper(std::u16string_view word) {
    // A single capital such as "A" may be plain capitalisation, so it does not count as text in
    // capitals.
    if (word.size() < 2) return false;
    // Only lower-case letters are ruled out, so digits and apostrophes are allowed and "R2"
    // passes.
    return std::none_of(word.begin(), word.end(), unicode::IsLower);
}

bool CustomWords::IsAllLower(std::u16string_view word) {
    return std::none_of(word.begin(), word.end(), unicode::IsUpper);
}

}  // namespace nolt
