// Font files for the renderers: a family and style to a face name, a face name to its file and bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::exporting::fonts {

// What the PDF renderer is told for a family request: never simulated styles, always the first face of a file.
struct FontResolverInfo {
    std::string FaceName;
    bool SimulateBold = false;
    bool SimulateItalic = false;
    int CollectionNumber = 0;
};

class FontResolver {
public:
    static std::filesystem::path GetFontPath(std::string_view faceName);
    // Throws FileNotFoundError "Font file not found: " + the full path when the face is not installed.
    static std::vector<std::uint8_t> GetFont(std::string_view faceName);
    static FontResolverInfo ResolveTypeface(std::optional<std::string_view> family, bool bold, bool italic);
};

}  // namespace orv::exporting::fonts
