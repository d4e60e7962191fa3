// Accepted formats, MIME types, data URIs and the naming of image files.
#include "app/images/ImageFormats.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "app/images/Base64.h"
#include "imaging/ImageCodec.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

// Converts between image files, their names and data URIs. Both readers end in DataUri, which
// takes the MIME type from the file name and encodes the bytes; the picked reader first checks
// signature and size. NormalizeExtension, FindImageFile and IsValidInlineImageId share the
// accepted list, while GetMimeType has its own cases, so a format added only to the list would be
// labelled image/png. An id from NewImageId followed by an accepted extension passes
// IsValidInlineImageId, since both use this digit count.
constexpr std::size_t kInlineIdDigits = 32;
// Enough for every signature SniffFormat knows (WebP's is the longest, at bytes 8 to 11).
constexpr std::size_t kSignatureBytes = 16;

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Compares exactly, leading full stop and letter case included, so callers either normalize first
// or mean to refuse other spellings.
bool IsAccepted(std::string_view extension) {
    const auto* end = std::end(kAcceptedImageExtensions);
    return std::find(std::begin(kAcceptedImageExtensions), end, extension) != end;
}

std::string DataUri(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return "data:" + GetMimeType(ImageFileExtension(path)) + ";base64," + EncodeBase64(bytes);
}

}  // namespace

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because tolower is undefined for the negative values a
    // plain char can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsRegularFile(const fs::path& path) {
    // With the error code overload, a path that cannot be examined counts as no file instead of
    // throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string ImageFileExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    // "a.b.png" gives ".png" and "photo." gives nothing. A file named just ".png" gives ".png",
    // where path::extension would give an empty result.
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    return name.substr(dot);
}

bool IsPlainFileName(std::string_view name) {
    // A zero byte would end the path early in system calls, so the file opened would not be the
    // one the string names.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::string> ReadImageAsDataUri(const fs::path& path) {
    if (!IsRegularFile(path)) return std::nullopt;
    return DataUri(path, imaging::ReadFileBytes(path));
}

std::optional<std::string> ReadPickedImageAsDataUri(const fs::path& path) {
    if (!IsRegularFile(path)) return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::vector<std::uint8_t> bytes(kSignatureBytes);
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer leaves zero bytes at its end; cutting to the count read keeps
    // them out of the signature test and the result. These first bytes stay in place, and the loop
    // below appends to them.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    if (!imaging::SniffFormat(bytes)) return std::nullopt;
    // The cap bounds the reading itself rather than a size asked beforehand: a file may grow meanwhile, and
    // special files report no size at all.
    constexpr std::size_t kChunk = 256 * 1024;
    // Runs until the stream ends or the cap is passed, so at most one chunk beyond the cap is
    // held. A file of exactly 50 MiB is accepted, one byte more is refused.
    while (stream && bytes.size() <= kReadableImageMaxBytes) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        stream.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(kChunk));
        bytes.resize(had + static_cast<std::size_t>(stream.gcount()));
    }
    if (bytes.size() > kReadableImageMaxBytes) return std::nullopt;
    return DataUri(path, bytes);
}

std::string GetMimeType(std::string_view extension) {
    while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::string lower = AsciiLower(extension);
    if (lower == "jpg" || lower == "jpeg") return "image/jpeg";
    if (lower == "webp") return "image/webp";
    if (lower == "bmp") return "image/bmp";
    return "image/png";
}

std::optional<std::string> NormalizeExtension(std::string_view extension) {
    std::string normalized = AsciiLower(extension);
    // An empty extension becomes "." here, which is not in the list and so is refused.
    if (!normalized.starts_with('.')) normalized.insert(normalized.begin(), '.');
    if (!IsAccepted(normalized)) return std::nullopt;
    return normalized;
}

std::optional<fs::path> FindImageFile(const fs::path& folder, std::string_view id) {
    for (const std::string_view extension : kAcceptedImageExtensions) {
        fs::path candidate = folder / (std::string(id) + std::string(extension));
        if (IsRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

bool IsValidInlineImageId(std::string_view id) {
    // Guards the iterator arithmetic and substr below against short ids, and refuses 32 digits
    // with no extension. What passes is only hex digits and a listed extension, so it cannot
    // contain a folder separator.
    if (id.size() <= kInlineIdDigits) return false;
    if (!std::all_of(id.begin(), id.begin() + kInlineIdDigits, IsLowerHex)) return false;
    return IsAccepted(id.substr(kInlineIdDigits));
}

std::string NewImageId() {
    // One generator per thread, seeded on that thread's first call, so no lock is needed.
    static thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    constexpr std::string_view digits = "0123456789abcdef";
    std::string id;
    id.reserve(kInlineIdDigits);
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = generator();
        // Each 64-bit number yields 16 digits, lowest four bits first: a value ending in 2f starts
        // with "f2".
        for (int i = 0; i < 16; ++i, bits >>= 4) id += digits[bits & 15];
    }
    return id;
}

}  // namespace orv::app
