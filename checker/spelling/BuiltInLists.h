// The small built-in lists: informal speech, archaic forms, common misspellings and the dialect spelling twins.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "checker/StringSet.h"

namespace nolt {

class BuiltInLists;
using BuiltInListsPtr = std::shared_ptr<const BuiltInLists>;

class BuiltInLists {
public:
    // Reads "Nolt.Data.Lists.informal.txt", "archaic.txt", "misspellings.txt" and "variants.txt" from the built-in
    // resources.
    static BuiltInListsPtr LoadEmbedded();
    // Builds the lists from the UTF-8 texts of the files; variants holds "british>american" lines.
    static BuiltInListsPtr Parse(std::string_view informal, std::string_view archaic, std::string_view misspellings,
                                 std::string_view variants = {});

    const U16Set& Informal() const { return informal_; }
    const U16Set& Archaic() const { return archaic_; }
    const U16Map<std::u16string>& Misspellings() const { return misspellings_; }
    // Each spelling of a variant pair with its other-dialect twins (grey: gray; gray: grey), in file order.
    const U16Map<std::vector<std::u16string>>& Variants() const { return variants_; }

    BuiltInLists(U16Set informal, U16Set archaic, U16Map<std::u16string> misspellings,
                 U16Map<std::vector<std::u16string>> variants = {})
        : informal_(std::move(informal)),
          archaic_(std::move(archaic)),
          misspellings_(std::move(misspellings)),
          variants_(std::move(variants)) {}

private:
    U16Set informal_;
    U16Set archaic_;
    U16Map<std::u16string> misspellings_;
    U16Map<std::vector<std::u16string>> variants_;
};

}  // namespace nolt
