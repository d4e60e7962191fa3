// A test on the stored UTF-8 bytes of a text that tells, without converting or extracting it, that the text cannot
// hold the phrase. A rare phrase is absent from nearly every scene, and this costs a fraction of the extraction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

// It judges only phrases of up to 64 characters of printable ASCII other than the quote, apostrophe, backslash and
// slash (characters that escapes, quote straightening or the JSON around a string can make); for any other phrase
// every text may hold it.
class PhraseFilter {
public:
    static constexpr std::size_t kLongestJudged = 64;

    PhraseFilter() = default;
    // The normalised phrase.
    explicit PhraseFilter(std::u16string_view phrase);

    // Whether the phrase is one it judges; for any other, every text may hold it.
    bool Judges() const { return judged_; }

    // False only when the text certainly holds no occurrence.
    bool MayOccurInText(std::string_view utf8) const;
    // The same for the text made of a JSON document's strings (a Delta's inserts, a text list's entries), whatever
    // the document's structure and escapes; a document that is not well formed may give a false yes, never a false
    // no.
    bool MayOccurInJson(std::string_view json) const;

private:
    bool FindsPhrase(std::string_view bytes) const;
    bool FindsVariant(std::string_view bytes) const;
    bool RunsOnFrom(const char* data, std::size_t at, std::size_t n) const;

    bool judged_ = false;
    // The phrase with its letters in lower case, matched against bytes with their ASCII letters in lower case.
    std::string folded_;
    // UTF-8 forms of the characters beyond ASCII that match a character of the phrase (the long s for an s).
    std::vector<std::string> variants_;
};

}  // namespace orv::app
