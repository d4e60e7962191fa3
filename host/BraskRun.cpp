// The host's run: the single-instance decision, the start-up of the primary instance in its fixed order, the
// unhandled-exception hooks, and disposal.
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "host/Brask.h"
#include "host/BraskBuilder.h"
#include "host/HostPlatform.h"
#include "host/window/CallbackErrors.h"

namespace orv::host {

namespace {

// The report of the one host per process that hooked the process-wide notices.
std::mutex g_hookMutex;
std::function<void(std::exception_ptr)> g_reportUncaught;
std::terminate_handler g_previousTerminate = nullptr;

[[noreturn]] void OnTerminate() {
    std::function<void(std::exception_ptr)> report;
    {
        std::lock_guard lock(g_hookMutex);
        report = g_reportUncaught;
    }
    // A thrown value that no code caught: the process ends because of it.
    if (auto error = std::current_exception(); error && report) report(error);
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

}  // namespace

void Brask::ReportUnhandled(std::exception_ptr error, bool terminating, UnhandledExceptionSource source) {
    if (!options_.OnUnhandledException) return;
    try {
        options_.OnUnhandledException(UnhandledExceptionContext{std::move(error), terminating, source},
                                      ServiceProvider());
    } catch (...) {
    }
}

void Brask::HookUnhandledExceptions() {
    {
        std::lock_guard lock(g_hookMutex);
        g_reportUncaught = [this](std::exception_ptr error) {
            ReportUnhandled(std::move(error), true, UnhandledExceptionSource::AppDomain);
        };
    }
    g_previousTerminate = std::set_terminate(OnTerminate);
    SetUnobservedTaskExceptionHandler([this](std::exception_ptr error) {
        ReportUnhandled(std::move(error), false, UnhandledExceptionSource::TaskScheduler);
    });
    // Toolkit callbacks stop exceptions at the C boundary; they are reported as survivable process errors.
    SetCallbackErrorReporter([this](std::exception_ptr error, std::string_view) {
        ReportUnhandled(std::move(error), false, UnhandledExceptionSource::AppDomain);
    });
    exceptionsHooked_ = true;
}

void Brask::UnhookUnhandledExceptions() {
    if (!exceptionsHooked_) return;
    SetCallbackErrorReporter(nullptr);
    SetUnobservedTaskExceptionHandler(nullptr);
    std::set_terminate(g_previousTerminate);
    g_previousTerminate = nullptr;
    std::lock_guard lock(g_hookMutex);
    g_reportUncaught = nullptr;
    exceptionsHooked_ = false;
}

Brask& Brask::Run(HostPlatform& platform) {
    platform_ = &platform;
    if (options_.ExternalUrlOpener && !*options_.ExternalUrlOpener) {
        *options_.ExternalUrlOpener = [&platform](const std::string& url) { platform.OpenExternalUrl(url); };
        installedOpener_ = true;
    }
    if (options_.AppId && !options_.AppId->empty()) {
        singleInstance_ = platform.CreateSingleInstance(*options_.AppId);
        if (singleInstance_ && !singleInstance_->TryAcquire()) {
            singleInstance_->SendActivateToPrimary();
            return *this;
        }
    }
    RunPrimary(platform);
    return *this;
}

void Brask::RunPrimary(HostPlatform& platform) {
    if (options_.OnUnhandledException) HookUnhandledExceptions();
    if (options_.OnStartup) options_.OnStartup();
    ConstructWebview(platform);
    BuildServiceProvider(platform.CreateHostServices(*this));
    if (options_.OnBeforeClose) platform.ConnectBeforeClose(*this);
    if (options_.OnWindowChanged) platform.ConnectWindowChanged(*this);
    isWayland_ = platform.DetectWayland();
    if (singleInstance_) singleInstance_->StartListener(*this);
    auto webview = Webview();
    if (options_.OnReady) options_.OnReady(ServiceProvider());
    if (options_.OnLoopStarted) {
        webview->Dispatch([this] { options_.OnLoopStarted(ServiceProvider()); });
    }
    webview->Run();
}

void Brask::ConstructWebview(HostPlatform& platform) {
    content_ = options_.Content;
    if (!content_) {
        std::filesystem::path root = BraskDevMarker::ExecutableFolder() / "wwwroot";
        content_ = std::make_shared<FolderContent>(std::filesystem::absolute(root).string(), "brask.localhost");
    }
    std::shared_ptr<IWebviewContent> firstPage = content_;
    if (options_.ShowLoadingPage) {
        firstPage = std::make_shared<LoadingContent>(
            LoadingContent::CreateLoadingHtml(options_.LoadingTitle, options_.LoadingBackgroundColor));
    }
    auto webview = platform.CreateWebview(options_.DevMode);
    if (!webview) throw InvalidOperationError("Failed to create webview.");
    SetWebview(webview);
    platform.PrepareWebview(*webview, options_, *content_);
    if (options_.InitScript && !options_.InitScript->empty()) webview->Init(*options_.InitScript);
    webview->SetTitle(options_.Title);
    webview->Bind("braskInvoke",
                  [this](const std::string& id, const std::string& request) { HandleCommand(id, request); });
    webview->Navigate(firstPage->ToWebviewUrl());
    if (options_.ShowLoadingPage) {
        StartLoadingSequence(webview);
        return;
    }
    webview->SetSize(options_.Width, options_.Height, WebviewHint::None);
    webview->SetSize(options_.MinWidth, options_.MinHeight, WebviewHint::Min);
}

void Brask::StartLoadingSequence(const std::shared_ptr<WebviewPort>& webview) {
    // The sequence holds only what it needs, so a host disposed meanwhile leaves it nothing to touch.
    std::weak_ptr<WebviewPort> target = webview;
    std::thread([target, url = content_->ToWebviewUrl(), width = options_.Width, height = options_.Height,
                 minWidth = options_.MinWidth, minHeight = options_.MinHeight] {
        // Folder content is a file URL, which no web request can probe: the wait is the settle delay alone.
        std::this_thread::sleep_for(kLoadingSettleDelay);
        auto view = target.lock();
        if (!view) return;
        view->Dispatch([target, url] {
            if (auto shown = target.lock()) shown->Navigate(url);
        });
        view.reset();
        std::this_thread::sleep_for(kLoadingSettleDelay);
        if (auto sized = target.lock()) {
            sized->Dispatch([target, width, height, minWidth, minHeight] {
                auto shown = target.lock();
                if (!shown) return;
                shown->SetSize(width, height, WebviewHint::None);
                shown->SetSize(minWidth, minHeight, WebviewHint::Min);
            });
        }
    }).detach();
}

void Brask::SetWindowState(WindowState state) {
    if (platform_ && Webview()) platform_->SetWindowState(state);
}

void* Brask::GetWindow() const {
    return platform_ && Webview() ? platform_->GetWindow() : nullptr;
}

void Brask::Dispose() {
    // Calls still running reply first and let go of the host, so the host is freed here and not on one of the
    // worker threads it owns (which would have to join itself). A call stuck on the closed window is not waited
    // for without end.
    pending_->WaitIdle(kPendingCallsLimit);
    UnhookUnhandledExceptions();
    // The opener refers to the platform, which may not outlive the host.
    if (installedOpener_) *options_.ExternalUrlOpener = nullptr;
    installedOpener_ = false;
    if (platform_) platform_->DisposeWindowHooks();
    singleInstance_.reset();
    content_.reset();
    SetWebview(nullptr);
}

}  // namespace orv::host
