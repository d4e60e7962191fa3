// Ornament lookup confined to the two ornament folders.
#include "export/layout/SceneBreakResolver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "export/delta/Utf8Text.h"

namespace orv::exporting::layout {
namespace {

namespace fs = std::filesystem;

// Turns a stored ornament value into the path of an existing PNG in one of two folders. Resolve
// first tries the value as a path, then takes its last component and joins it to each folder in
// turn. Both routes pass through Accept, which resolves links, checks containment and reads the
// first eight bytes. Failures on the way, exceptions included, end as an empty result.
bool HasPngSignature(const fs::path& file) {
    constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream in(file, std::ios::binary);
    std::array<char, 8> head{};
    if (!in.read(head.data(), head.size())) return false;
    return std::equal(head.begin(), head.end(), kSignature.begin(),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// Compares text only, so both paths must already be canonical. Against "/a/orn", "/a/orn/x.png"
// gives "x.png" and passes, "/a/b.png" starts with ".." and the folder itself gives ".".
bool IsInside(const fs::path& file, const fs::path& folder) {
    const auto rel = file.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

// The canonical file when it is a regular PNG inside one of the folders.
std::optional<fs::path> Accept(const fs::path& candidate, const std::optional<fs::path>& builtIn,
                               const std::optional<fs::path>& custom) {
    std::error_code error;
    const fs::path file = fs::canonical(candidate, error);
    if (error || !fs::is_regular_file(file, error) || error) return std::nullopt;
    bool inside = false;
    for (const auto* folder : {&builtIn, &custom}) {
        if (!*folder || (*folder)->empty()) continue;
        const fs::path root = fs::canonical(**folder, error);
        // A folder that cannot be resolved is passed over, and the other one can still match.
        if (!error && IsInside(file, root)) inside = true;
    }
    if (!inside || !HasPngSignature(file)) return std::nullopt;
    return file;
}

}  // namespace

std::optional<fs::path> SceneBreakResolver::Resolve(std::optional<std::string_view> value,
                                                    const std::optional<fs::path>& builtInFolder,
                                                    const std::optional<fs::path>& customFolder) {
    try {
        if (!value || delta::utf8::IsBlank(*value)) return std::nullopt;
        std::string text(*value);
        std::error_code error;
        if (fs::exists(fs::path(text), error)) {
            // The path is returned as stored; the resolved one serves the check only.
            if (auto accepted = Accept(fs::path(text), builtInFolder, customFolder)) return fs::path(text);
        }
        // Makes filename() split Windows paths on other platforms too: "C:\orn\star.png" yields
        // "star.png".
        std::ranges::replace(text, '\\', '/');
        const std::string name = fs::path(text).filename().string();
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        for (const auto* folder : {&builtInFolder, &customFolder}) {
            if (!*folder || (*folder)->empty()) continue;
            const fs::path joined = **folder / name;
            if (fs::exists(joined, error) && Accept(joined, builtInFolder, customFolder)) return joined;
        }
    } catch (const std::exception&) {
        // A path the file system refuses (too long, not representable) names no ornament.
    }
    return std::nullopt;
}

}  // namespace orv::exporting::layout
