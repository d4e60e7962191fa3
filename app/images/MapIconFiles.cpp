// Saving and checking the SVG files of map icons.
#include "app/images/MapIconFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>

#include "app/images/ImageFormats.h"
#include "app/images/TextFileHead.h"
#include "imaging/ImageCodec.h"

namespace orv::app {

namespace {

// MapIconFileIsValid looks no further than this, so a tag that starts later in the file is not
// found.
constexpr std::size_t kIconHeadCharacters = 256;

// Empty text counts as blank, since all_of is true for an empty range. The cast is needed because
// isspace is undefined for negative char values.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

MapIconFiles::MapIconFiles(std::shared_ptr<ImageFolders> folders) : folders_(std::move(folders)) {}

bool MapIconFiles::SaveMapIconSvg(std::string_view fileName, const std::optional<std::string>& svgText) const {
    // Ruling out blank text here is what lets the search below find a character; otherwise substr
    // would get npos and throw.
    if (!svgText || IsBlank(*svgText) || !IsPlainFileName(fileName)) return false;
    const auto folder = folders_->GetMapIconsDirectory();
    if (!folder) return false;
    std::string_view text = *svgText;
    const auto start = text.find_first_not_of(" \t\r\n\v\f");
    const std::string_view trimmed = text.substr(start);
    // The size test comes first because trimmed[0] needs a character to read. Letter case is
    // ignored, and text that opens with "<?xml" is refused because the three characters after the
    // bracket are "?xm".
    if (trimmed.size() < 4 || trimmed[0] != '<' || AsciiLower(trimmed.substr(1, 3)) != "svg") return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(svgText->data());
    // The whole text is written, leading white space included; trimming serves only the check. The
    // span views the string's own bytes without copying them.
    imaging::WriteFileBytes(*folder / fileName, std::span<const std::uint8_t>(data, svgText->size()));
    return true;
}

bool MapIconFiles::MapIconFileExists(std::string_view fileName) const {
    return folders_->GetMapIconPath(fileName).has_value();
}

bool MapIconFiles::MapIconFileIsValid(std::string_view fileName) const {
    const auto file = folders_->GetMapIconPath(fileName);
    if (!file) return false;
    const std::string head = ReadFileHead(*file, kIconHeadCharacters);
    // Text saved with JSON escapes still in it shows a backslash before a quote.
    return head.find("<svg") != std::string::npos && head.find("\\\"") == std::string::npos;
}

}  // namespace orv::app
