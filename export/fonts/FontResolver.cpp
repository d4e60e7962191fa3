// Face files under the resource base folder's Fonts folder.
#include "export/fonts/FontResolver.h"

#include <fstream>
#include <iterator>

#include "export/fonts/ExportFontCatalog.h"
#include "export/fonts/ResourceLocator.h"
#include "export/request/ExportErrors.h"

namespace orv::exporting::fonts {

// Serves fonts in two steps joined by the face name: ResolveTypeface turns a family and style into
// one through the catalogue, and GetFont reads the .ttf file that GetFontPath derives from it.
std::filesystem::path FontResolver::GetFontPath(std::string_view faceName) {
    return ResourceLocator::BaseDirectory() / "Fonts" / (std::string(faceName) + ".ttf");
}

std::vector<std::uint8_t> FontResolver::GetFont(std::string_view faceName) {
    const auto path = GetFontPath(faceName);
    std::ifstream in(path, std::ios::binary);
    // The absolute path shows which folder was searched even when the base folder is a relative
    // one.
    if (!in) throw FileNotFoundError("Font file not found: " + std::filesystem::absolute(path).string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ExportIoError("Cannot read font file " + path.string());
    return bytes;
}

FontResolverInfo FontResolver::ResolveTypeface(std::optional<std::string_view> family, bool bold, bool italic) {
    // The simulation flags keep their defaults, because bold and italic are already part of the
    // face name.
    FontResolverInfo info;
    info.FaceName = ExportFontCatalog::GetFaceName(family, bold, italic);
    return info;
}

}  // namespace orv::exporting::fonts
