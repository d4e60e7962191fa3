// The platform without a window: the headless webview, no window hooks, services supplied by the caller.
// The dev CLI runs the application on it, and the host's run is tested on it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/HeadlessWebview.h"
#include "host/HostPlatform.h"

namespace orv::host {

// Page events become script evaluations queued on the (headless) window thread, as in the real page.
class HeadlessEventService : public IEventService {
public:
    explicit HeadlessEventService(std::shared_ptr<WebviewPort> webview) : webview_(std::move(webview)) {}
    void PublishEvent(const std::string& eventName, const std::string& detailJson) override;

private:
    std::shared_ptr<WebviewPort> webview_;
};

class HeadlessPlatform : public HostPlatform {
public:
    explicit HeadlessPlatform(std::shared_ptr<IDialogService> dialogs = nullptr,
                              std::shared_ptr<HeadlessWebview> webview = std::make_shared<HeadlessWebview>())
        : dialogs_(std::move(dialogs)), webview_(std::move(webview)) {}

    const std::shared_ptr<HeadlessWebview>& Webview() const { return webview_; }

    std::unique_ptr<SingleInstancePort> CreateSingleInstance(const std::string&) override { return nullptr; }
    std::shared_ptr<WebviewPort> CreateWebview(bool) override { return webview_; }
    void PrepareWebview(WebviewPort&, const BraskOptions&, const IWebviewContent&) override {}
    Brask::HostServices CreateHostServices(Brask& host) override;
    void ConnectBeforeClose(Brask&) override {}
    void ConnectWindowChanged(Brask&) override {}
    bool DetectWayland() override { return false; }
    void* GetWindow() override { return nullptr; }
    void SetWindowState(WindowState) override {}
    void OpenExternalUrl(const std::string&) override {}
    void DisposeWindowHooks() override {}

private:
    std::shared_ptr<IDialogService> dialogs_;
    std::shared_ptr<HeadlessWebview> webview_;
};

}  // namespace orv::host
