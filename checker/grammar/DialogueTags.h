// Recognises the dialogue tag after a closing quotation mark ("Hello," she said) for the dialogue rules.
#pragma once

#include <vector>

#include "checker/grammar/SentenceModel.h"
#include "checker/grammar/WordTables.h"

namespace nolt {

struct TaggedSpeech {
    // Offset of the closing quotation mark that ends the speech.
    int32_t Quote = 0;
    bool CommaAfterQuote = false;
    // Token indexes of the tag's first word and of its speech verb (the same for "said the old man").
    int First = 0;
    int Verb = 0;
    bool StartsLower = false;
    // The tag ends right after its verb (after the word after the verb for a verb-first tag).
    bool EndsThere = false;
    bool PlainSpeechVerb = false;
    // A pronoun directly followed by the verb.
    bool PronounFirst = false;
};

class DialogueTags {
public:
    explicit DialogueTags(const WordTables& tables);

    static bool IsClosingQuote(char16_t c, QuoteStyle style);
    static bool IsTagVerb(const Paragraph& p, int i);
    static bool Touches(const Paragraph& p, int i);
    static bool EndsAfter(const Paragraph& p, int i);

    bool TryReadTag(const Paragraph& p, int i, int& verb, bool& startsLower, bool& endsThere) const;
    // The tagged speeches of the paragraph in span order.
    std::vector<TaggedSpeech> Find(const Paragraph& p) const;

private:
    const U16Set& pronouns_;
    const U16Set& plainVerbs_;
    const U16Set& continuations_;
    const U16Set& determiners_;
};

}  // namespace nolt
