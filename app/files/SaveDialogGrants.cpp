// The set of save-dialog answers of this run.
#include "app/files/SaveDialogGrants.h"

namespace orv::app {

void SaveDialogGrants::Grant(const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_.insert(path);
}

bool SaveDialogGrants::IsGranted(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return paths_.contains(path);
}

}  // namespace orv::app
