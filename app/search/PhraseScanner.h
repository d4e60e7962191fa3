// One search's phrase with the buffers it reuses for every text it scans.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/search/PhraseFilter.h"
#include "app/search/TextMatcher.h"

namespace orv::app {

// Not shared between threads: every search makes its own.
class PhraseScanner {
public:
    explicit PhraseScanner(const std::optional<std::string>& query);

    // The normalised phrase; empty when the query held nothing but white space.
    const std::u16string& Phrase() const { return phrase_; }
    bool IsEmpty() const { return phrase_.empty(); }

    // The plain text of a Delta document, in the scanner's text buffer until the next extraction.
    std::u16string_view ExtractDeltaText(std::string_view utf8Json);
    // UTF-8 text in the scanner's conversion buffer until the next conversion.
    std::u16string_view ConvertText(std::string_view utf8);

    // Whether a text, or the text of a Delta document or text list, can hold the phrase, judged from its stored bytes:
    // false only when it certainly cannot, so that it need not be converted or extracted.
    bool MayOccurInText(std::string_view utf8) const { return filter_.MayOccurInText(utf8); }
    bool MayOccurInJson(std::string_view utf8Json) const { return filter_.MayOccurInJson(utf8Json); }
    // False when the phrase is one the byte test answers yes for whatever the text.
    bool JudgesBytes() const { return filter_.Judges(); }

    bool Contains(std::u16string_view text);
    // Starts of all non-overlapping occurrences, ascending; the list is reused by the next call.
    const std::vector<std::int32_t>& FindAll(std::u16string_view text);
    // The text itself, or, when the phrase holds a straight quote, a copy with the text's curly quotes made straight
    // (same length, same offsets).
    std::u16string_view ForMatching(std::u16string_view text);

private:
    std::u16string phrase_;
    PreparedPhrase prepared_;
    PhraseFilter filter_;
    bool straighten_ = false;
    std::vector<std::int32_t> positions_;
    std::u16string textBuffer_;
    std::u16string matchingBuffer_;
    std::u16string conversionBuffer_;
};

}  // namespace orv::app
