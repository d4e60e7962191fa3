// Finds the stretches of dialogue in paragraphs, carrying an open quotation across paragraphs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/Types.h"

namespace nolt {

struct DialogueResult {
    std::vector<TextSpan> Spans;
    bool EndsInDialogue = false;
    int32_t UnmatchedQuotes = 0;

    std::string ToString() const;
    bool operator==(const DialogueResult&) const = default;
};

class DialogueDetector {
public:
    // Ranges per paragraph index; an empty function means none.
    using RangeProvider = std::function<const std::vector<TextSpan>*(size_t)>;

    static std::vector<DialogueResult> DetectDocument(const std::vector<std::u16string>& paragraphs, QuoteStyle style,
                                                      const RangeProvider& skipRanges = {},
                                                      const RangeProvider& dialogueRanges = {});

    static DialogueResult Detect(std::u16string_view text, QuoteStyle style, bool startsInDialogue,
                                 const std::vector<TextSpan>* skipRanges, const std::vector<TextSpan>* dialogueRanges,
                                 bool allowOpenEnd, bool wholeParagraph);

    // How many paragraphs from `first` an open quotation runs before a close; -1 when it cannot be carried.
    static int ContinuationLength(const std::vector<std::u16string>& paragraphs, size_t first, QuoteStyle style,
                                  const RangeProvider& skipRanges = {});
};

}  // namespace nolt
