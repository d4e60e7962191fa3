// Ownership of one C stdio stream, closed when its owner goes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace orv::base {

struct StdioFileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// Opens a file with fopen's modes; empty when it cannot be opened (errno says why).
inline StdioFile OpenStdioFile(const std::filesystem::path& path, const char* mode) {
    return StdioFile(std::fopen(path.c_str(), mode));
}

}  // namespace orv::base
