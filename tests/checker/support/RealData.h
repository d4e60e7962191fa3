// The built-in lexicon and lists, loaded once for every test that runs on the real word data.
#pragma once

#include "checker/Unicode.h"
#include "checker/spelling/BuiltInLists.h"
#include "checker/spelling/Lexicon.h"

namespace nolt::testing {

inline const LexiconPtr& RealLexicon() {
    static const LexiconPtr lexicon = Lexicon::LoadEmbedded();
    return lexicon;
}

inline const BuiltInListsPtr& RealLists() {
    static const BuiltInListsPtr lists = BuiltInLists::LoadEmbedded();
    return lists;
}

inline std::u16string U(const char* utf8) {
    return unicode::FromUtf8(utf8);
}
inline std::string S(std::u16string_view s) {
    return unicode::ToUtf8(s);
}

}  // namespace nolt::testing
