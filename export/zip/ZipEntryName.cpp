// Entry name checks shared by the writer and the extractor.
#include "export/zip/ZipEntryName.h"

#include <optional>

#include "base/SplitText.h"
#include "base/Utf8.h"
#include "export/zip/ZipError.h"

namespace orv::exporting::zip {

namespace {

using detail::Quoted;

bool IsAsciiLetter(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The parts between the slashes, empty ones included: "a//b/" is "a", "", "b", "".
std::vector<std::string_view> SplitParts(std::string_view name) {
    return base::SplitAt(name, '/');
}

// The reason a name can never be safe as a relative path, whatever the reader; nullopt when it can.
std::optional<std::string_view> UnsafeNameReason(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return "holds a NUL character";
    if (name.find('\\') != std::string_view::npos) return "holds a backslash";
    if (!name.empty() && name.front() == '/') return "is an absolute path";
    // "C:x" and "C:/x" address a drive on the systems that give ':' that meaning.
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return "starts with a drive letter";
    for (const std::string_view part : SplitParts(name)) {
        if (part == "..") return "has a \"..\" part";
    }
    return std::nullopt;
}

}  // namespace

bool IsValidUtf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // U+FFFD also stands in for a broken sequence; only its own three bytes are the character itself.
        if (base::utf8::DecodeNext(text, i) == base::utf8::Replacement &&
            !base::utf8::IsEncodedReplacement(text, start, i)) {
            return false;
        }
    }
    return true;
}

std::string CheckedEntryName(std::string_view name, bool folder) {
    if (name.empty()) throw InvalidEntryNameError("An archive entry name cannot be empty.");
    if (!IsValidUtf8(name)) throw InvalidEntryNameError("Archive entry name " + Quoted(name) + " is not UTF-8.");
    if (auto reason = UnsafeNameReason(name)) {
        throw InvalidEntryNameError("Archive entry name " + Quoted(name) + " " + std::string(*reason) + ".");
    }
    std::string_view body = name;
    if (body.back() == '/') {
        if (!folder) throw InvalidEntryNameError("Archive file name " + Quoted(name) + " ends in '/'.");
        body.remove_suffix(1);
    }
    // Empty and "." parts would make two spellings of one path, and readers disagree on them.
    for (const std::string_view part : SplitParts(body)) {
        if (part.empty() || part == ".") {
            throw InvalidEntryNameError("Archive entry name " + Quoted(name) + " has an empty or \".\" part.");
        }
    }
    std::string stored(body);
    if (folder) stored += '/';
    return stored;
}

std::vector<std::string> SafeRelativeParts(std::string_view name) {
    if (auto reason = UnsafeNameReason(name)) {
        throw UnsafeEntryError("Archive entry " + Quoted(name) + " was refused because it " + std::string(*reason) +
                               ".");
    }
    std::vector<std::string> parts;
    for (const std::string_view part : SplitParts(name)) {
        if (!part.empty() && part != ".") parts.emplace_back(part);
    }
    return parts;
}

}  // namespace orv::exporting::zip
