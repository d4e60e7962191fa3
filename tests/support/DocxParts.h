// Reading a DOCX package back in tests: its part names and each part as a parsed XML document.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/zip/ZipReader.h"

namespace orv::testing {

class DocxParts {
public:
    explicit DocxParts(std::vector<std::uint8_t> bytes)
        : reader_(exporting::zip::ZipReader::OpenMemory(std::move(bytes))) {}

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : reader_.Entries()) names.push_back(entry.name);
        return names;
    }

    std::string Text(const std::string& name) const {
        const auto* entry = reader_.Find(name);
        if (!entry) throw std::runtime_error("no part " + name);
        const auto bytes = reader_.Read(*entry);
        return std::string(bytes.begin(), bytes.end());
    }

    // Fails the calling test through the returned result when the part is not well-formed XML.
    std::shared_ptr<pugi::xml_document> Xml(const std::string& name, pugi::xml_parse_result* result = nullptr) const {
        auto doc = std::make_shared<pugi::xml_document>();
        const std::string text = Text(name);
        const auto parsed = doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
        if (result) *result = parsed;
        if (!parsed) throw std::runtime_error(name + ": " + parsed.description());
        return doc;
    }

private:
    exporting::zip::ZipReader reader_;
};

// The concatenated w:t texts of a paragraph.
inline std::string ParagraphText(const pugi::xml_node& paragraph) {
    std::string text;
    for (const auto& t : paragraph.select_nodes(".//w:t")) text += t.node().text().get();
    return text;
}

inline std::vector<pugi::xml_node> BodyParagraphs(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> paragraphs;
    for (const auto& p : document.select_nodes("/w:document/w:body/w:p")) paragraphs.push_back(p.node());
    return paragraphs;
}

}  // namespace orv::testing
