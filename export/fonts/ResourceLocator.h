// Where the files installed with the program for the exports lie: fonts and hyphenation patterns.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace orv::exporting::fonts {

class ResourceLocator {
public:
    // The "Resources" folder beside the executable, where the build places what it makes, unless a test or a
    // tool has chosen another folder.
    static std::filesystem::path BaseDirectory();
    static std::filesystem::path GetPath(std::initializer_list<std::string_view> parts);
    // For tests and tools that run outside the installed layout; an empty path restores the default.
    static void SetBaseDirectory(std::filesystem::path base);
};

}  // namespace orv::exporting::fonts
