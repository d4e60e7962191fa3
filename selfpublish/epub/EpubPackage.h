// The EPUB 3 container: sections and resources in the order given, written as one ZIP package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::selfpublish::epub {

// One reading-order document: its title, its XHTML body fragment and the one style sheet it links.
struct EpubSection {
    std::string Title;
    std::string Body;
    std::string StyleSheet;
    // What the navigation shows when Title is blank, so that no entry is empty.
    std::string FallbackLabel;

    // Title, or FallbackLabel when Title is blank.
    std::string NavigationLabel() const;
};

struct EpubResource {
    std::string Name;
    std::string MediaType;
    std::vector<std::uint8_t> Bytes;
};

// What makes one written package unique; tests fix it, the exporter draws it anew for every export.
struct EpubIdentity {
    std::string Identifier;  // "urn:uuid:..."
    std::string Modified;    // UTC, "yyyy-MM-ddTHH:mm:ssZ"

    static EpubIdentity Fresh();
};

// Sections become "section_NNNN.xhtml" and resources keep their names, all beside the package document, so a
// section reaches a resource by its bare name. Every file is in the manifest; the navigation lists every section.
class EpubPackage {
public:
    EpubPackage(std::string title, std::string author);

    const std::string& Title() const noexcept { return title_; }
    const std::string& Author() const noexcept { return author_; }

    // Throws std::invalid_argument for a name given twice or one the package keeps for itself.
    void AddResource(std::string name, std::string mediaType, std::vector<std::uint8_t> bytes);
    void AddStyleSheet(std::string name, std::string_view text);
    void AddSection(EpubSection section);

    bool HasResource(std::string_view name) const noexcept;
    const std::vector<EpubSection>& Sections() const noexcept { return sections_; }
    const std::vector<EpubResource>& Resources() const noexcept { return resources_; }

    // "mimetype" first and stored, then the container, package, navigation, resources and sections.
    std::vector<std::uint8_t> Write(const EpubIdentity& identity) const;

    // The documents of the package, apart for tests.
    std::string PackageDocument(const EpubIdentity& identity) const;
    std::string NavigationDocument() const;
    std::string NcxDocument(const EpubIdentity& identity) const;
    std::string SectionDocument(std::size_t index) const;
    static std::string SectionFileName(std::size_t index);

private:
    std::string title_;
    std::string author_;
    std::vector<EpubResource> resources_;
    std::vector<EpubSection> sections_;
};

}  // namespace orv::selfpublish::epub
