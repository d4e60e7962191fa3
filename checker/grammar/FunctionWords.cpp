// Parsing of the function word list: a word per line followed by its trait words.
#include "checker/grammar/FunctionWords.h"

#include <array>
#include <string>

#include "checker/EmbeddedData.h"
#include "checker/Errors.h"
#include "checker/Unicode.h"

namespace nolt {
namespace {

// Turns the list text into a map from each word to the union of its traits. LoadEmbedded fetches
// the built-in bytes and hands them to Parse, which cuts the text into lines and fields, looks up
// trait fields in kTraitNames and returns a shared read-only object. From then on Traits only
// looks words up, and answers None for a word that is not listed.
struct TraitName {
    std::string_view Word;
    WordTraits Trait;
};

// The list's own spelling of each trait, in bit order.
constexpr std::array<TraitName, 29> kTraitNames{{
    {"pron", WordTraits::Pronoun},
    {"subj", WordTraits::Subject},
    {"obj", WordTraits::Object},
    {"poss", WordTraits::Possessive},
    {"refl", WordTraits::Reflexive},
    {"p1", WordTraits::FirstPerson},
    {"p2", WordTraits::SecondPerson},
    {"p3", WordTraits::ThirdPerson},
    {"sg", WordTraits::Singular},
    {"pl", WordTraits::Plural},
    {"be", WordTraits::Be},
    {"have", WordTraits::Have},
    {"do", WordTraits::Do},
    {"modal", WordTraits::Modal},
    {"pres", WordTraits::Present},
    {"past", WordTraits::Past},
    {"base", WordTraits::Base},
    {"part", WordTraits::Participle},
    {"det", WordTraits::Determiner},
    {"art", WordTraits::Article},
    {"dem", WordTraits::Demonstrative},
    {"quant", WordTraits::Quantifier},
    {"prep", WordTraits::Preposition},
    {"conj", WordTraits::Conjunction},
    {"sub", WordTraits::Subordinator},
    {"adv", WordTraits::Adverb},
    {"neg", WordTraits::Negative},
    {"wh", WordTraits::Question},
    {"clitic", WordTraits::Clitic},
}};

// The line feed is absent because Parse cuts lines at it before trimming; the carriage return is
// here so that CRLF text reads the same as LF text.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

FunctionWordsPtr FunctionWords::LoadEmbedded() {
    const auto bytes = EmbeddedResource("Nolt.Data.Lists.closed.txt");
    if (!bytes) throw InvalidOperationError("The embedded function word list is missing.");
    // The bytes are only viewed here, which is enough because Parse converts each word into a
    // string of its own.
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

FunctionWordsPtr FunctionWords::Parse(std::string_view text) {
    // A UTF-8 byte order mark left in place would become part of the first word, or hide the '#'
    // of a comment on the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    U16Map<WordTraits> words;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        const std::string_view line = Trim(text.substr(0, newline));
        // The text moves on before the line is examined, so the continue below cannot loop on the
        // same line. Without a final newline the rest is taken as the last line.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // A '#' starts a comment only at the front of a line; after a word it would be read as a
        // trait and rejected.
        if (line.empty() || line.front() == '#') continue;
        std::string_view word;
        WordTraits traits = WordTraits::None;
        size_t at = 0;
        while (at < line.size()) {
            // Only a space separates fields. Repeated spaces give empty fields, which are skipped.
            const size_t space = line.find(' ', at);
            const std::string_view field = line.substr(at, space == std::string_view::npos ? line.npos : space - at);
            at = space == std::string_view::npos ? line.size() : space + 1;
            if (field.empty()) continue;
            // The first field is the word and the later ones are traits: "he pron subj" gives the
            // word "he" with 1 | 2 = 3.
            if (word.empty()) {
                word = field;
                continue;
            }
            bool known = false;
            for (const TraitName& t : kTraitNames) {
                if (t.Word == field) {
                    traits = traits | t.Trait;
                    known = true;
                    break;
                }
            }
            // An unknown trait stops the whole load, so a misspelling in the list cannot silently
            // drop a trait.
            if (!known) {
                throw InvalidDataError("Unknown trait '" + std::string(field) + "' for '" + std::string(word) +
                                       "' in the function word list.");
            }
        }
        // When a word stands on two lines, the later line replaces the earlier traits and does not
        // add to them.
        words.insert_or_assign(unicode::FromUtf8(word), traits);
    }
    return std::make_shared<const FunctionWords>(std::move(words));
}

WordTraits FunctionWords::Traits(std::u16string_view word) const {
    const auto it = words_.find(word);
    return it == words_.end() ? WordTraits::None : it->second;
}

}  // namespace nolt
