// Parsing of the line-based list files: trimmed lines, "#" comments, "left>right" pairs.
#include "checker/spelling/BuiltInLists.h"

#include <string>
#include <utility>
#include <vector>

#include "checker/EmbeddedData.h"
#include "checker/Errors.h"
#include "checker/Unicode.h"

namespace nolt {
namespace {

// Turns four UTF-8 list texts into the sets and maps of one shared, constant BuiltInLists.
// LoadEmbedded fetches the texts and passes them to Parse, which cuts each into lines and splits
// the lines of the two pair lists once more. The file names travel along only for the error
// messages. Bad input throws before the object is made, so no caller sees half-filled lists.
std::vector<std::u16string> Lines(std::string_view text, std::string_view file) {
    std::u16string all;
    if (!unicode::TryFromUtf8(text, all)) throw InvalidDataError("The list " + std::string(file) + " is not UTF-8.");
    // A byte order mark left in place would become part of the first line and hide a "#" there.
    if (!all.empty() && all[0] == 0xFEFF) all.erase(0, 1);
    std::vector<std::u16string> lines;
    size_t pos = 0;
    // The test includes the end so that a last line without a line feed is read too: for "a\nb"
    // pos goes 0, 2, 4 and the loop stops.
    while (pos <= all.size()) {
        size_t end = all.find(u'\n', pos);
        if (end == std::u16string::npos) end = all.size();
        std::u16string_view line(all.data() + pos, end - pos);
        while (!line.empty() && unicode::IsWhiteSpace(line.front())) line.remove_prefix(1);
        while (!line.empty() && unicode::IsWhiteSpace(line.back())) line.remove_suffix(1);
        if (!line.empty() && line.front() != u'#') lines.emplace_back(line);
        pos = end + 1;
    }
    return lines;
}

// "left>right" lines split at their first ">".
std::vector<std::pair<std::u16string, std::u16string>> Pairs(std::string_view text, std::string_view file) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    for (std::u16string& line : Lines(text, file)) {
        const size_t gt = line.find(u'>');
        if (gt == std::u16string::npos) {
            throw DataRangeError("The line \"" + unicode::ToUtf8(line) + "\" of " + std::string(file) +
                                 " has no \">\".");
        }
        // Only the ends of the line were trimmed, so spaces around the ">" become part of the
        // words.
        pairs.emplace_back(line.substr(0, gt), line.substr(gt + 1));
    }
    return pairs;
}

// The view copies nothing, so the embedded bytes must outlive it.
std::string_view Resource(const std::string& file) {
    const auto bytes = EmbeddedResource("Nolt.Data.Lists." + file);
    if (!bytes) throw InvalidOperationError("The embedded list " + file + " is missing.");
    return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

}  // namespace

BuiltInListsPtr BuiltInLists::Parse(std::string_view informal, std::string_view archaic, std::string_view misspellings,
                                    std::string_view variants) {
    U16Map<std::u16string> fixes;
    // When a misspelling is listed twice, the later line wins.
    for (auto& [key, fix] : Pairs(misspellings, "misspellings.txt")) fixes[std::move(key)] = std::move(fix);
    U16Map<std::vector<std::u16string>> twins;
    for (auto& [british, american] : Pairs(variants, "variants.txt")) {
        // This copy must come before the next line, which moves the British spelling away.
        twins[british].push_back(american);
        twins[american].push_back(std::move(british));
    }
    U16Set informalSet, archaicSet;
    for (std::u16string& line : Lines(informal, "informal.txt")) informalSet.insert(std::move(line));
    for (std::u16string& line : Lines(archaic, "archaic.txt")) archaicSet.insert(std::move(line));
    return std::make_shared<const BuiltInLists>(std::move(informalSet), std::move(archaicSet), std::move(fixes),
                                                std::move(twins));
}

BuiltInListsPtr BuiltInLists::LoadEmbedded() {
    const std::string_view misspellings = Resource("misspellings.txt");
    const std::string_view informal = Resource("informal.txt");
    const std::string_view archaic = Resource("archaic.txt");
    return Parse(informal, archaic, misspellings, Resource("variants.txt"));
}

}  // namespace nolt
