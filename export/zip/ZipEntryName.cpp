// Entry name checks shared by the writer and the extractor.
#include "export/zip/ZipEntryName.h"

#include <optional>

#include "export/zip/ZipError.h"

namespace orv::exporting::zip {

namespace {

bool IsAsciiLetter(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The reason a name can never be safe as a relative path, whatever the reader; nullopt when it can.
std::optional<std::string_view> UnsafeNameReason(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return "holds a NUL character";
    if (name.find('\\') != std::string_view::npos) return "holds a backslash";
    if (!name.empty() && name.front() == '/') return "is an absolute path";
    // "C:x" and "C:/x" address a drive on the systems that give ':' that meaning.
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return "starts with a drive letter";
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "has a \"..\" part";
        start = end + 1;
    }
    return std::nullopt;
}

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

}  // namespace

bool IsValidUtf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        int need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (i + need >= text.size()) return false;
        for (int k = 1; k <= need; ++k) {
            auto b = static_cast<unsigned char>(text[i + k]);
            unsigned char low = k == 1 ? lo : 0x80;
            unsigned char high = k == 1 ? hi : 0xBF;
            if (b < low || b > high) return false;
        }
        i += need + 1;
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
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('/', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view part = body.substr(start, end - start);
        if (part.empty() || part == ".") {
            throw InvalidEntryNameError("Archive entry name " + Quoted(name) + " has an empty or \".\" part.");
        }
        start = end + 1;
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
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

}  // namespace orv::exporting::zip
