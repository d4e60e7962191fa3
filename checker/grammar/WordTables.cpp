// Parsing of the grammar word table file: one "name: word word ..." line per table.
#include "checker/grammar/WordTables.h"

#include "checker/EmbeddedData.h"
#include "checker/Errors.h"
#include "checker/Unicode.h"

namespace nolt {
namespace {

// Turns the text of the table file into named sets of UTF-16 words and hands them out by name. The
// text passes from the built-in resource through Parse into the map the object owns, and Get reads
// that map afterwards. Trimming does not touch line feeds, so Parse cuts the text into lines first
// and then trims each piece.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

WordTablesPtr WordTables::LoadEmbedded() {
    const auto bytes = EmbeddedResource("Nolt.Data.Lists.grammar.txt");
    if (!bytes) throw InvalidOperationError("The embedded grammar word tables are missing.");
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

WordTablesPtr WordTables::Parse(std::string_view text) {
    std::map<std::string, U16Set, std::less<>> tables;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        const std::string_view line = Trim(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // Skipped lines have already been counted, so an error reports the position in the real
        // file.
        if (line.empty() || line.front() == '#') continue;
        const size_t colon = line.find(':');
        const std::string_view name =
            colon == std::string_view::npos ? std::string_view() : Trim(line.substr(0, colon));
        // A line with no colon and a line such as ": a b" both end up here with an empty name.
        if (name.empty()) {
            throw InvalidDataError("Line " + std::to_string(lineNumber) + " of the grammar word tables has no name.");
        }
        // Indexing creates the table even when no words follow, so Get finds it empty. A name used
        // on two lines gathers the words of both in one set.
        U16Set& table = tables[std::string(name)];
        std::string_view rest = line.substr(colon + 1);
        while (!rest.empty()) {
            // Only a space separates words; runs of spaces give empty pieces, which are dropped.
            const size_t space = rest.find(' ');
            const std::string_view word = Trim(rest.substr(0, space));
            if (!word.empty()) table.insert(unicode::FromUtf8(word));
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    return std::make_shared<const WordTables>(std::move(tables));
}

// The returned reference lives as long as this object.
const U16Set& WordTables::Get(std::string_view name) const {
    const auto it = tables_.find(name);
    if (it == tables_.end()) throw InvalidDataError("The grammar word table '" + std::string(name) + "' is missing.");
    return it->second;
}

}  // namespace nolt
