// The three small built-in lists: informal speech, archaic forms and common misspellings with corrections.
#pragma once

#include <memory>
#include <string_view>

#include "checker/StringSet.h"

namespace nolt {

class BuiltInLists;
using BuiltInListsPtr = std::shared_ptr<const BuiltInLists>;

class BuiltInLists {
public:
    // Reads "Nolt.Data.Lists.informal.txt", "archaic.txt" and "misspellings.txt" from the built-in resources.
    static BuiltInListsPtr LoadEmbedded();
    // Builds the lists from the UTF-8 texts of the three files.
    static BuiltInListsPtr Parse(std::string_view informal, std::string_view archaic, std::string_view misspellings);

    const U16Set& Informal() const { return informal_; }
    const U16Set& Archaic() const { return archaic_; }
    const U16Map<std::u16string>& Misspellings() const { return misspellings_; }

    BuiltInLists(U16Set informal, U16Set archaic, U16Map<std::u16string> misspellings)
        : informal_(std::move(informal)), archaic_(std::move(archaic)), misspellings_(std::move(misspellings)) {}

private:
    U16Set informal_;
    U16Set archaic_;
    U16Map<std::u16string> misspellings_;
};

}  // namespace nolt
