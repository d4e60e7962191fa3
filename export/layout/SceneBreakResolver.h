// Finds the file of a scene-break ornament in the built-in or the custom ornament folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orv::exporting::layout {

class SceneBreakResolver {
public:
    // A stored value names an ornament by its full path or by its file name (Windows paths included). A full path
    // is taken only when it leads, links resolved, to a regular PNG file inside one of the two folders; otherwise
    // the value's plain file name is looked up in the built-in folder, then the custom one, under the same rule.
    // So no other file of the user can end up in a book. Nothing when no folder holds it; never throws.
    static std::optional<std::filesystem::path> Resolve(std::optional<std::string_view> value,
                                                        const std::optional<std::filesystem::path>& builtInFolder,
                                                        const std::optional<std::filesystem::path>& customFolder);
};

}  // namespace orv::exporting::layout
