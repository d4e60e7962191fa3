// Seeded errors for the grammar quality report: each kind puts one known mistake into a paragraph of untouched fiction
// and names the rule that should find it and where.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/nolt-quality/BrownCorpus.h"

namespace nolt::quality {

struct Injected {
    std::u16string text;
    int offset = 0;  // where the rule's finding must start or lie
};

// A paragraph of the fiction with the corpus tags of its words, in text order.
struct SeedParagraph {
    const std::u16string& text;
    std::span<const TaggedWord> words;
};

struct InjectionKind {
    const char* name;
    const char* rule;
    std::optional<Injected> (*inject)(const SeedParagraph& paragraph);
};

namespace injection {

inline bool Lower(char16_t c) {
    return c >= u'a' && c <= u'z';
}
inline bool Upper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}

// The first place `find` occurs where `accept` agrees, replaced by `with`; the offset is `at` within the match.
template <typename Accept>
std::optional<Injected> Replace(const std::u16string& p, std::u16string_view find, std::u16string_view with, int at,
                                Accept accept) {
    for (size_t k = p.find(find); k != std::u16string::npos; k = p.find(find, k + 1)) {
        if (!accept(p, k + find.size())) continue;
        std::u16string out = p.substr(0, k);
        out += with;
        out += p.substr(k + find.size());
        return Injected{out, static_cast<int>(k) + at};
    }
    return std::nullopt;
}

inline bool Always(const std::u16string&, size_t) {
    return true;
}

// The corpus tag of the word that starts at `offset`, without its headline, title or foreign suffixes ("vbn-hl" is
// "vbn"); empty when no word starts there.
inline std::string_view TagAt(const SeedParagraph& p, size_t offset) {
    const auto it = std::lower_bound(p.words.begin(), p.words.end(), offset,
                                     [](const TaggedWord& w, size_t at) { return w.offset < at; });
    if (it == p.words.end() || it->offset != offset) return {};
    const std::string_view tag = it->tag;
    return tag.substr(0, tag.find('-'));
}

// Inside a quotation: an odd number of quotation marks before the offset (the corpus text has straight ones only).
inline bool InSpeech(const std::u16string& s, size_t offset) {
    return std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(offset), u'"') % 2 == 1;
}

inline std::optional<Injected> AToAn(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Replace(p, u" a ", u" an ", 1, [](const std::u16string& s, size_t after) {
        return after + 1 < s.size() && Lower(s[after]) && std::u16string_view(u"aeiouhy").find(s[after]) == s.npos &&
               Lower(s[after + 1]);
    });
}

inline std::optional<Injected> AnToA(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Replace(p, u" an ", u" a ", 1, [](const std::u16string& s, size_t after) {
        return after + 1 < s.size() && std::u16string_view(u"aeio").find(s[after]) != s.npos && Lower(s[after + 1]);
    });
}

// "Of" for the perfect's "have" only: where the corpus tags the next word a past participle ("could have gone"), not
// where "have" is the main verb ("would have to go", "must have a look"), which is another mistake. Quoted speech is
// left out: the rule is a formal one and by design leaves a character's "could of" alone there.
inline std::optional<Injected> HaveToOf(const SeedParagraph& sp) {
    const auto perfect = [&sp](const std::u16string& s, size_t after) {
        const std::string_view tag = TagAt(sp, after);
        return !InSpeech(s, after) && (tag == "vbn" || tag == "ben" || tag == "hvn");
    };
    for (std::u16string_view modal :
         {u" could have ", u" would have ", u" should have ", u" must have ", u" might have "}) {
        const std::u16string with = std::u16string(modal.substr(0, modal.size() - 5)) + u"of ";
        if (auto r = Replace(sp.text, modal, with, static_cast<int>(modal.size()) - 5, perfect)) return r;
    }
    return std::nullopt;
}

// "Wont" for "won't" where the corpus tags the next word a verb in its plain form ("won't tell"), the place the rule
// is for; "won't you" and "won't even go" are left out.
inline std::optional<Injected> Wont(const SeedParagraph& sp) {
    return Replace(sp.text, u" won't ", u" wont ", 1, [&sp](const std::u16string&, size_t after) {
        const std::string_view tag = TagAt(sp, after);
        return tag == "vb" || tag == "be" || tag == "hv" || tag == "do";
    });
}

inline std::optional<Injected> DoubledWord(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Replace(p, u" the ", u" the the ", 5, Always);
}

inline std::optional<Injected> TheyIs(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Replace(p, u" they are ", u" they is ", 6, Always);
}

inline std::optional<Injected> LowerSentenceStart(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    for (size_t k = p.find(u". "); k != std::u16string::npos; k = p.find(u". ", k + 1)) {
        const size_t w = k + 2;
        if (k < 2 || !Lower(p[k - 1]) || !Lower(p[k - 2]) || w + 2 >= p.size() || !Upper(p[w]) || !Lower(p[w + 1]) ||
            !Lower(p[w + 2])) {
            continue;
        }
        std::u16string out = p;
        out[w] = static_cast<char16_t>(out[w] - u'A' + u'a');
        return Injected{out, static_cast<int>(w)};
    }
    return std::nullopt;
}

inline std::optional<Injected> DoubleSpace(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        if (p[k] == u' ' && Lower(p[k - 1]) && Lower(p[k + 1])) {
            return Injected{p.substr(0, k) + u" " + p.substr(k), static_cast<int>(k)};
        }
    }
    return std::nullopt;
}

inline std::optional<Injected> SpaceBeforeComma(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    for (size_t k = 1; k < p.size(); ++k) {
        if (p[k] == u',' && Lower(p[k - 1])) return Injected{p.substr(0, k) + u" " + p.substr(k), static_cast<int>(k)};
    }
    return std::nullopt;
}

inline std::optional<Injected> LowercaseI(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Replace(p, u" I ", u" i ", 1, [](const std::u16string& s, size_t after) {
        return after > 4 && Lower(s[after - 4]) && after < s.size() && Lower(s[after]);
    });
}

// Speech ending in a comma before "he said" or "she said", with its punctuation changed.
inline std::optional<Injected> Speech(const std::u16string& p, std::u16string_view with, int at) {
    for (std::u16string_view tag : {u",\" he said", u",\" she said"}) {
        for (size_t k = p.find(tag); k != std::u16string::npos; k = p.find(tag, k + 1)) {
            if (k == 0 || !Lower(p[k - 1])) continue;
            std::u16string out = p.substr(0, k);
            out += with;
            out += p.substr(k + 2);
            return Injected{out, static_cast<int>(k) + at};
        }
    }
    return std::nullopt;
}

inline std::optional<Injected> FullStopBeforeTag(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Speech(p, u".\"", 0);
}
inline std::optional<Injected> CommaOutsideQuote(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Speech(p, u"\",", 0);
}
inline std::optional<Injected> MissingComma(const SeedParagraph& sp) {
    const std::u16string& p = sp.text;
    return Speech(p, u"\"", 0);
}

}  // namespace injection

inline const std::vector<InjectionKind>& InjectionKinds() {
    static const std::vector<InjectionKind> kinds = {
        {"a -> an", "mechanics.a-an", injection::AToAn},
        {"an -> a", "mechanics.a-an", injection::AnToA},
        {"have -> of after a modal", "mechanics.could-of", injection::HaveToOf},
        {"doubled word", "mechanics.repeated-word", injection::DoubledWord},
        {"wont", "mechanics.missing-apostrophe", injection::Wont},
        {"they is", "agreement.pronoun-verb", injection::TheyIs},
        {"lower-cased sentence start", "mechanics.sentence-capital", injection::LowerSentenceStart},
        {"lower-case i", "mechanics.lowercase-i", injection::LowercaseI},
        {"double space", "mechanics.doubled-space", injection::DoubleSpace},
        {"space before comma", "mechanics.punctuation-spacing", injection::SpaceBeforeComma},
        {"full stop before tag", "dialogue.full-stop-before-tag", injection::FullStopBeforeTag},
        {"comma outside quote", "dialogue.comma-outside-quote", injection::CommaOutsideQuote},
        {"no comma before tag", "dialogue.missing-comma", injection::MissingComma},
    };
    return kinds;
}

}  // namespace nolt::quality
