// Cuts a paragraph's tokens into sentences, knowing titles, abbreviations, initials and dialogue tags.
#pragma once

#include <string_view>
#include <vector>

#include "checker/Types.h"
#include "checker/segmentation/Token.h"

namespace nolt::SentenceSplitter {

// Sentence spans in text order, each from its first token's start to its last token's end.
std::vector<TextSpan> Split(std::u16string_view text, const std::vector<Token>& tokens);

}  // namespace nolt::SentenceSplitter
