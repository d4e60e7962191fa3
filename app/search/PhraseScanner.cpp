// The scanner's buffers: grown to twice their size or to what is needed, never shrunk.
#include "app/search/PhraseScanner.h"

#include <algorithm>

#include "app/search/DeltaPlainText.h"

namespace orv::app {

namespace {

// Keeps one normalised phrase in the forms the matching needs and hands out views into its own
// buffers. A stored text goes through ExtractDeltaText or ConvertText to Contains or FindAll,
// which pass it through ForMatching before comparing. Extracted, converted and quote-straightened
// texts have separate buffers, so matching leaves the caller's view intact for cutting snippets.
constexpr std::size_t kInitialBuffer = 65536;

void Reserve(std::u16string& buffer, std::size_t needed) {
    if (buffer.size() < needed) buffer.resize(std::max(buffer.size() * 2, needed));
}

}  // namespace

PhraseScanner::PhraseScanner(const std::optional<std::string>& query)
    : phrase_(TextMatcher::NormalizePhrase(query)),
      prepared_(phrase_),
      filter_(phrase_),
      textBuffer_(kInitialBuffer, u'\0') {
    // NormalizePhrase has already straightened the phrase's quotes, so a query typed with curly
    // ones sets this too.
    straighten_ = phrase_.find_first_of(u"'\"") != std::u16string::npos;
}

std::u16string_view PhraseScanner::ExtractDeltaText(std::string_view utf8Json) {
    const std::size_t length = DeltaPlainText::Extract(utf8Json, textBuffer_);
    return std::u16string_view(textBuffer_.data(), length);
}

std::u16string_view PhraseScanner::ConvertText(std::string_view utf8) {
    conversionBuffer_.clear();
    AppendUtf16(conversionBuffer_, utf8);
    return conversionBuffer_;
}

std::u16string_view PhraseScanner::ForMatching(std::u16string_view text) {
    if (!straighten_ || text.empty()) return text;
    Reserve(matchingBuffer_, text.size());
    std::copy(text.begin(), text.end(), matchingBuffer_.begin());
    TextMatcher::StraightenQuotes(matchingBuffer_.data(), text.size());
    // The buffer can be longer than this text and hold the tail of an earlier one, so the length
    // comes from the text.
    return std::u16string_view(matchingBuffer_.data(), text.size());
}

bool PhraseScanner::Contains(std::u16string_view text) {
    return TextMatcher::IndexOf(ForMatching(text), prepared_) >= 0;
}

const std::vector<std::int32_t>& PhraseScanner::FindAll(std::u16string_view text) {
    positions_.clear();
    TextMatcher::FindAll(ForMatching(text), prepared_, positions_);
    return positions_;
}

}  // namespace orv::app
