// The user's real Documents and Pictures folders and the default export folder.
#pragma once

#include <string>

namespace orv::app {

// Holds nothing; made by the container so commands can ask for it like any other service.
class PathHelper {
public:
    // The XDG documents folder (user-dirs.dirs), else Documents in the home folder.
    static std::string GetRealDocumentsPath();
    // The XDG pictures folder, else Pictures in the home folder; where the image pickers start.
    static std::string GetRealPicturesPath();
    // Orrinvale inside the documents folder, created when missing.
    static std::string GetDefaultExportPath();
};

}  // namespace orv::app
