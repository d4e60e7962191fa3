// The seven font families the exports use: names, face files, sans or serif, and CSS stacks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::exporting::fonts {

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
};

}  // namespace orv::exporting::fonts
