// Writers' temporaries: recognising their names and removing those whose owner is gone.
#include "base/AbandonedTemporaries.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <vector>

#include "base/OwnerLock.h"

namespace orv::base {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHexDigits = 32;

bool IsLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsRandomTail(std::string_view tail) {
    // The ZIP library's own temporary: "." and six to eight letters or digits.
    if (tail.size() < 7 || tail.size() > 9 || tail.front() != '.') return false;
    return std::all_of(tail.begin() + 1, tail.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

}  // namespace

std::optional<std::string> TemporaryOwnerName(std::string_view name) {
    if (!name.starts_with('.')) return std::nullopt;
    for (const std::string_view kind : {std::string_view(".part"), std::string_view(".snapshot")}) {
        const std::size_t at = name.rfind(kind);
        // "." + at least one character of the destination's name + "." + the digits.
        if (at == std::string_view::npos || at < kHexDigits + 3) continue;
        if (name[at - kHexDigits - 1] != '.' || !IsLowerHex(name.substr(at - kHexDigits, kHexDigits))) continue;
        const std::string_view tail = name.substr(at + kind.size());
        const bool known = tail.empty() || (kind == ".part" && IsRandomTail(tail)) ||
                           (kind == ".snapshot" && (tail == "-journal" || tail == "-wal" || tail == "-shm"));
        if (known) return std::string(name.substr(0, at + kind.size()));
    }
    return std::nullopt;
}

void RemoveAbandonedTemporaries(const fs::path& folder) {
    std::map<std::string, std::vector<fs::path>> byOwner;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError) && !it->is_symlink(kindError)) continue;
        if (auto owner = TemporaryOwnerName(it->path().filename().string())) byOwner[*owner].push_back(it->path());
    }
    for (const auto& [owner, files] : byOwner) {
        const fs::path ownerPath = folder / owner;
        std::error_code missing;
        const bool ownerThere = fs::exists(fs::symlink_status(ownerPath, missing));
        // The lock is held while the files go, so no writer can take the owner's name back in between.
        std::optional<OwnerLock> claim;
        if (ownerThere) {
            claim = OwnerLock::TryTakeOver(ownerPath);
            if (!claim) continue;
        }
        for (const auto& file : files) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    }
}

}  // namespace orv::base
