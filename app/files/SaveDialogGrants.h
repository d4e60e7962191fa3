// The paths the user chose in a save dialog during this run: the only files the page may have written.
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "host/ServiceProvider.h"

namespace orv::app {

// A page that could name any path could overwrite any file of the user; a path the user picked in the native
// save dialog is consent to write that one file. Grants last for the life of the process.
class SaveDialogGrants {
public:
    using Inject = host::ServiceList<>;

    void Grant(const std::string& path);
    // Exact text: a path spelled differently was not chosen.
    bool IsGranted(const std::string& path) const;

private:
    mutable std::mutex mutex_;
    std::set<std::string> paths_;
};

}  // namespace orv::app
