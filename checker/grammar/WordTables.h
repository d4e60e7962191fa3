// The grammar rules' fixed word tables, read by name from the built-in table file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "checker/StringSet.h"

namespace nolt {

class WordTables;
using WordTablesPtr = std::shared_ptr<const WordTables>;

class WordTables {
public:
    explicit WordTables(std::map<std::string, U16Set, std::less<>> tables) : tables_(std::move(tables)) {}

    // Reads the built-in file "Nolt.Data.Lists.grammar.txt"; a missing file raises InvalidOperationError.
    static WordTablesPtr LoadEmbedded();
    // A line that is neither a comment nor "name: words" raises InvalidDataError.
    static WordTablesPtr Parse(std::string_view text);

    // The named table; a table the file lacks raises InvalidDataError, so rules find out when they are built.
    const U16Set& Get(std::string_view name) const;

private:
    std::map<std::string, U16Set, std::less<>> tables_;
};

}  // namespace nolt
