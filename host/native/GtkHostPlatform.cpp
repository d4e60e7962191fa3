// Wires the GTK webview, the window hooks, the services and the single-instance handoff into the host's run.
#include "host/native/GtkHostPlatform.h"

#include "host/dialogs/DialogService.h"
#include "host/events/EventService.h"
#include "host/events/ExternalUrlOpener.h"
#include "host/native/GtkDialogBackend.h"
#include "host/singleinstance/SingleInstanceCoordinator.h"

namespace orv::host::native {
namespace {

// Queues on the window thread of a webview that may already be gone.
WindowHooks::Dispatcher DispatcherFor(std::weak_ptr<WebviewPort> webview) {
    return [webview = std::move(webview)](std::function<void()> action) {
        if (auto target = webview.lock()) target->Dispatch(std::move(action));
    };
}

class GtkSingleInstance final : public SingleInstancePort {
public:
    GtkSingleInstance(const std::string& appId, GtkHostPlatform& owner) : coordinator_(appId), platform_(owner) {}

    bool TryAcquire() override { return coordinator_.TryAcquire(); }
    void SendActivateToPrimary() override { coordinator_.SendActivateToPrimary(); }
    void StartListener(Brask& host) override {
        GtkHostPlatform& platform = platform_;
        auto activate = [&platform] { platform.ActivateWindow(); };
        coordinator_.StartListener(DispatcherFor(host.Webview()), activate, host.Options().OnSecondInstance);
    }

private:
    SingleInstanceCoordinator coordinator_;
    GtkHostPlatform& platform_;
};

}  // namespace

GtkHostPlatform::~GtkHostPlatform() {
    DisposeWindowHooks();
}

std::unique_ptr<SingleInstancePort> GtkHostPlatform::CreateSingleInstance(const std::string& appId) {
    return std::make_unique<GtkSingleInstance>(appId, *this);
}

std::shared_ptr<WebviewPort> GtkHostPlatform::CreateWebview(bool debug) {
    webview_ = std::make_shared<GtkWebview>(debug);
    window_ = std::make_unique<GtkNativeWindow>(*webview_);
    // The hooks exist from the start and ignore the callbacks the application did not set, so a window without a
    // before-close callback closes as usual and state changes work before any hook is wired.
    hooks_ = std::make_unique<WindowHooks>(window_.get(), DispatcherFor(webview_));
    connection_ = std::make_unique<WindowHookConnection>(*webview_, *hooks_);
    return webview_;
}

void GtkHostPlatform::PrepareWebview(WebviewPort&, const BraskOptions& options, const IWebviewContent& content) {
    if (!webview_) return;
    if (options.SpellCheckLanguages) SetupSpellChecking(*webview_, *options.SpellCheckLanguages);
    if (const auto* folder = dynamic_cast<const FolderContent*>(&content)) {
        AllowFileAccessFromFileUrls(*webview_);
        // Only our own pages may reach the bridge; web addresses open in the browser instead.
        webview_->RestrictToFolder(folder->RootFolder,
                                   [](const std::string& url) { orv::host::ExternalUrlOpener::Open(url); });
    }
}

Brask::HostServices GtkHostPlatform::CreateHostServices(Brask&) {
    auto events = std::make_shared<EventService>(std::weak_ptr<WebviewPort>(webview_));
    bool hasWindow = webview_ && webview_->Window() != nullptr;
    auto dialogs = std::make_shared<DialogService>(
        std::make_unique<GtkDialogBackend>(std::weak_ptr<const GtkWebview>(webview_)), hasWindow);
    Brask::HostServices services;
    services.Events = events;
    services.Dialogs = dialogs;
    services.RegisterConcrete = [events, dialogs](ServiceCollection& collection) {
        collection.AddSingletonInstance<EventService>(events);
        collection.AddSingletonInstance<DialogService>(dialogs);
    };
    return services;
}

void GtkHostPlatform::ConnectBeforeClose(Brask& host) {
    if (!hooks_) return;
    hooks_->SetClosingSource([&host] { return host.IsClosing(); });
    hooks_->SetBeforeClose([&host] {
        if (host.Options().OnBeforeClose) host.Options().OnBeforeClose(host);
    });
}

void GtkHostPlatform::ConnectWindowChanged(Brask& host) {
    if (!hooks_) return;
    hooks_->SetClosingSource([&host] { return host.IsClosing(); });
    hooks_->SetWindowChanged([&host](const WindowChangedContext& context) {
        if (host.Options().OnWindowChanged) host.Options().OnWindowChanged(host, context, host.ServiceProvider());
    });
}

bool GtkHostPlatform::DetectWayland() {
    bool wayland = IsWaylandDisplay();
    if (hooks_) hooks_->SetWayland(wayland);
    return wayland;
}

void* GtkHostPlatform::GetWindow() {
    return webview_ ? webview_->Window() : nullptr;
}

void GtkHostPlatform::SetWindowState(WindowState state) {
    if (hooks_) hooks_->SetWindowState(state);
}

void GtkHostPlatform::OpenExternalUrl(const std::string& url) {
    orv::host::ExternalUrlOpener::Open(url);
}

void GtkHostPlatform::ActivateWindow() {
    if (hooks_) hooks_->Activate();
}

void GtkHostPlatform::DisposeWindowHooks() {
    if (hooks_) hooks_->StopTimer();
    connection_.reset();
    hooks_.reset();
    window_.reset();
    // The host drops its own reference next, which destroys the webview and its window.
    webview_.reset();
}

}  // namespace orv::host::native
