// The paragraph and sentence queries shared by every grammar rule.
#include "checker/grammar/SentenceModel.h"

#include <algorithm>

#include "checker/Unicode.h"
#include "checker/grammar/Tagger.h"
#include "checker/segmentation/CharClass.h"

namespace nolt {
namespace {

// Answers what the grammar rules ask about a paragraph or a sentence: which tokens are words, how
// they read in lower case and what lies between them. Token offsets index the text held beside
// them, so the two must belong together. Paragraph works out its answers afresh, while Sentence
// keeps the lower-case form of a token once it has been asked for. TypesIfWritten runs the tagger
// on an edited copy and leaves the sentence as it was.
bool IsSpaceLike(char16_t c) {
    return c == u' ' || c == 0x00A0 || c == u'\t';
}

// The range test comes first, so a rule may ask about i - 1 or i + 1 at either end and get false.
bool IsWordToken(std::span<const Token> tokens, int i) {
    return i >= 0 && i < static_cast<int>(tokens.size()) && tokens[i].Kind == TokenKind::Word &&
           !HasFlag(tokens[i].Flags, TokenFlags::Skipped);
}

}  // namespace

std::u16string LowerForm(std::u16string_view token) {
    // Words that differ only after their 64th unit get the same form.
    std::u16string s(token.substr(0, 64));
    for (char16_t& c : s) {
        if (CharClass::IsApostropheVariant(c))
            c = u'\'';
        else if (c == 0x2010 || c == 0x2011)
            c = u'-';
    }
    return unicode::ToLower(s);
}

bool Paragraph::IsWord(int i) const {
    return IsWordToken(Tokens, i);
}

bool Paragraph::IsMark(int i, char16_t c) const {
    return i >= 0 && i < Count() && Tokens[i].Kind == TokenKind::Punctuation && Tokens[i].Length == 1 &&
           Text[Tokens[i].Start] == c;
}

bool Paragraph::OnlySpacesBetween(int32_t a, int32_t b) const {
    if (b <= a || a < 0 || static_cast<size_t>(b) > Text.size()) return false;
    for (int32_t k = a; k < b; ++k) {
        if (!IsSpaceLike(Text[k])) return false;
    }
    return true;
}

// A binary search, so the tokens must be sorted by start. With starts 0, 4 and 9, offset 5 gives
// index 2.
int Paragraph::TokenAtOrAfter(int32_t offset) const {
    const auto it =
        std::lower_bound(Tokens.begin(), Tokens.end(), offset, [](const Token& t, int32_t at) { return t.Start < at; });
    return static_cast<int>(it - Tokens.begin());
}

// Text and tokens are views and the word tables are references or pointers, so their owners must
// outlive the sentence.
Sentence::Sentence(std::u16string_view text, std::span<const Token> tokens, std::vector<WordType> types,
                   std::vector<int32_t> ids, const nolt::FunctionWords& functionWords, const nolt::Lexicon& lexicon,
                   const WordData* data, const DialogueResult* dialogue, const Tagger* tagger, const CustomWords* words)
    : text_(text),
      tokens_(tokens),
      types_(std::move(types)),
      ids_(std::move(ids)),
      functionWords_(functionWords),
      lexicon_(lexicon),
      data_(data),
      dialogue_(dialogue),
      tagger_(tagger),
      words_(words),
      lower_(tokens.size()) {}

std::vector<WordType> Sentence::TypesIfWritten(int i, std::u16string_view word) const {
    if (tagger_ == nullptr) return types_;
    const Token& changed = tokens_[i];
    std::u16string text(text_.substr(0, changed.Start));
    text += word;
    text += text_.substr(changed.End());
    std::vector<Token> tokens(tokens_.begin(), tokens_.end());
    // Writing "you're" for "your" gives a shift of 2, so a later token starting at 10 moves to 12;
    // the changed token keeps its start.
    const int32_t shift = static_cast<int32_t>(word.size()) - changed.Length;
    tokens[i].Length = static_cast<int32_t>(word.size());
    for (size_t k = static_cast<size_t>(i) + 1; k < tokens.size(); ++k) tokens[k].Start += shift;
    std::vector<WordType> types(tokens.size());
    std::vector<int32_t> ids(tokens.size());
    tagger_->Tag(text, tokens, words_, types, ids);
    return types;
}

bool Sentence::IsWord(int i) const {
    return IsWordToken(tokens_, i);
}

const std::u16string& Sentence::Lower(int i) const {
    // The index is not checked here, so callers test IsWord first or pass a valid one. The list of
    // slots keeps its size, so the returned reference stays good.
    std::optional<std::u16string>& slot = lower_[i];
    if (!slot) slot = LowerForm(TextOf(i));
    return *slot;
}

bool Sentence::Is(int i, std::initializer_list<std::u16string_view> words) const {
    if (!IsWord(i)) return false;
    const std::u16string& w = Lower(i);
    return std::find(words.begin(), words.end(), w) != words.end();
}

bool Sentence::Is(int i, const U16Set& words) const {
    return IsWord(i) && words.contains(Lower(i));
}

WordTraits Sentence::Traits(int i) const {
    return IsWord(i) ? functionWords_.Traits(Lower(i)) : WordTraits::None;
}

WordForms Sentence::Forms(int i) const {
    // A word the lexicon lacks has id -1, for which the word data also answers None.
    return data_ != nullptr && IsWord(i) ? data_->Forms(ids_[i]) : WordForms::None;
}

std::optional<StartSound> Sentence::StartSoundOf(int32_t id) const {
    if (data_ == nullptr) return std::nullopt;
    return data_->StartSoundOf(id);
}

bool Sentence::IsAllCapitals(int i) const {
    bool upper = false;
    for (char16_t c : TextOf(i)) {
        if (unicode::IsLower(c)) return false;
        if (unicode::IsUpper(c)) upper = true;
    }
    // Characters without case are passed over: "A-1" is all capitals, but "123" is not, as it has
    // no capital.
    return upper;
}

bool Sentence::IsCapitalized(int i) const {
    const std::u16string_view t = TextOf(i);
    return !t.empty() && unicode::IsUpper(unicode::CodePointAt(t, 0));
}

bool Sentence::TouchesNext(int i) const {
    if (i < 0 || i + 1 >= Count()) return false;
    const int32_t a = tokens_[i].End();
    const int32_t b = tokens_[i + 1].Start;
    // Tokens with no gap between them, such as a word and the comma right after it, give false.
    if (b <= a) return false;
    for (int32_t k = a; k < b; ++k) {
        if (!IsSpaceLike(text_[k])) return false;
    }
    return true;
}

}  // namespace nolt
