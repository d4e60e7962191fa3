// The stateless text work of the search: phrase normalisation, quote straightening, case-blind matching and
// snippets, all on UTF-16 text so that every offset is the page's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

// The text around one match, with the match's place inside it.
struct TextSnippet {
    std::u16string Text;
    std::int32_t MatchStart = 0;
    std::int32_t MatchLength = 0;
};

// A phrase made ready for repeated matching: its code points upper-cased once.
class PreparedPhrase {
public:
    PreparedPhrase() = default;
    explicit PreparedPhrase(std::u16string_view phrase);

    bool Empty() const { return length_ == 0; }
    // In UTF-16 code units.
    std::size_t Length() const { return length_; }
    // The occurrence starting exactly at `at`, compared code point by code point after simple upper-case mapping.
    // A text stretch whose length differs from the phrase's never matches, so offsets and lengths always agree.
    bool MatchesAt(std::u16string_view text, std::size_t at) const;
    // The first occurrence at or after `from`, or the text's length when there is none.
    std::size_t Find(std::u16string_view text, std::size_t from) const;

private:
    // Scans from `from` for the match eight units at a time: true with `at` on the match, or false with `at` where
    // the unit-by-unit loops go on (`from` itself when the sets are too large for the wide scan).
    bool FindWide(std::u16string_view text, std::size_t from, std::size_t last, std::size_t& at) const;

    std::vector<char32_t> upper_;
    std::size_t length_ = 0;
    // Every code unit whose upper case is the phrase's first character (such as s, S and the long s), so a scan
    // only compares in full where a match can begin. Empty when the phrase starts outside the BMP.
    std::vector<char16_t> starts_;
    // The same for the phrase's second character, when both of its first two are in the BMP; empty otherwise.
    std::vector<char16_t> seconds_;
};

class TextMatcher {
public:
    // UTF-8 in, trimmed of Unicode white space, curly quotes made straight; absent counts as empty.
    static std::u16string NormalizePhrase(const std::optional<std::string>& text);
    // U+2018 and U+2019 become U+0027, U+201C and U+201D become U+0022, in place; lengths never change.
    static void StraightenQuotes(std::u16string& text);
    static void StraightenQuotes(char16_t* text, std::size_t length);
    // Appends the start of every non-overlapping occurrence, left to right.
    static void FindAll(std::u16string_view text, std::u16string_view phrase, std::vector<std::int32_t>& positions);
    static void FindAll(std::u16string_view text, const PreparedPhrase& phrase, std::vector<std::int32_t>& positions);
    // The first occurrence, or -1; -1 for an empty phrase.
    static std::int32_t IndexOf(std::u16string_view text, std::u16string_view phrase);
    static std::int32_t IndexOf(std::u16string_view text, const PreparedPhrase& phrase);
    // Up to 40 units before the match and 80 after, cut at word boundaries, never inside a surrogate pair, with
    // "…" where text was left out and white space and embeds shown as single spaces.
    static TextSnippet BuildSnippet(std::u16string_view text, std::int32_t matchOffset, std::int32_t matchLength);
    // The same into a snippet whose text buffer is reused, for a search that builds one per hit.
    static void BuildSnippet(std::u16string_view text, std::int32_t matchOffset, std::int32_t matchLength,
                             TextSnippet& snippet);
};

// UTF-8 to UTF-16 (one U+FFFD per ill-formed subpart) and back (a lone surrogate becomes U+FFFD), so every text
// that leaves the search is valid UTF-8.
std::u16string ToUtf16(std::string_view utf8);
void AppendUtf16(std::u16string& out, std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace orv::app
