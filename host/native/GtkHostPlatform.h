// The host's platform over GTK 3 and WebKitGTK: webview, window hooks, page events, dialogs, links, single instance.
#pragma once

#include <memory>
#include <string>

#include "host/HostPlatform.h"
#include "host/native/GtkWebview.h"
#include "host/native/GtkWindowGlue.h"
#include "host/window/WindowHooks.h"

namespace orv::host::native {

class GtkHostPlatform final : public HostPlatform {
public:
    GtkHostPlatform() = default;
    ~GtkHostPlatform() override;
    GtkHostPlatform(const GtkHostPlatform&) = delete;
    GtkHostPlatform& operator=(const GtkHostPlatform&) = delete;

    std::unique_ptr<SingleInstancePort> CreateSingleInstance(const std::string& appId) override;
    std::shared_ptr<WebviewPort> CreateWebview(bool debug) override;
    void PrepareWebview(WebviewPort& webview, const BraskOptions& options, const IWebviewContent& content) override;
    Brask::HostServices CreateHostServices(Brask& host) override;
    void ConnectBeforeClose(Brask& host) override;
    void ConnectWindowChanged(Brask& host) override;
    bool DetectWayland() override;
    void* GetWindow() override;
    void SetWindowState(WindowState state) override;
    void OpenExternalUrl(const std::string& url) override;
    void DisposeWindowHooks() override;

    // Deiconifies and presents the window; nothing once it is gone.
    void ActivateWindow();

private:
    std::shared_ptr<GtkWebview> webview_;
    std::unique_ptr<GtkNativeWindow> window_;
    std::unique_ptr<WindowHooks> hooks_;
    std::unique_ptr<WindowHookConnection> connection_;
};

}  // namespace orv::host::native
