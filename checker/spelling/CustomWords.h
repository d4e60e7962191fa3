// The writer's named word sets as one immutable value; operations that change nothing return the same instance.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/StringSet.h"
#include "checker/Types.h"
#include "checker/spelling/SuggestionIndex.h"

namespace nolt {

// Declares an immutable value that is passed around by shared pointer. An edit returns another
// pointer and leaves the old value as it was, so a reader holding it is not disturbed. The merged
// sets, the suggestion words and the index are all derived from the named sets during construction
// and have to agree with them.
class CustomWords;
using CustomWordsPtr = std::shared_ptr<const CustomWords>;

class CustomWords : public std::enable_shared_from_this<CustomWords> {
public:
    // Counted in UTF-16 units; it is also the size of the stack buffer in Contains, so raising it
    // enlarges that buffer.
    static constexpr size_t kMaxMatchLength = 64;
    static constexpr size_t kMaxSuggestLength = 40;

    struct Set {
        // Shared between successive values and never altered in place.
        std::shared_ptr<const U16Set> Words;
        WordScope Scope = WordScope::Everywhere;
    };
    using SetMap = std::map<std::string, Set>;

    static const CustomWordsPtr& Empty();

    CustomWordsPtr WithSet(const std::string& name, const std::vector<std::u16string>& words, WordScope scope) const;
    CustomWordsPtr WithAdded(const std::string& name, const std::vector<std::u16string>& words, WordScope scope) const;
    CustomWordsPtr WithRemoved(const std::string& name, const std::vector<std::u16string>& words) const;
    CustomWordsPtr Subset(const std::vector<std::string>& names) const;
    static bool HasSameSet(const CustomWords& a, const CustomWords& b, const std::string& name);

    bool Contains(std::u16string_view word, bool inDialogue) const;
    std::optional<std::u16string> FindIgnoringCase(std::u16string_view word, bool inDialogue) const;

    static bool IsAllUpper(std::u16string_view word);
    static bool IsAllLower(std::u16string_view word);

    bool IsEmpty() const { return everywhere_.empty() && dialogueOnly_.empty(); }
    const SetMap& Sets() const { return sets_; }
    const std::vector<std::u16string>& SuggestionWords() const { return suggestionWords_; }
    const SuggestionIndex& Index() const { return *index_; }

    // Public so that make_shared can reach it; an instance has to be owned by a shared_ptr for
    // Self to work.
    explicit CustomWords(SetMap sets);
    CustomWords(const CustomWords&) = delete;
    CustomWords& operator=(const CustomWords&) = delete;

private:
    // Throws std::bad_weak_ptr when no shared_ptr owns the object, so it must not be called from
    // the constructor.
    CustomWordsPtr Self() const { return shared_from_this(); }
    bool ContainsExact(std::u16string_view word, bool inDialogue) const;

    SetMap sets_;
    U16Set everywhere_;
    U16Set dialogueOnly_;
    // Upper-cased copies can tell that some spelling exists but not which one, so the exact sets
    // are kept beside them.
    U16Set everywhereUpper_;
    U16Set dialogueOnlyUpper_;
    std::vector<std::u16string> suggestionWords_;
    std::unique_ptr<SuggestionIndex> index_;
};

}  // namespace nolt
