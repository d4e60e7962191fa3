// Listing, resolving, importing and deleting scene-break ornaments.
#include "app/images/SceneBreakOrnaments.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/images/ImageFormats.h"
#include "export/layout/SceneBreakResolver.h"
#include "imaging/Canvas.h"
#include "imaging/ImageCodec.h"
#include "imaging/SvgDocument.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

// Ornaments are drawn this many pixels high, whatever the size of the drawing.
constexpr float kOrnamentHeight = 83.0f;

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string FileStem(const fs::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A whole 32-bit integer, allowing white space around it and a leading sign.
std::optional<std::int64_t> ParseInt32(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return value;
}

// Numbers by value when both names are numbers, otherwise the names ignoring letter case.
int CompareOrnamentNames(const fs::path& a, const fs::path& b) {
    const std::string nameA = FileStem(a);
    const std::string nameB = FileStem(b);
    const auto numberA = ParseInt32(nameA);
    const auto numberB = ParseInt32(nameB);
    if (numberA && numberB) return *numberA < *numberB ? -1 : (*numberA > *numberB ? 1 : 0);
    return AsciiUpper(nameA).compare(AsciiUpper(nameB));
}

std::vector<fs::path> ListPngFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= 4 && name.ends_with(".png") && entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

// Width of a scaled drawing as a whole pixel count, cut off toward zero and kept inside the 32-bit range.
int TruncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(value);
}

// A side the raster layer can hold: a drawing larger than the decoders accept, or a picture scaled beyond it, would
// ask for a bitmap of gigabytes from a file of a few bytes.
bool IsDrawableSide(float side) {
    return std::isfinite(side) && side > 0 && side <= static_cast<float>(imaging::kDecodeMaxSide);
}

// The ornament drawn from an SVG file, or nothing when the drawing is empty, degenerate or too large.
std::optional<imaging::Bitmap> DrawSvgOrnament(const fs::path& source) {
    const auto document = imaging::SvgDocument::LoadFile(source);
    if (!document) return std::nullopt;
    const imaging::Rect bounds = document->Bounds();
    const float drawnWidth = bounds.right - bounds.left;
    const float drawnHeight = bounds.bottom - bounds.top;
    if (!IsDrawableSide(drawnWidth) || !IsDrawableSide(drawnHeight)) return std::nullopt;
    const float scale = kOrnamentHeight / drawnHeight;
    const int width = TruncateToInt32(drawnWidth * scale);
    if (width <= 0 || width > imaging::kDecodeMaxSide) return std::nullopt;
    imaging::Bitmap bitmap(width, static_cast<int>(kOrnamentHeight));
    {
        // The canvas lets go of the pixels before the bitmap leaves.
        imaging::Canvas canvas(bitmap);
        canvas.Clear(imaging::kTransparent);
        canvas.Scale(scale, scale);
        document->Draw(canvas);
        canvas.Flush();
    }
    return bitmap;
}

}  // namespace

SceneBreakOrnaments::SceneBreakOrnaments(std::shared_ptr<ImageFolders> folders) : folders_(std::move(folders)) {}

std::vector<fs::path> SceneBreakOrnaments::GetBuiltInSceneBreakPaths() const {
    std::vector<fs::path> files = ListPngFiles(folders_->GetSceneBreaksResourceDirectory());
    // An insertion sort: the name comparison mixes numbers and text, so it is no strict weak order that std::sort
    // could rely on, and the folder holds a handful of files.
    for (std::size_t i = 1; i < files.size(); ++i) {
        for (std::size_t j = i; j > 0 && CompareOrnamentNames(files[j], files[j - 1]) < 0; --j) {
            std::swap(files[j], files[j - 1]);
        }
    }
    return files;
}

std::vector<fs::path> SceneBreakOrnaments::GetCustomSceneBreakPaths() const {
    std::vector<fs::path> files = ListPngFiles(folders_->GetCustomSceneBreaksDirectory());
    // Dictionary order: letter case decides only between paths that are otherwise equal.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const std::string foldedA = AsciiLower(a.string());
        const std::string foldedB = AsciiLower(b.string());
        if (foldedA != foldedB) return foldedA < foldedB;
        return a.string() > b.string();
    });
    return files;
}

std::optional<fs::path> SceneBreakOrnaments::ResolveSceneBreakPath(std::optional<std::string_view> value) const {
    return exporting::layout::SceneBreakResolver::Resolve(value, folders_->GetSceneBreaksResourceDirectory(),
                                                          folders_->GetCustomSceneBreaksDirectory());
}

wire::FunctionResult SceneBreakOrnaments::DeleteCustomSceneBreak(std::string_view path) const {
    // The folder part is compared as text, so a path that reaches the folder by any other spelling is refused.
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return wire::FunctionResult{false, std::nullopt};
    const std::string_view folder = path.substr(0, slash);
    const std::string_view name = path.substr(slash + 1);
    if (folder != folders_->GetCustomSceneBreaksDirectory().string() || !IsPlainFileName(name)) {
        return wire::FunctionResult{false, std::nullopt};
    }
    const fs::path file{std::string(path)};
    if (!IsRegularFile(file)) return wire::FunctionResult{false, std::nullopt};
    fs::remove(file);
    return wire::FunctionResult{true, std::nullopt};
}

std::optional<fs::path> SceneBreakOrnaments::ImportCustomSceneBreak(const fs::path& source) const {
    if (!IsRegularFile(source)) return std::nullopt;
    const std::string extension = AsciiLower(ImageFileExtension(source));
    const bool isSvg = extension == ".svg";
    if (!isSvg && !NormalizeExtension(extension)) return std::nullopt;

    const fs::path folder = folders_->GetCustomSceneBreaksDirectory();
    fs::create_directories(folder);
    const fs::path destination = folder / (NewImageId() + ".png");

    if (isSvg) {
        const auto ornament = DrawSvgOrnament(source);
        if (!ornament) return std::nullopt;
        imaging::WriteFileBytes(destination, imaging::EncodePng(*ornament));
    } else if (extension == ".png") {
        // Copied byte for byte, but only once it is known to be a readable image.
        imaging::DecodeImageFile(source);
        fs::copy_file(source, destination, fs::copy_options::none);
    } else {
        imaging::WriteFileBytes(destination, imaging::EncodePng(imaging::DecodeImageFile(source)));
    }
    return destination;
}

}  // namespace orv::app
