// The resource base folder, found from the running executable.
#include "export/fonts/ResourceLocator.h"

#include <mutex>
#include <system_error>

namespace orv::exporting::fonts {
namespace {

// Picks the folder that resource paths start from: the override given to SetBaseDirectory if it is
// not empty, otherwise one derived from the executable, worked out again on each call. The mutex
// guards the override, so Override() may be called only while it is held.
std::mutex overrideLock;
std::filesystem::path& Override() {
    static std::filesystem::path base;
    return base;
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // The link names the running binary; if it cannot be read, the working directory is used.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

std::filesystem::path ResourceLocator::BaseDirectory() {
    {
        std::lock_guard lock(overrideLock);
        // The copy returned is made before the lock is released.
        if (!Override().empty()) return Override();
    }
    return ExecutableFolder() / "Resources";
}

std::filesystem::path ResourceLocator::GetPath(std::initializer_list<std::string_view> parts) {
    std::filesystem::path path = BaseDirectory();
    for (const auto part : parts) path /= part;
    return path;
}

void ResourceLocator::SetBaseDirectory(std::filesystem::path base) {
    std::lock_guard lock(overrideLock);
    Override() = std::move(base);
}

}  // namespace orv::exporting::fonts
