// The seven font families the exports use: names, face files, sans or serif, and CSS stacks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orv::exporting::fonts {

// A face family that sets, in the PDF exports, the characters the chosen family lacks.
struct FallbackFamily {
    std::string_view Name;  // as its face files spell it
    std::string_view Stem;
    int Styles = 1;  // its face files: Regular; with Bold; with Italic and BoldItalic as well (1, 2 or 4)
};

class ExportFontCatalog {
public:
    // Any value outside the catalogue gives "Liberation Serif".
    static std::string GetFamilyName(std::int32_t font);
    // Face-file stem + "-" + Regular, Bold, Italic or BoldItalic; families are matched ignoring case, with
    // "Times New Roman" and "Arial" as aliases of the Liberation faces and Liberation Serif for anything else.
    static std::string GetFaceName(std::optional<std::string_view> family, bool bold, bool italic);
    static bool IsSans(std::optional<std::string_view> family);
    // One of the seven families by name, ignoring case; the two aliases are not bundled families.
    static bool IsBundledFamily(std::optional<std::string_view> family);
    static std::string GetCssFontStack(std::optional<std::string_view> family);
    // The fallback families in the order they are tried.
    static std::span<const FallbackFamily> GetFallbackFamilies();
    // The face name of a fallback family's style: the styles it has are 0 (Regular) to Styles - 1, numbered 1 for
    // bold plus 2 for italic.
    static std::string GetFallbackFaceName(const FallbackFamily& family, int style);
};

}  // namespace orv::exporting::fonts
