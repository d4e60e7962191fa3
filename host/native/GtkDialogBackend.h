// Open, save and folder dialogs on GTK's file chooser.
#pragma once

#include <memory>

#include "host/dialogs/DialogService.h"
#include "host/native/GtkWebview.h"

namespace orv::host::native {

class GtkDialogBackend final : public DialogBackend {
public:
    // Dialogs that ask for a parent get the webview's window, if it still exists.
    explicit GtkDialogBackend(std::weak_ptr<const GtkWebview> webview) : webview_(std::move(webview)) {}

    std::optional<std::string> Init() override;
    std::optional<std::string> Show(const DialogRequest& request) override;

private:
    std::weak_ptr<const GtkWebview> webview_;
};

}  // namespace orv::host::native
