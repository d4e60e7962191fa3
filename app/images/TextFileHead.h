// The opening characters of a text file in whatever Unicode encoding its byte-order mark names.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace orv::app {

// Up to the first count characters (UTF-16 units) of a text file as UTF-8, honouring a byte-order mark.
std::string ReadFileHead(const std::filesystem::path& path, std::size_t count);

}  // namespace orv::app
