// Map icon files: SVG text saved into the world's MapIcons folder under plain names, and checks on those files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/images/ImageFolders.h"
#include "host/ServiceProvider.h"

namespace orv::app {

// A file name must be a plain name (no folder part), or it is refused. Paths are found with
// ImageFolders::GetMapIconPath.
class MapIconFiles {
public:
    using Inject = host::ServiceList<ImageFolders>;

    explicit MapIconFiles(std::shared_ptr<ImageFolders> folders);

    // False with no world open or for text that does not start with an svg tag once leading white space goes.
    bool SaveMapIconSvg(std::string_view fileName, const std::optional<std::string>& svgText) const;
    // The file exists and its head shows an svg tag and no JSON-escaped quote.
    bool MapIconFileIsValid(std::string_view fileName) const;
    bool MapIconFileExists(std::string_view fileName) const;

private:
    std::shared_ptr<ImageFolders> folders_;
};

}  // namespace orv::app
