// "A" before a vowel sound and "an" before a consonant sound, judged by how the next word is said.
#include "checker/grammar/rules/ArticleRule.h"

#include "checker/Unicode.h"

namespace nolt {

ArticleRule::ArticleRule(const WordTables&) {}

const RuleInfo& ArticleRule::Info() const {
    static const RuleInfo info = DescribeRule<ArticleRule>({
        "A and an",
        "Flags \"a\" before a vowel sound and \"an\" before a consonant sound. It goes by how the next word is said, "
        "not how it is spelled: \"an hour\", \"a unicorn\". Words it cannot be sure of, such as unknown names and "
        "abbreviations, are left alone.",
        {"She ate a apple.", "He waited a hour.", "It was an unicorn.", "They found an book.",
         "\u2018An most unquenchable hobbit!\u2019"},
        {"She ate an apple.", "He waited an hour.", "It was a unicorn.", "A one-eyed man.", "An FBI agent.",
         "She saw a Uruk scout.", "An' I says to him, go.", "It was an historic day.",
         "You can win by using A and B together.", "Then Crach an Craite stood up.", "Never was such an one seen.",
         "He rode an horse of great price.", "It sounds as a in mark."},
        RuleCategory::Mechanics,
        false,
    });
    return info;
}

std::optional<bool> ArticleRule::StartsWithVowelSound(const Sentence& s, int j, std::u16string_view w) {
    int32_t id = s.Ids()[j];
    const size_t hyphen = w.find(u'-', 1);
    if (hyphen != std::u16string_view::npos) {
        w = w.substr(0, hyphen);
        if (w.size() < 2) return std::nullopt;
        id = s.Lexicon().IdOf(w);
    }
    const bool byLetter = std::u16string_view(u"aeiou").find(w[0]) != std::u16string_view::npos;
    const std::optional<StartSound> sound = id >= 0 ? s.StartSoundOf(id) : std::nullopt;
    if (sound) {
        switch (*sound) {
            case StartSound::AsSpelled:
                return byLetter;
            case StartSound::Consonant:
                return false;
            case StartSound::Vowel:
                return true;
            case StartSound::Either:
            case StartSound::Unknown:
                return std::nullopt;
        }
    }
    // A word the lexicon lacks is never judged in lower case (likely a slip); a capitalized one is a name, judged by
    // its letter unless its first letters leave the sound open (a Hal or an Honoria, a Uma or an Ugo, a York or an
    // Yvonne).
    // Without word data a known word gets the same screen.
    if (id < 0 && !s.IsCapitalized(j)) return std::nullopt;
    for (std::u16string_view unsure : {u"h", u"u", u"y", u"on", u"eu", u"ew", u"ou"}) {
        if (w.starts_with(unsure)) return std::nullopt;
    }
    return byLetter;
}

void ArticleRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    constexpr WordTraits kNotAWord = WordTraits::Pronoun | WordTraits::Be | WordTraits::Have | WordTraits::Do |
                                     WordTraits::Modal | WordTraits::Preposition | WordTraits::Conjunction |
                                     WordTraits::Subordinator;
    for (int i = 0; i + 1 < s.Count(); ++i) {
        const int j = i + 1;
        if (!s.IsWord(i) || !s.IsWord(j) || !s.TouchesNext(i)) continue;
        const std::u16string& article = s.Lower(i);
        if (article != u"a" && article != u"an") continue;
        const bool an = article == u"an";
        if (HasFlag(s.Tokens()[j].Flags, TokenFlags::LeadingApostrophe) ||
            HasFlag(s.Tokens()[i].Flags, TokenFlags::TrailingApostrophe)) {
            continue;
        }
        const bool prevWord = i > 0 && s.IsWord(i - 1);
        if (prevWord && (s.IsCapitalized(i) || (s.IsCapitalized(i - 1) && s.IsCapitalized(j)))) continue;
        // The letter "a" used as a word: "A and B", "as a in mark".
        if (HasAny(s.Traits(j), kNotAWord)) continue;
        const std::u16string& w = s.Lower(j);
        if (s.Types()[j] == WordType::Pronoun && w.find(u'\'') != std::u16string::npos) continue;
        if (!prevWord && s.IsCapitalized(i) && s.IsCapitalized(j) && s.Ids()[j] == -1) continue;
        if (w.size() < 2 || w[0] > 0x7F || !unicode::IsLetter(w[0]) || s.IsAllCapitals(j)) continue;
        if (w[1] == u'\'' || w[1] == u'-' || w[1] == u'.') continue;
        const std::optional<bool> vowel = StartsWithVowelSound(s, j, w);
        if (!vowel || *vowel != !an) continue;
        if (an && (w[0] == u'h' || w == u"one" || w == u"once")) continue;
        const std::u16string_view written = s.TextOf(i);
        const std::u16string replacement = an ? std::u16string(written.substr(0, 1)) : std::u16string(written) + u"n";
        const Token& t = s.Tokens()[i];
        findings.push_back({t.Start,
                            t.Length,
                            u"Use " + Quoted(replacement) + u" before " + Quoted(s.TextOf(j)) + u".",
                            an ? u"\"An\" goes before a vowel sound. This word starts with a consonant sound."
                               : u"\"A\" goes before a consonant sound. This word starts with a vowel sound.",
                            {{replacement, t.Start, t.Length}}});
    }
}

}  // namespace nolt
