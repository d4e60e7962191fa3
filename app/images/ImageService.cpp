// Image files of the open world and of the data folder: slots, inline images, ornaments and map icons.
#include "app/images/ImageService.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "app/images/Base64.h"
#include "export/layout/SceneBreakResolver.h"
#include "imaging/Canvas.h"
#include "imaging/ImageCodec.h"
#include "imaging/SvgDocument.h"
#include "app/startup/UserFolders.h"
#include "base/Utf8.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

// Ties one slot to the folder under Images that holds its files, one file per record id.
struct SlotFolder {
    ImageSlot Slot;
    std::string_view Folder;
};

// GetSlotDirectory walks this table, so a new ImageSlot value needs a row here or the lookup of
// its folder throws. A changed folder text leaves images already stored under the former name out
// of reach.
constexpr SlotFolder kSlotFolders[] = {
    {ImageSlot::BookCover, "Covers"},
    {ImageSlot::ChapterImage, "Chapters"},
    {ImageSlot::DraftDefaultChapterImage, "DraftDefaults"},
    {ImageSlot::TitlePageImage, "TitlePages"},
    {ImageSlot::MapImage, "Maps"},
};

constexpr std::string_view kImagesFolder = "Images";
constexpr std::string_view kSceneBreaksFolder = "SceneBreaks";
// IsValidInlineImageId checks this length, while the loops in NewHexId yield two times sixteen
// digits whatever it says, so the two must change together.
constexpr std::size_t kInlineIdDigits = 32;
// Ornaments are drawn this many pixels high, whatever the size of the drawing.
constexpr float kOrnamentHeight = 83.0f;
// Counted in UTF-16 units, as ReadFileHead does, not in bytes.
constexpr std::size_t kIconHeadCharacters = 256;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char holding a byte above 127 can be.
std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Empty text counts as blank, because all_of over nothing is true.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The extension as a file name shows it: from the last full stop of the name, empty when the name ends there.
std::string FileExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    // Letter case is kept, so "a.b.PNG" gives ".PNG". A file named just ".png" gives ".png", where
    // fs::path::extension would give nothing.
    return name.substr(dot);
}

std::string FileStem(const fs::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    // "10.png" gives "10", which CompareOrnamentNames can then read as a number.
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The error_code overload turns a failed query, such as one on a folder that may not be read, into
// false instead of an exception.
bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// A random identifier as 32 lower-case hexadecimal digits.
std::string NewHexId() {
    // Each thread seeds its own generator once, on its first call, so no lock is needed.
    static thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    constexpr std::string_view digits = "0123456789abcdef";
    std::string id;
    id.reserve(kInlineIdDigits);
    for (int half = 0; half < 2; ++half) {
        // One 64-bit draw supplies sixteen digits, lowest four bits first: a draw ending in 0x2f
        // starts its half with "f2".
        std::uint64_t bits = generator();
        for (int i = 0; i < 16; ++i, bits >>= 4) id += digits[bits & 15];
    }
    return id;
}

// A name that stays inside its folder: not empty, no separator, not a dot folder.
bool IsPlainFileName(std::string_view name) {
    // A zero byte is refused because system calls that take zero-terminated text would cut the
    // name there and reach a different file.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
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
    // A lone "+" or "-" has nothing left at this point and is no number.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Leaving here keeps long digit strings from overflowing the 64-bit value. One more than
        // INT32_MAX is let through because "-2147483648" has that magnitude; without the minus
        // sign the range check below refuses it.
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
    // By value 2 comes before 10, while as text "10" would come first. "07" and "7" compare equal.
    if (numberA && numberB) return *numberA < *numberB ? -1 : (*numberA > *numberB ? 1 : 0);
    // Folding to upper case puts '_' after the letters; the lower-case folding in
    // GetCustomSceneBreakPaths puts it before them.
    return AsciiUpper(nameA).compare(AsciiUpper(nameB));
}

// Takes regular files directly inside the folder whose names end in lower-case ".png"; a missing
// folder gives an empty list. directory_iterator promises no order, so both callers sort the
// result.
std::vector<fs::path> ListPngFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!IsFolder(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= 4 && name.ends_with(".png") && entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

// Width of a scaled drawing as a whole pixel count, cut off toward zero and kept inside the 32-bit range.
int TruncateToInt32(float value) {
    // Converting a NaN or an out-of-range float to int is undefined, so those cases are settled
    // before the cast. The upper limit is written as 2^31 because a float cannot hold INT32_MAX
    // exactly.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(value);
}

// This overload of fs::remove throws when the deletion fails, so a caller that means to write a
// new file afterwards stops before doing so.
void DeleteIfPresent(const std::optional<fs::path>& file) {
    if (file) fs::remove(*file);
}

wire::FunctionResult Failure(std::string_view message) {
    return wire::FunctionResult{false, std::string(message)};
}

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

}  // namespace

ImageService::ImageService(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config)
    : ImageService(std::move(worlds), std::move(config), ExecutableFolder() / "Resources") {}

ImageService::ImageService(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Config> config,
                           fs::path resourceRoot)
    : worlds_(std::move(worlds)), config_(std::move(config)), resourceRoot_(std::move(resourceRoot)) {}

// Common operations.

std::optional<std::string> ImageService::ReadImageAsDataUri(const fs::path& path) {
    if (!IsFile(path)) return std::nullopt;
    const std::vector<std::uint8_t> bytes = imaging::ReadFileBytes(path);
    // The extension goes in with its own letter case and full stop, which GetMimeType evens out:
    // "12.JPG" gives "data:image/jpeg;base64,...".
    return "data:" + GetMimeType(FileExtension(path)) + ";base64," + EncodeBase64(bytes);
}

std::string ImageService::GetMimeType(std::string_view extension) {
    while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::string lower = AsciiLower(extension);
    if (lower == "jpg" || lower == "jpeg") return "image/jpeg";
    if (lower == "webp") return "image/webp";
    if (lower == "bmp") return "image/bmp";
    return "image/png";
}

// With both "7.png" and "7.jpg" present, id 7 yields the PNG. Setting or copying an image
// therefore first deletes the file found for the record, or a leftover could hide the new one.
std::optional<fs::path> ImageService::FindImageFile(const fs::path& folder, std::string_view id) {
    for (const std::string_view extension : kAcceptedImageExtensions) {
        fs::path candidate = folder / (std::string(id) + std::string(extension));
        if (IsFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> ImageService::NormalizeExtension(std::string_view extension) {
    std::string normalized = AsciiLower(extension);
    // Empty input becomes "." here, which is not in the accepted list, so a missing extension is
    // refused like an unknown one.
    if (!normalized.starts_with('.')) normalized.insert(normalized.begin(), '.');
    const auto* end = std::end(kAcceptedImageExtensions);
    if (std::find(std::begin(kAcceptedImageExtensions), end, normalized) == end) return std::nullopt;
    // The result is spelled exactly as in the accepted list, so a file saved under it is found
    // again by FindImageFile even where file names are case-sensitive.
    return normalized;
}

// Folders.

std::optional<fs::path> ImageService::ProjectImagesFolder(std::string_view child) const {
    // Asked on every call, so the folder follows whichever world is open at that moment.
    const auto project = worlds_->ProjectFolder();
    if (!project) return std::nullopt;
    fs::path folder = *project / kImagesFolder / child;
    // Creates missing parents too and accepts a folder that already exists; a failure throws.
    // Since lookups come through here as well, even GetImage can leave a new empty folder behind.
    fs::create_directories(folder);
    return folder;
}

std::optional<fs::path> ImageService::GetCoversDirectory() const {
    return GetSlotDirectory(ImageSlot::BookCover);
}
std::optional<fs::path> ImageService::GetChapterImagesDirectory() const {
    return GetSlotDirectory(ImageSlot::ChapterImage);
}
std::optional<fs::path> ImageService::GetDraftDefaultsDirectory() const {
    return GetSlotDirectory(ImageSlot::DraftDefaultChapterImage);
}
std::optional<fs::path> ImageService::GetTitlePageImagesDirectory() const {
    return GetSlotDirectory(ImageSlot::TitlePageImage);
}
std::optional<fs::path> ImageService::GetMapImagesDirectory() const {
    return GetSlotDirectory(ImageSlot::MapImage);
}
// Inline images, map icons and location maps have no ImageSlot value, so these getters pass the
// folder name directly instead of going through the table.
std::optional<fs::path> ImageService::GetInlineImagesDirectory() const {
    return ProjectImagesFolder("Inline");
}
std::optional<fs::path> ImageService::GetMapIconsDirectory() const {
    return ProjectImagesFolder("MapIcons");
}
std::optional<fs::path> ImageService::GetLocationMapImagesDirectory() const {
    return ProjectImagesFolder("LocationMaps");
}

std::optional<fs::path> ImageService::GetSlotDirectory(ImageSlot slot) const {
    for (const auto& entry : kSlotFolders) {
        if (entry.Slot == slot) return ProjectImagesFolder(entry.Folder);
    }
    // Thrown rather than returned as nothing, because callers take nothing to mean that no world
    // is open.
    throw std::invalid_argument("Unknown image slot");
}

fs::path ImageService::GetCustomSceneBreaksDirectory() const {
    // Built from the configuration alone, so it gives a path even while no world is open.
    return fs::path(config_->DataFolder) / kImagesFolder / kSceneBreaksFolder;
}

fs::path ImageService::GetSceneBreaksResourceDirectory() const {
    return resourceRoot_ / kSceneBreaksFolder;
}

std::optional<fs::path> ImageService::ResolveSceneBreakPath(std::optional<std::string_view> value) const {
    // Both folders are plain paths, so the compiler would not notice if the built-in and the
    // custom one were swapped.
    return exporting::layout::SceneBreakResolver::Resolve(value, GetSceneBreaksResourceDirectory(),
                                                          GetCustomSceneBreaksDirectory());
}

// Per-record image slots.

std::optional<fs::path> ImageService::FindSlotFile(ImageSlot slot, std::int64_t id) const {
    // Nothing can mean either that no world is open or that the record has no image; callers of
    // GetImage cannot tell the two apart.
    const auto folder = GetSlotDirectory(slot);
    if (!folder) return std::nullopt;
    return FindImageFile(*folder, std::to_string(id));
}

std::optional<std::string> ImageService::GetImage(ImageSlot slot, std::int64_t id) const {
    const auto file = FindSlotFile(slot, id);
    if (!file) return std::nullopt;
    return ReadImageAsDataUri(*file);
}

wire::FunctionResult ImageService::SetImageFromBase64(ImageSlot slot, std::int64_t id,
                                                      const std::optional<std::string>& base64,
                                                      const std::optional<std::string>& extension) const {
    // The order of the checks decides which message is reported: missing data comes before a bad
    // format, and both before a closed world. Refused input also returns before GetSlotDirectory
    // can create a folder.
    if (!base64 || base64->empty()) return Failure(kNoImageDataMessage);
    const auto normalized = NormalizeExtension(extension.value_or(""));
    if (!normalized) return Failure(kUnsupportedImageFormatMessage);
    const auto folder = GetSlotDirectory(slot);
    if (!folder) return Failure(kWorldNotOpenMessage);
    // Decoded before the old file goes, so bad data never costs the record the image it had.
    const std::vector<std::uint8_t> bytes = DecodeBase64(*base64);
    const std::string idText = std::to_string(id);
    // The new file may have another extension and so not overwrite the old one. If record 7 had
    // "7.png" and a JPEG were saved beside it, the search would go on finding the PNG.
    DeleteIfPresent(FindImageFile(*folder, idText));
    imaging::WriteFileBytes(*folder / (idText + *normalized), bytes);
    return wire::FunctionResult{true, std::nullopt};
}

wire::FunctionResult ImageService::RemoveImage(ImageSlot slot, std::int64_t id) const {
    const auto folder = GetSlotDirectory(slot);
    // Unlike SetImageFromBase64, a closed world is reported here without a message.
    if (!folder) return wire::FunctionResult{false, std::nullopt};
    DeleteIfPresent(FindImageFile(*folder, std::to_string(id)));
    return wire::FunctionResult{true, std::nullopt};
}

std::optional<std::string> ImageService::CopyImage(ImageSlot slot, std::int64_t sourceId, std::int64_t targetId) const {
    const auto folder = GetSlotDirectory(slot);
    if (!folder) return std::nullopt;
    const auto source = FindImageFile(*folder, std::to_string(sourceId));
    // Checked before anything is deleted, so a source without an image leaves the target's present
    // image in place.
    if (!source) return std::nullopt;
    // The copy keeps the source's format: copying 3 to 9 with "3.jpg" on disk gives "9.jpg".
    const std::string name = std::to_string(targetId) + FileExtension(*source);
    // Copying a record's image onto itself must not delete it first.
    if (sourceId == targetId) return name;
    // Overwriting alone would not do: an existing "9.png" would stay and be found before the new
    // "9.jpg".
    DeleteIfPresent(FindImageFile(*folder, std::to_string(targetId)));
    fs::copy_file(*source, *folder / name, fs::copy_options::overwrite_existing);
    return name;
}

// Inline images.

bool ImageService::IsValidInlineImageId(std::string_view id) {
    // Guarantees that the 32 digits read next exist. An id of exactly 32 characters has no
    // extension and is refused too.
    if (id.size() <= kInlineIdDigits) return false;
    if (!std::all_of(id.begin(), id.begin() + kInlineIdDigits, IsLowerHex)) return false;
    const std::string_view extension = id.substr(kInlineIdDigits);
    const auto* end = std::end(kAcceptedImageExtensions);
    // Compared exactly, so ".PNG" is refused. Hexadecimal digits followed by a listed extension
    // leave no room for a slash or "..", which is what lets GetInlineImage join the id to its
    // folder.
    return std::find(std::begin(kAcceptedImageExtensions), end, extension) != end;
}

wire::InlineImageSaveResult ImageService::SaveInlineImageFromBase64(const std::optional<std::string>& base64,
                                                                    const std::optional<std::string>& extension) const {
    if (!base64 || base64->empty()) return {false, std::string(kNoImageDataMessage), std::nullopt};
    const auto normalized = NormalizeExtension(extension.value_or(""));
    if (!normalized) return {false, std::string(kUnsupportedImageFormatMessage), std::nullopt};
    const auto folder = GetInlineImagesDirectory();
    if (!folder) return {false, std::string(kWorldNotOpenMessage), std::nullopt};
    const std::vector<std::uint8_t> bytes = DecodeBase64(*base64);
    // A fresh name is drawn for each save, so saving the same picture twice gives two files. The
    // name returned, extension included, is the id that GetInlineImage expects.
    std::string name = NewHexId() + *normalized;
    imaging::WriteFileBytes(*folder / name, bytes);
    return {true, std::nullopt, std::move(name)};
}

std::optional<std::string> ImageService::GetInlineImage(std::string_view id) const {
    // Must come before the join below: an absolute path on the right of operator/ replaces the
    // folder, and ".." would climb out of it.
    if (!IsValidInlineImageId(id)) return std::nullopt;
    const auto folder = GetInlineImagesDirectory();
    if (!folder) return std::nullopt;
    return ReadImageAsDataUri(*folder / id);
}

// Scene-break ornaments.

std::vector<fs::path> ImageService::GetBuiltInSceneBreakPaths() const {
    std::vector<fs::path> files = ListPngFiles(GetSceneBreaksResourceDirectory());
    // An insertion sort: the name comparison mixes numbers and text, so it is no strict weak order that std::sort
    // could rely on, and the folder holds a handful of files.
    for (std::size_t i = 1; i < files.size(); ++i) {
        // Moves one file forward until its left neighbour is not greater: 1, 10, 2 becomes 1, 2,
        // 10. The comparison can run in a circle ("10" before "1a", "1a" before "2", "2" before
        // "10"), yet these loops still end, because j only falls.
        for (std::size_t j = i; j > 0 && CompareOrnamentNames(files[j], files[j - 1]) < 0; --j) {
            std::swap(files[j], files[j - 1]);
        }
    }
    return files;
}

std::vector<fs::path> ImageService::GetCustomSceneBreakPaths() const {
    std::vector<fs::path> files = ListPngFiles(GetCustomSceneBreaksDirectory());
    // Dictionary order: letter case decides only between paths that are otherwise equal.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const std::string foldedA = AsciiLower(a.string());
        const std::string foldedB = AsciiLower(b.string());
        if (foldedA != foldedB) return foldedA < foldedB;
        // The greater-than puts lower case first, "a.png" before "A.png". Identical paths give
        // false, as std::sort requires.
        return a.string() > b.string();
    });
    return files;
}

wire::FunctionResult ImageService::DeleteCustomSceneBreak(std::string_view path) const {
    // The folder part is compared as text, so a path that reaches the folder by any other spelling is refused.
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return wire::FunctionResult{false, std::nullopt};
    const std::string_view folder = path.substr(0, slash);
    const std::string_view name = path.substr(slash + 1);
    // Both tests are needed: the first fixes the folder, the second refuses an empty name, "." and
    // "..". The text must be this folder's path, one slash and a bare file name.
    if (folder != GetCustomSceneBreaksDirectory().string() || !IsPlainFileName(name)) {
        return wire::FunctionResult{false, std::nullopt};
    }
    const fs::path file{std::string(path)};
    if (!IsFile(file)) return wire::FunctionResult{false, std::nullopt};
    fs::remove(file);
    return wire::FunctionResult{true, std::nullopt};
}

std::optional<fs::path> ImageService::ImportCustomSceneBreak(const fs::path& source) const {
    if (!IsFile(source)) return std::nullopt;
    const std::string extension = AsciiLower(FileExtension(source));
    const bool isSvg = extension == ".svg";
    // SVG is let through separately because it is not among the formats NormalizeExtension
    // accepts; it is drawn to pixels below.
    if (!isSvg && !NormalizeExtension(extension)) return std::nullopt;

    const fs::path folder = GetCustomSceneBreaksDirectory();
    // GetCustomSceneBreaksDirectory only names the folder, so it has to be made before the first
    // import.
    fs::create_directories(folder);
    // Always a PNG, whatever the source was, because GetCustomSceneBreakPaths lists only ".png"
    // files. The source's own name is not kept.
    const fs::path destination = folder / (NewHexId() + ".png");

    if (isSvg) {
        const auto document = imaging::SvgDocument::LoadFile(source);
        if (!document) return std::nullopt;
        const imaging::Rect bounds = document->Bounds();
        const float height = bounds.bottom - bounds.top;
        // A drawing without height or width has nothing to show; no file is written for it.
        if (!(height > 0)) return std::nullopt;
        // The check above keeps zero and NaN out of this division. A drawing 100 wide and 40 high
        // gets scale 2.075 and a width of 207.5, cut to 207 pixels.
        const float scale = kOrnamentHeight / height;
        const int width = TruncateToInt32((bounds.right - bounds.left) * scale);
        // Also catches very narrow drawings: 1 wide and 100 high scales to 0.83, which is cut to
        // 0. A NaN width arrives here as 0 as well.
        if (width <= 0) return std::nullopt;
        imaging::Bitmap bitmap(width, static_cast<int>(kOrnamentHeight));
        {
            // Lives in its own block so that drawing is flushed and the canvas gone before the
            // bitmap is encoded.
            imaging::Canvas canvas(bitmap);
            canvas.Clear(imaging::kTransparent);
            // Has to precede Draw, since a canvas scale affects only what is drawn after it.
            canvas.Scale(scale, scale);
            document->Draw(canvas);
            canvas.Flush();
        }
        imaging::WriteFileBytes(destination, imaging::EncodePng(bitmap));
    } else if (extension == ".png") {
        // Copied byte for byte, but only once it is known to be a readable image.
        imaging::DecodeImageFile(source);
        // With copy_options::none an existing destination is an error instead of being
        // overwritten.
        fs::copy_file(source, destination, fs::copy_options::none);
    } else {
        // Decoding and encoding finish before the write begins, so a source that does not decode
        // leaves no file behind.
        imaging::WriteFileBytes(destination, imaging::EncodePng(imaging::DecodeImageFile(source)));
    }
    return destination;
}

// Map icon files.

bool ImageService::SaveMapIconSvg(std::string_view fileName, const std::optional<std::string>& svgText) const {
    // The blank test also protects the trimming below: with no visible character find_first_not_of
    // would return npos and substr would throw. Refused input returns before the icon folder is
    // created.
    if (!svgText || IsBlank(*svgText) || !IsPlainFileName(fileName)) return false;
    const auto folder = GetMapIconsDirectory();
    if (!folder) return false;
    std::string_view text = *svgText;
    const auto start = text.find_first_not_of(" \t\r\n\v\f");
    const std::string_view trimmed = text.substr(start);
    // The text must open with "<svg" in any letter case, so one that starts with an XML
    // declaration or a comment is refused. The size test comes first to make the index and substr
    // valid.
    if (trimmed.size() < 4 || trimmed[0] != '<' || AsciiLower(trimmed.substr(1, 3)) != "svg") return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(svgText->data());
    // The trimmed view served only the test; the text is written whole, leading white space
    // included.
    imaging::WriteFileBytes(*folder / fileName, std::span<const std::uint8_t>(data, svgText->size()));
    return true;
}

bool ImageService::MapIconFileExists(std::string_view fileName) const {
    return GetMapIconPath(fileName).has_value();
}

std::optional<fs::path> ImageService::GetMapIconPath(std::string_view fileName) const {
    // Checked before the name is joined to the folder, so MapIconFileExists and MapIconFileIsValid
    // get the same protection by calling this method.
    if (!IsPlainFileName(fileName)) return std::nullopt;
    const auto folder = GetMapIconsDirectory();
    if (!folder) return std::nullopt;
    fs::path file = *folder / fileName;
    if (!IsFile(file)) return std::nullopt;
    return file;
}

bool ImageService::MapIconFileIsValid(std::string_view fileName) const {
    const auto file = GetMapIconPath(fileName);
    if (!file) return false;
    // An XML declaration or comment may come before the tag here, provided "<svg" lies wholly
    // within this head. A file that exists but cannot be opened makes ReadFileHead throw instead
    // of giving false.
    const std::string head = ReadFileHead(*file, kIconHeadCharacters);
    // Text saved with JSON escapes still in it shows a backslash before a quote.
    return head.find("<svg") != std::string::npos && head.find("\\\"") == std::string::npos;
}

// Reads one block, picks the encoding from its byte-order mark, then decodes a character at a time
// and appends it as UTF-8 until count units are used or the bytes run out.
std::string ImageService::ReadFileHead(const fs::path& path, std::size_t count) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw std::runtime_error("Could not read the file.");
    // Four bytes a character is the most any supported encoding needs, plus a byte-order mark.
    std::string bytes(count * 4 + 4, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer ends the read early; gcount tells how much arrived, and the
    // zero filling behind it is cut off.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));

    auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < mark.size()) return false;
        // Compared as unsigned because a plain char may be signed, and 0xFF would then never
        // match.
        return std::equal(mark.begin(), mark.end(), bytes.begin(),
                          [](unsigned char m, char b) { return m == static_cast<unsigned char>(b); });
    };
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t i = 0;
    // Must be tested before the UTF-16 mark FF FE, which is the beginning of this one.
    if (startsWith({0xFF, 0xFE, 0x00, 0x00})) {
        encoding = TextEncoding::Utf32Le;
        i = 4;
    } else if (startsWith({0x00, 0x00, 0xFE, 0xFF})) {
        encoding = TextEncoding::Utf32Be;
        i = 4;
    } else if (startsWith({0xEF, 0xBB, 0xBF})) {
        // Only the mark is skipped; the encoding stays UTF-8, which is also what a file without a
        // mark is read as.
        i = 3;
    } else if (startsWith({0xFF, 0xFE})) {
        encoding = TextEncoding::Utf16Le;
        i = 2;
    } else if (startsWith({0xFE, 0xFF})) {
        encoding = TextEncoding::Utf16Be;
        i = 2;
    }

    // Going through unsigned char prevents sign extension: byte 0xE9 has to become 0xE9, not
    // 0xFFFFFFE9, before it is shifted and combined.
    auto byteAt = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[k])); };
    std::string text;
    std::size_t units = 0;
    while (i < bytes.size() && units < count) {
        char32_t cp = 0;
        switch (encoding) {
            case TextEncoding::Utf8:
                // DecodeNext moves i on by itself; the other branches advance it by hand.
                cp = base::utf8::DecodeNext(bytes, i);
                break;
            case TextEncoding::Utf16Le:
            case TextEncoding::Utf16Be: {
                // A single byte left at the end is no whole unit, so it is dropped and the text so
                // far returned.
                if (i + 2 > bytes.size()) return text;
                const bool le = encoding == TextEncoding::Utf16Le;
                auto unitAt = [&](std::size_t k) {
                    return le ? (byteAt(k) | (byteAt(k + 1) << 8)) : ((byteAt(k) << 8) | byteAt(k + 1));
                };
                cp = unitAt(i);
                i += 2;
                if (cp >= 0xD800 && cp <= 0xDBFF && i + 2 <= bytes.size()) {
                    const char32_t low = unitAt(i);
                    // If the second unit does not complete the pair, i stays put and that unit is
                    // decoded on its own in the next round.
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        // Worked through for D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        i += 2;
                    }
                }
                // Half a pair left on its own has no valid UTF-8 form, so the replacement
                // character U+FFFD takes its place.
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                break;
            }
            case TextEncoding::Utf32Le:
            case TextEncoding::Utf32Be: {
                if (i + 4 > bytes.size()) return text;
                cp = encoding == TextEncoding::Utf32Le
                         ? (byteAt(i) | (byteAt(i + 1) << 8) | (byteAt(i + 2) << 16) | (byteAt(i + 3) << 24))
                         : ((byteAt(i) << 24) | (byteAt(i + 1) << 16) | (byteAt(i + 2) << 8) | byteAt(i + 3));
                i += 4;
                // Values beyond Unicode's last code point and surrogates are replaced in the same
                // way, so Append gets a valid character from this branch.
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
                break;
            }
        }
        const std::size_t width = cp >= 0x10000 ? 2 : 1;
        // A character needing two units when only one is left is omitted whole, so the result may
        // be one unit short of count.
        if (units + width > count) break;
        units += width;
        base::utf8::Append(text, cp);
    }
    return text;
}

}  // namespace orv::app
