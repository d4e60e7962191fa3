// Writes glossary entries as a dictionary: the word as a heading with its qualifier and pronunciation, then the
// definition, etymology and usage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/xml/XmlWriter.h"
#include "wire/records/GlossaryEntry.h"

namespace orv::exporting::world {

// Keeps no state.
class GlossaryExporterDocX {
public:
    std::vector<std::uint8_t> ExportToDocx(const std::optional<wire::GlossaryEntry>& entry) const;
    // Entries with a blank word are left out; the rest by word, case-insensitively, equal words in list order.
    std::vector<std::uint8_t> ExportAllToDocx(const wire::List<wire::GlossaryEntry>& entries) const;

    static void AppendEntry(xml::XmlWriter& body, const wire::GlossaryEntry& entry, std::string_view headingStyle);
    // " (part of speech, language)", either alone, or nothing when both are blank.
    static std::optional<std::string> BuildQualifier(const wire::GlossaryEntry& entry);
};

}  // namespace orv::exporting::world
