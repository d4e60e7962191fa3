// A fresh folder of one's own in the system's temporary folder, removed with everything in it when its owner goes.
#pragma once

#include <filesystem>
#include <string_view>

namespace orv::base {

class TempPath {
public:
    // Makes a new folder named `prefix` plus six random characters in the system's temporary folder; throws
    // std::system_error when it cannot.
    explicit TempPath(std::string_view prefix);
    ~TempPath();
    TempPath(TempPath&& other) noexcept;
    TempPath& operator=(TempPath&& other) noexcept;
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;

    const std::filesystem::path& Path() const noexcept { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    void Remove() noexcept;

    std::filesystem::path path_;
};

}  // namespace orv::base
