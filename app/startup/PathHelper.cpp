// The desktop's own folder settings decide, so a renamed or translated Documents folder is found, whatever the
// account is called and wherever its home folder lives.
#include "app/startup/PathHelper.h"

#include <filesystem>

#include "app/startup/UserFolders.h"

namespace orv::app {

std::string PathHelper::GetRealDocumentsPath() {
    return XdgUserFolder("DOCUMENTS", "Documents").string();
}

std::string PathHelper::GetRealPicturesPath() {
    return XdgUserFolder("PICTURES", "Pictures").string();
}

std::string PathHelper::GetDefaultExportPath() {
    const std::filesystem::path folder = std::filesystem::path(GetRealDocumentsPath()) / "Orrinvale";
    std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace orv::app
