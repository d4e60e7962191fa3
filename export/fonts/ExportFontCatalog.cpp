// The family table behind every font lookup of the exports, written once.
#include "export/fonts/ExportFontCatalog.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace orv::exporting::fonts {
namespace {

struct Family {
    std::string_view name;
    std::string_view stem;
    bool sans;
    bool bundled;
};

// Rows 0-6 are the ExportFont values in order; the aliases follow.
constexpr Family kFamilies[] = {
    {"Liberation Serif", "LiberationSerif", false, true},
    {"Liberation Sans", "LiberationSans", true, true},
    {"Crimson Pro", "CrimsonPro", false, true},
    {"EB Garamond", "EBGaramond", false, true},
    {"Libertinus Serif", "LibertinusSerif", false, true},
    {"STIX Two Text", "STIXTwoText", false, true},
    {"Atkinson Hyperlegible", "AtkinsonHyperlegible", true, true},
    {"Times New Roman", "LiberationSerif", false, false},
    {"Arial", "LiberationSans", true, false},
};
constexpr std::int32_t kCatalogueSize = 7;

// Greek, Cyrillic and Latin extensions first, as most families lacking something lack those; then the scripts of
// their own faces; Symbola last for emoji and symbols, since it also carries Latin and Greek letters of its own.
constexpr FallbackFamily kFallbacks[] = {
    {"Noto Serif", "NotoSerif", 4},
    {"Noto Serif Hebrew", "NotoSerifHebrew", 2},
    {"Noto Naskh Arabic", "NotoNaskhArabic", 2},
    {"Symbola", "Symbola", 1},
};
constexpr std::string_view kStyleSuffixes[] = {"-Regular", "-Bold", "-Italic", "-BoldItalic"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

const Family* Find(std::optional<std::string_view> family) {
    if (!family) return nullptr;
    const auto it =
        std::ranges::find_if(kFamilies, [&](const Family& f) { return EqualsIgnoringCase(f.name, *family); });
    return it == std::end(kFamilies) ? nullptr : &*it;
}

}  // namespace

std::string ExportFontCatalog::GetFamilyName(std::int32_t font) {
    return std::string(font >= 0 && font < kCatalogueSize ? kFamilies[font].name : kFamilies[0].name);
}

std::string ExportFontCatalog::GetFaceName(std::optional<std::string_view> family, bool bold, bool italic) {
    const Family* found = Find(family);
    std::string face(found ? found->stem : kFamilies[0].stem);
    face += kStyleSuffixes[(bold ? 1 : 0) + (italic ? 2 : 0)];
    return face;
}

bool ExportFontCatalog::IsSans(std::optional<std::string_view> family) {
    const Family* found = Find(family);
    return found && found->sans;
}

bool ExportFontCatalog::IsBundledFamily(std::optional<std::string_view> family) {
    const Family* found = Find(family);
    return found && found->bundled;
}

std::string ExportFontCatalog::GetCssFontStack(std::optional<std::string_view> family) {
    const Family* found = Find(family);
    std::string stack = "\"";
    stack += found ? *family : kFamilies[0].name;
    stack += found && found->sans ? "\", Arial, Helvetica, sans-serif" : "\", Georgia, \"Times New Roman\", serif";
    return stack;
}

std::span<const FallbackFamily> ExportFontCatalog::GetFallbackFamilies() {
    return kFallbacks;
}

std::string ExportFontCatalog::GetFallbackFaceName(const FallbackFamily& family, int style) {
    return std::string(family.Stem) + std::string(kStyleSuffixes[style]);
}

}  // namespace orv::exporting::fonts
