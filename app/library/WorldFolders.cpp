// The folder rules of the world library.
#include "app/library/WorldFolders.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <system_error>

namespace orv::app::library {

namespace fs = std::filesystem;

// Names, finds, copies and checks the folders that worlds live in. The functions keep no state
// between calls except the random engine in NewIdentifier, which each thread has for itself.
// GetDbPath decides what counts as a world folder, and GetWorldNameFromFolder builds on it.
// NewIdentifier supplies the digits that IsResidueName later accepts after a prefix. CopyDirectory
// is meant to be followed by VerifyCopy, which walks both trees again. Blanks and full stops are
// cut from the end of a name before leading ones are replaced, so "..." becomes empty, not "___",
// and callers must handle an empty result.
std::string MakeSafeFileName(std::optional<std::string_view> name) {
    std::string safe(name.value_or(std::string_view()));
    for (char& c : safe) {
        if (c == '\0' || c == '/') c = '_';
    }
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
    for (char& c : safe) {
        if (c != '.') break;
        c = '_';
    }
    return safe;
}

std::optional<fs::path> GetDbPath(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    // Directory order is unspecified, so with two databases in one folder either may be returned.
    // An error while stepping ends the search with none.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kProjectExtension)) continue;
        // Kept apart from the loop's error, so one entry that cannot be examined does not end the
        // search.
        std::error_code kindError;
        if (it->is_regular_file(kindError)) return it->path();
    }
    return std::nullopt;
}

std::string GetWorldNameFromFolder(const fs::path& folder) {
    if (auto db = GetDbPath(folder)) return db->stem().string();
    fs::path trimmed = folder;
    // A trailing separator leaves the filename empty: "/a/b/" becomes "/a/b", which then yields
    // "b".
    if (!trimmed.has_filename()) trimmed = trimmed.parent_path();
    return trimmed.filename().string();
}

std::string NewIdentifier() {
    static thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (int half = 0; half < 2; ++half) {
        std::uint64_t value = engine();
        for (int i = 0; i < 16; ++i) {
            // The lowest four bits come first, so 0x1F gives "f1" and then fourteen zeros.
            text += kDigits[value & 0xF];
            value >>= 4;
        }
    }
    return text;
}

bool IsResidueName(std::string_view name) {
    std::string_view rest;
    if (name.starts_with(kDeletedPrefix)) {
        rest = name.substr(kDeletedPrefix.size());
    } else if (name.starts_with(kImportingPrefix)) {
        rest = name.substr(kImportingPrefix.size());
    } else {
        return false;
    }
    // The exact length also keeps notes out: with ".target" added, the rest has 39 characters.
    if (rest.size() != 32) return false;
    for (char c : rest) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NormalizedPath(const fs::path& path) {
    // Works on the text alone, so "/a/b/../c/" becomes "/a/c" and links are not resolved.
    std::string text = fs::absolute(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

void CopyDirectory(const fs::path& source, const fs::path& target) {
    fs::create_directories(target);
    // Sub-folders wait until the listing is closed, so deep trees do not hold one open directory
    // per level.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(source)) {
        const fs::file_status status = entry.symlink_status();
        if (fs::is_regular_file(status)) {
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
        } else if (fs::is_directory(status)) {
            folders.push_back(entry.path());
        }
    }
    for (const auto& folder : folders) CopyDirectory(folder, target / folder.filename());
}

namespace {

// Stands in for a size, so a folder never matches an ordinary file of the same name.
constexpr std::uintmax_t kFolderMark = static_cast<std::uintmax_t>(-1);

// What CopyDirectory copies: folders and regular files by their path inside the root, files with their size.
std::map<std::string, std::uintmax_t> CopiedTree(const fs::path& root) {
    std::map<std::string, std::uintmax_t> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_status status = it->symlink_status();
        const std::string inside = it->path().lexically_relative(root).string();
        if (fs::is_regular_file(status)) {
            tree.emplace(inside, it->file_size());
        } else if (fs::is_directory(status)) {
            tree.emplace(inside, kFolderMark);
        }
    }
    return tree;
}

}  // namespace

void VerifyCopy(const fs::path& source, const fs::path& target) {
    // Compares paths and sizes, not contents. The source is read afresh, so a file that grew after
    // being copied also throws.
    if (CopiedTree(source) != CopiedTree(target)) {
        throw std::runtime_error("The copy of " + source.string() + " in " + target.string() + " is not complete");
    }
}

fs::path ResidueNotePath(const fs::path& residue) {
    return fs::path(residue.string() + std::string(kResidueNoteSuffix));
}

std::optional<std::string> ReadResidueNote(const fs::path& residue) {
    std::ifstream in(ResidueNotePath(residue), std::ios::binary);
    if (!in) return std::nullopt;
    std::string name((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a name that a world folder of the library may have: never a path, never hidden.
    if (name.empty() || name.size() > 255 || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || name.starts_with('.')) {
        return std::nullopt;
    }
    // The bytes are returned untrimmed, so the note must hold the bare name without a line break.
    return name;
}

}  // namespace orv::app::library
