// Making and removing private temporary folders.
#include "base/TempPath.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace orv::base {

TempPath::TempPath(std::string_view prefix) {
    // mkdtemp makes the folder with mode 0700 and never reuses an existing one, so no other user can step in.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "Cannot create a temporary folder " + pattern);
    }
    path_ = std::move(pattern);
}

TempPath::~TempPath() {
    Remove();
}

TempPath::TempPath(TempPath&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempPath& TempPath::operator=(TempPath&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempPath::Remove() noexcept {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

}  // namespace orv::base
