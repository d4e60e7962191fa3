// Scene-break ornaments: the built-in ones installed with the program and the custom ones the user imports.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/images/ImageFolders.h"
#include "host/ServiceProvider.h"
#include "wire/contracts/FunctionResult.h"

namespace orv::app {

// Custom ornaments live in the data folder and are shared by all worlds, so these work with no world open.
class SceneBreakOrnaments {
public:
    using Inject = host::ServiceList<ImageFolders>;

    explicit SceneBreakOrnaments(std::shared_ptr<ImageFolders> folders);

    // Built-in ones sort numerically where both names are numbers (2 before 10).
    std::vector<std::filesystem::path> GetBuiltInSceneBreakPaths() const;
    std::vector<std::filesystem::path> GetCustomSceneBreakPaths() const;
    // A stored ornament value to a PNG file of the built-in or the custom folder (SceneBreakResolver), or nothing.
    std::optional<std::filesystem::path> ResolveSceneBreakPath(std::optional<std::string_view> value) const;
    // Deletes only a file directly inside the custom folder, named with exactly that folder's text.
    wire::FunctionResult DeleteCustomSceneBreak(std::string_view path) const;
    // A new PNG ornament from a raster image or an SVG drawing (83 pixels high); nothing when the source is missing,
    // of another format, or an SVG with nothing to draw or too large to draw. Throws for a raster file that does
    // not decode.
    std::optional<std::filesystem::path> ImportCustomSceneBreak(const std::filesystem::path& source) const;

private:
    std::shared_ptr<ImageFolders> folders_;
};

}  // namespace orv::app
