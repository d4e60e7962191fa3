// Cuts a paragraph into word, number, initial, URL, e-mail and punctuation tokens (white space belongs to none).
#pragma once

#include <string_view>
#include <vector>

#include "checker/Types.h"
#include "checker/segmentation/Token.h"

namespace nolt::Tokenizer {

// Tokens in text order covering every non-white-space character once; a token starting inside a skip range is
// flagged Skipped.
std::vector<Token> Tokenize(std::u16string_view text, const std::vector<TextSpan>* skipRanges = nullptr);

// No letter and no digit anywhere (the empty paragraph included): a scene break such as "* * *".
bool IsSceneBreak(std::u16string_view text);

int UrlLength(std::u16string_view text, int i);
int EmailLength(std::u16string_view text, int i);

}  // namespace nolt::Tokenizer
