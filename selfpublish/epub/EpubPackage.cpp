// The EPUB 3 package: container, package document, EPUB 3 navigation, an NCX for older readers, and the files.
#include "selfpublish/epub/EpubPackage.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "base/Errors.h"
#include "export/xml/XmlWriter.h"
#include "export/zip/ZipWriter.h"
#include "selfpublish/epub/EpubHtmlText.h"

namespace orv::selfpublish::epub {
namespace {

using exporting::xml::XmlWriter;

constexpr std::string_view kXhtmlType = "application/xhtml+xml";
// Prefix of every ZIP entry except the mimetype and the container file. The container text in
// Write spells the same folder out, so both must change together. Links inside the documents leave
// it out because they are relative to their own folder.
constexpr std::string_view kFolder = "OEBPS/";
// File names the package writes itself; a resource may not take them.
constexpr std::array<std::string_view, 4> kReservedNames = {"content.opf", "nav.xhtml", "toc.ncx", "mimetype"};

// Manifest ids count from 1: index 0 is "res1". The letters keep the id from starting with a
// digit, which XML forbids, and apart from the section ids.
std::string ResourceId(std::size_t index) {
    return "res" + std::to_string(index + 1);
}

// Manifest and spine both call this with the same index; an idref that differs from its item's id
// would leave the section out of the reading order.
std::string SectionId(std::size_t index) {
    return "sec" + std::to_string(index + 1);
}

// The braces still select the iterator-pair constructor, since the iterators do not convert to
// bytes.
std::vector<std::uint8_t> Utf8Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Every XHTML document of the book opens the same way: declaration, doctype and the html element with its languages.
void StartXhtml(XmlWriter& xml) {
    xml.Declaration();
    xml.Raw("<!DOCTYPE html>\n");
    // The epub prefix has to be declared because the navigation document uses epub:type. The html
    // element is left open for the caller to fill.
    xml.Start("html")
        .Attr("xmlns", "http://www.w3.org/1999/xhtml")
        .Attr("xmlns:epub", "http://www.idpf.org/2007/ops")
        .Attr("xml:lang", "en")
        .Attr("lang", "en");
}

}  // namespace

// Shared by the navigation document, the NCX and the section's own title element, so the three
// agree.
std::string EpubSection::NavigationLabel() const {
    return IsBlank(Title) ? FallbackLabel : Title;
}

// Four 32-bit random words fill the 16 bytes of a UUID, and the current UTC time is cut to whole
// seconds. Each call gives a new identity, so one value must be passed to everything written for
// the same package.
EpubIdentity EpubIdentity::Fresh() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // RFC 4122 version 4, variant 1.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string uuid;
    char hex[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 digit groups.
        if (i == 4 || i == 6 || i == 8 || i == 10) uuid += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        uuid += hex;
    }
    // Whole seconds, because the modification date of an EPUB has no fraction; the system clock
    // counts in UTC, which makes the closing Z true.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{now - day};
    char modified[32];
    std::snprintf(modified, sizeof modified, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return {"urn:uuid:" + uuid, modified};
}

EpubPackage::EpubPackage(std::string title, std::string author)
    : title_(std::move(title)), author_(std::move(author)) {}

// All checks come before the push, so a rejected name leaves the package as it was.
void EpubPackage::AddResource(std::string name, std::string mediaType, std::vector<std::uint8_t> bytes) {
    for (const auto reserved : kReservedNames) {
        if (name == reserved) throw base::ArgumentError("The package keeps the name " + name + " for itself");
    }
    // Names starting with "section_" belong to SectionFileName. A slash would put the file in a
    // subfolder, where a bare name no longer reaches it.
    if (name.starts_with("section_") || name.empty() || name.find('/') != std::string::npos || HasResource(name)) {
        throw base::ArgumentError("The resource name " + name + " cannot be used");
    }
    resources_.push_back({std::move(name), std::move(mediaType), std::move(bytes)});
}

void EpubPackage::AddStyleSheet(std::string name, std::string_view text) {
    AddResource(std::move(name), "text/css", Utf8Bytes(text));
}

// The position in the list fixes the section's file name, manifest id and place in the spine and
// in both navigations, so the order of calls is the reading order.
void EpubPackage::AddSection(EpubSection section) {
    sections_.push_back(std::move(section));
}

bool EpubPackage::HasResource(std::string_view name) const noexcept {
    for (const auto& resource : resources_) {
        if (resource.Name == name) return true;
    }
    return false;
}

// Index 0 gives "section_0001.xhtml". Four digits are a minimum, not a limit: index 9999 gives
// "section_10000.xhtml".
std::string EpubPackage::SectionFileName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "section_%04zu.xhtml", index + 1);
    return name;
}

std::string EpubPackage::PackageDocument(const EpubIdentity& identity) const {
    XmlWriter xml;
    xml.Declaration();
    xml.Start("package")
        .Attr("xmlns", "http://www.idpf.org/2007/opf")
        .Attr("version", "3.0")
        .Attr("unique-identifier", "book-id")
        .Attr("xml:lang", "en");
    xml.Start("metadata").Attr("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    // The id must equal the package's unique-identifier attribute, which points here to say which
    // identifier names the book.
    xml.Start("dc:identifier").Attr("id", "book-id").Text(identity.Identifier).End();
    xml.Start("dc:title").Text(title_).End();
    xml.Start("dc:creator").Text(author_).End();
    xml.Start("dc:language").Text("en").End();
    xml.Start("meta").Attr("property", "dcterms:modified").Text(identity.Modified).End();
    xml.End();

    xml.Start("manifest");
    // The nav property is how an EPUB 3 reader finds the navigation document; the id "ncx" on the
    // next item is what the spine's toc attribute refers to.
    xml.Empty("item", {{"id", "nav"}, {"href", "nav.xhtml"}, {"media-type", kXhtmlType}, {"properties", "nav"}});
    xml.Empty("item", {{"id", "ncx"}, {"href", "toc.ncx"}, {"media-type", "application/x-dtbncx+xml"}});
    for (std::size_t i = 0; i < resources_.size(); ++i) {
        xml.Empty("item",
                  {{"id", ResourceId(i)}, {"href", resources_[i].Name}, {"media-type", resources_[i].MediaType}});
    }
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        xml.Empty("item", {{"id", SectionId(i)}, {"href", SectionFileName(i)}, {"media-type", kXhtmlType}});
    }
    xml.End();

    xml.Start("spine").Attr("toc", "ncx");
    // A spine may not be empty: a book without sections reads its navigation document.
    if (sections_.empty()) xml.Empty("itemref", {{"idref", "nav"}});
    for (std::size_t i = 0; i < sections_.size(); ++i) xml.Empty("itemref", {{"idref", SectionId(i)}});
    xml.End();
    return xml.Take();
}

std::string EpubPackage::NavigationDocument() const {
    XmlWriter xml;
    StartXhtml(xml);
    xml.Start("head").Start("title").Text(title_).End().End();
    xml.Start("body");
    xml.Start("nav").Attr("epub:type", "toc").Attr("id", "toc");
    xml.Start("h1").Text("Contents").End();
    xml.Start("ol");
    if (sections_.empty()) {
        // A navigation list needs at least one entry, so a book without sections links to this
        // document itself, matching the spine's fallback.
        xml.Start("li").Start("a").Attr("href", "nav.xhtml").Text(title_).End().End();
    }
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        xml.Start("li").Start("a").Attr("href", SectionFileName(i)).Text(sections_[i].NavigationLabel()).End().End();
    }
    return xml.Take();
}

std::string EpubPackage::NcxDocument(const EpubIdentity& identity) const {
    XmlWriter xml;
    xml.Declaration();
    xml.Start("ncx").Attr("xmlns", "http://www.daisy.org/z3986/2005/ncx/").Attr("version", "2005-1");
    xml.Start("head");
    // Has to be the same identifier as in the package document; Write passes one identity to both.
    xml.Empty("meta", {{"name", "dtb:uid"}, {"content", identity.Identifier}});
    // Depth 1 because the points below are never nested; the two zeros after it say that the book
    // has no page numbers.
    xml.Empty("meta", {{"name", "dtb:depth"}, {"content", "1"}});
    xml.Empty("meta", {{"name", "dtb:totalPageCount"}, {"content", "0"}});
    xml.Empty("meta", {{"name", "dtb:maxPageNumber"}, {"content", "0"}});
    xml.End();
    xml.Start("docTitle").Start("text").Text(title_).End().End();
    xml.Start("docAuthor").Start("text").Text(author_).End().End();
    xml.Start("navMap");
    // The order serves as both id and playOrder, so it must be unique and rising; it starts at 1.
    auto point = [&](std::size_t order, std::string_view label, std::string_view source) {
        const std::string number = std::to_string(order);
        xml.Start("navPoint").Attr("id", "navPoint-" + number).Attr("playOrder", number);
        xml.Start("navLabel").Start("text").Text(label).End().End();
        xml.Empty("content", {{"src", source}});
        xml.End();
    };
    if (sections_.empty()) point(1, title_, "nav.xhtml");
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        point(i + 1, sections_[i].NavigationLabel(), SectionFileName(i));
    }
    return xml.Take();
}

// An index past the last section throws std::out_of_range from at().
std::string EpubPackage::SectionDocument(std::size_t index) const {
    const EpubSection& section = sections_.at(index);
    XmlWriter xml;
    StartXhtml(xml);
    xml.Start("head");
    xml.Start("title").Text(section.NavigationLabel()).End();
    // The bare name works because sections and resources are written into the same folder.
    xml.Empty("link", {{"rel", "stylesheet"}, {"type", "text/css"}, {"href", section.StyleSheet}});
    xml.End();
    // The body goes in unescaped, as it is markup already. Whoever builds it must escape its text
    // and close its elements, or the whole document stops being well-formed.
    xml.Start("body").Raw(section.Body).End();
    return xml.Take();
}

std::vector<std::uint8_t> EpubPackage::Write(const EpubIdentity& identity) const {
    exporting::zip::ZipMemoryWriter zip;
    // The EPUB container format wants this entry first and uncompressed, so that the file type can
    // be read at a fixed place; nothing may be added before it.
    zip.AddText("mimetype", "application/epub+zip", exporting::zip::Compression::Store);
    zip.AddText("META-INF/container.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                "  <rootfiles>\n"
                "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
                "  </rootfiles>\n"
                "</container>\n");
    const std::string folder(kFolder);
    zip.AddText(folder + "content.opf", PackageDocument(identity));
    zip.AddText(folder + "nav.xhtml", NavigationDocument());
    zip.AddText(folder + "toc.ncx", NcxDocument(identity));
    for (const auto& resource : resources_) {
        // Pictures are compressed already; deflating them again only costs time.
        const bool text = resource.MediaType == "text/css" || resource.MediaType == "image/svg+xml";
        // Style sheets and SVG are text and shrink well, so they are deflated; other types are
        // stored as they are.
        zip.AddBytes(folder + resource.Name, resource.Bytes,
                     text ? exporting::zip::Compression::Deflate : exporting::zip::Compression::Store);
    }
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        zip.AddText(folder + SectionFileName(i), SectionDocument(i));
    }
    return zip.Finish();
}

}  // namespace orv::selfpublish::epub
