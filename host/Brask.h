// The host object: holds the frozen options, the webview and the service container, and carries every page call
// to its command handler and the reply back.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/BraskOptions.h"
#include "host/IDialogService.h"
#include "host/IEventService.h"
#include "host/PendingCalls.h"
#include "host/RequestSplitter.h"
#include "host/WebviewPort.h"

namespace orv::host {

// Raised for a call naming no registered command, so the page's promise settles instead of waiting forever.
class UnknownCommandError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

class HostPlatform;
class SingleInstancePort;

class Brask : public std::enable_shared_from_this<Brask> {
public:
    // How long the loading page stays before the main content is loaded, and again before the sizes are set.
    static constexpr std::chrono::milliseconds kLoadingSettleDelay{250};
    // How long Dispose waits for page calls that are still running.
    static constexpr std::chrono::milliseconds kPendingCallsLimit{30000};

    // Only copies: creates no native object and starts nothing.
    explicit Brask(BraskOptions options);
    ~Brask();
    Brask(const Brask&) = delete;
    Brask& operator=(const Brask&) = delete;

    const BraskOptions& Options() const { return options_; }
    bool DevMode() const { return options_.DevMode; }
    const std::shared_ptr<CommandTable>& Commands() const { return options_.Commands; }

    // Absent until the host has its webview.
    std::shared_ptr<WebviewPort> Webview() const;
    void SetWebview(std::shared_ptr<WebviewPort> webview);

    // Absent until BuildServiceProvider has run.
    ServiceProviderPtr ServiceProvider() const;

    // The single-instance decision, then the start-up in a fixed order ending in the window loop; returns when the
    // loop ends, or at once when another process of the same application id runs (after handing over to it).
    // Failures of the start-up leave Run; Dispose frees what was made. Called once, on the window thread.
    Brask& Run(HostPlatform& platform);

    // Frees everything Run made, in reverse dependency order; safe to call in any state and more than once.
    void Dispose();

    // The native window, or null before the webview exists.
    void* GetWindow() const;

    bool IsWayland() const { return isWayland_.load(); }

    // For the application's ready callback, to restore a saved maximized or fullscreen window.
    void SetWindowState(WindowState state);

    // The page content the webview shows (absent before Run creates the webview).
    std::shared_ptr<IWebviewContent> Content() const { return content_; }

    // Set by the application once the user has confirmed the close, just before the window loop ends.
    bool IsClosing() const { return isClosing_.load(); }
    void SetIsClosing(bool closing) { isClosing_.store(closing); }

    // The callback bound to the page function "braskInvoke". Returns at once; the reply goes out through the
    // webview, exactly once per call, possibly later from the thread that completes an asynchronous handler.
    void HandleCommand(const std::string& id, const std::string& request);

    static CommandRequest ExtractCommandAndArguments(std::string_view request) {
        return host::ExtractCommandAndArguments(request);
    }

    // What the platform supplies to the container: the page-event and dialog services. Each is registered under
    // its interface; `registerConcrete` may add the same objects under their own types.
    struct HostServices {
        std::shared_ptr<IEventService> Events;
        std::shared_ptr<IDialogService> Dialogs;
        std::function<void(ServiceCollection&)> RegisterConcrete;
    };

    // Adds the host's own services (page events, dialogs, the host itself) to the options' collection, builds the
    // container and hands it to the binder. Called once, after the webview exists and before the loop starts.
    void BuildServiceProvider(const HostServices& services);

private:
    void Reply(const std::string& id, int status, const std::string& text);
    void ReplyError(const std::string& id, const std::optional<std::string>& commandName, std::exception_ptr error);
    void FinishCall(const std::string& id, const std::string& commandName, const Task<CommandResult>& task);

    void RunPrimary(HostPlatform& platform);
    void ConstructWebview(HostPlatform& platform);
    // With the loading page on: the main content follows after a short delay, and the window's sizes after that.
    void StartLoadingSequence(const std::shared_ptr<WebviewPort>& webview);
    void HookUnhandledExceptions();
    void UnhookUnhandledExceptions();
    void ReportUnhandled(std::exception_ptr error, bool terminating, UnhandledExceptionSource source);

    BraskOptions options_;
    std::atomic<bool> isClosing_{false};
    std::atomic<bool> isWayland_{false};
    HostPlatform* platform_ = nullptr;
    std::unique_ptr<SingleInstancePort> singleInstance_;
    std::shared_ptr<IWebviewContent> content_;
    bool exceptionsHooked_ = false;
    bool installedOpener_ = false;
    mutable std::mutex mutex_;
    std::shared_ptr<WebviewPort> webview_;
    ServiceProviderPtr serviceProvider_;
    std::shared_ptr<PendingCalls> pending_ = std::make_shared<PendingCalls>();
};

}  // namespace orv::host
