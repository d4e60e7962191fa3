// Serialises a word-processing package: [Content_Types].xml, the relationship parts and the parts themselves.
#include "export/docx/DocxPackage.h"

#include <algorithm>
#include <stdexcept>

#include "export/xml/XmlWriter.h"
#include "export/zip/ZipWriter.h"

namespace orv::exporting::docx {
namespace {

// Collects named parts and the relationships between them in memory, then Save turns both into one
// ZIP archive. Relationships may be recorded before the parts they name exist, and Save does not
// compare the two. The constructor links the package root to the main part, so a caller has to add
// word/document.xml before saving. relationshipSources_ keeps the order in which sources first
// appeared, which the sorted map would lose.
constexpr std::string_view kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";

// word/document.xml -> word/_rels/document.xml.rels; "" (the package) -> _rels/.rels.
std::string RelationshipPartName(std::string_view source) {
    const auto slash = source.rfind('/');
    // The folder keeps its slash: word/fontTable.xml splits into word/ and fontTable.xml, giving
    // word/_rels/fontTable.xml.rels.
    const std::string folder =
        slash == std::string_view::npos ? std::string() : std::string(source.substr(0, slash + 1));
    const std::string file(slash == std::string_view::npos ? source : source.substr(slash + 1));
    return folder + "_rels/" + file + ".rels";
}

// Targets are relative to the source part's folder.
std::string RelativeTarget(std::string_view source, std::string_view target) {
    const auto slash = source.rfind('/');
    if (slash == std::string_view::npos) return std::string(target);
    const std::string_view folder = source.substr(0, slash + 1);
    // From word/document.xml, word/fontTable.xml becomes fontTable.xml; a target in another folder
    // gets a leading slash, which makes it absolute from the package root.
    if (target.starts_with(folder)) return std::string(target.substr(folder.size()));
    return "/" + std::string(target);
}

}  // namespace

DocxPackage::DocxPackage() {
    Relate("", relationship_type::Document, MainPart);
}

void DocxPackage::AddPart(std::string name, std::string_view contentType, std::vector<std::uint8_t> bytes) {
    // A second part of the same name would repeat a ZIP entry and its Override, so it is refused
    // before anything is stored.
    if (HasPart(name)) throw std::logic_error("Duplicate package part " + name);
    parts_.push_back({std::move(name), std::string(contentType), std::move(bytes)});
}

void DocxPackage::AddPart(std::string name, std::string_view contentType, std::string_view text) {
    AddPart(std::move(name), contentType, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string DocxPackage::Relate(std::string_view sourcePart, std::string_view type, std::string_view target,
                                std::string id) {
    auto it = relationships_.find(sourcePart);
    if (it == relationships_.end()) {
        it = relationships_.emplace(std::string(sourcePart), std::vector<Relationship>{}).first;
        relationshipSources_.emplace_back(sourcePart);
    }
    // Counts the relationships this source already has, caller-named ones included: after two, the
    // next is rId3. A caller passing an id must keep it unique within the source.
    if (id.empty()) id = "rId" + std::to_string(it->second.size() + 1);
    it->second.push_back({id, std::string(type), RelativeTarget(sourcePart, target)});
    return id;
}

std::string DocxPackage::RelateExternal(std::string_view sourcePart, std::string_view type, std::string_view target) {
    // The empty target is a placeholder, since RelativeTarget would treat an address as a part
    // name. The new entry is the last of its source, so back() finds it and the address goes in
    // unchanged.
    const std::string id = Relate(sourcePart, type, "");
    auto& relationship = relationships_.find(sourcePart)->second.back();
    relationship.Target = std::string(target);
    relationship.External = true;
    return id;
}

bool DocxPackage::HasPart(std::string_view name) const {
    return std::ranges::any_of(parts_, [&](const Part& part) { return part.Name == name; });
}

std::vector<std::uint8_t> DocxPackage::Save() const {
    zip::ZipMemoryWriter zip;

    xml::XmlWriter types;
    types.Declaration().Start("Types").Attr("xmlns", kContentTypesNamespace);
    types.Empty("Default",
                {{"Extension", "rels"}, {"ContentType", "application/vnd.openxmlformats-package.relationships+xml"}});
    types.Empty("Default", {{"Extension", "xml"}, {"ContentType", "application/xml"}});
    for (const auto& part : parts_) {
        // Stored names have no leading slash, but PartName requires one. Relationship parts need
        // no Override because the rels Default covers them.
        types.Empty("Override", {{"PartName", "/" + part.Name}, {"ContentType", part.ContentType}});
    }
    zip.AddText("[Content_Types].xml", types.Take());

    for (const auto& source : relationshipSources_) {
        xml::XmlWriter rels;
        rels.Declaration().Start("Relationships").Attr("xmlns", kRelationshipsNamespace);
        // The lookup succeeds for every listed source, as Relate adds a new source to the map and
        // the list together.
        for (const auto& rel : relationships_.find(source)->second) {
            if (rel.External) {
                rels.Empty("Relationship",
                           {{"Id", rel.Id}, {"Type", rel.Type}, {"Target", rel.Target}, {"TargetMode", "External"}});
            } else {
                rels.Empty("Relationship", {{"Id", rel.Id}, {"Type", rel.Type}, {"Target", rel.Target}});
            }
        }
        zip.AddText(RelationshipPartName(source), rels.Take());
    }
    for (const auto& part : parts_) zip.AddBytes(part.Name, part.Bytes);
    return zip.Finish();
}

}  // namespace orv::exporting::docx
