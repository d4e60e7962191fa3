// What the host's run needs of the platform: the webview, the window's hooks, the page-event and dialog services
// and the single-instance handoff. The GTK layer implements it for the app; the dev CLI has a headless one.
#pragma once

#include <memory>
#include <string>

#include "host/Brask.h"
#include "host/WebviewPort.h"

namespace orv::host {

// One process per application id: the lock, the handoff to the running process, and the listener.
class SingleInstancePort {
public:
    // Disposal stops the listener and gives the lock up.
    virtual ~SingleInstancePort() = default;
    // False when another process holds the lock (or the lock cannot be taken).
    virtual bool TryAcquire() = 0;
    // Sends the activation message to the running process; failures are ignored.
    virtual void SendActivateToPrimary() = 0;
    // Starts listening for later starts; each activates the window and reaches OnSecondInstance on the window
    // thread.
    virtual void StartListener(Brask& host) = 0;
};

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // None when no application id is set; called once, before anything else.
    virtual std::unique_ptr<SingleInstancePort> CreateSingleInstance(const std::string& appId) = 0;

    // A new webview (with the link-click script already injected); `debug` turns on the developer tools.
    // Fails with "Failed to create webview." when the toolkit cannot make one.
    virtual std::shared_ptr<WebviewPort> CreateWebview(bool debug) = 0;

    // Platform set-up between creating the webview and loading the first page: spell checking (when languages
    // are given) and the content's own set-up (file access for folder content).
    virtual void PrepareWebview(WebviewPort& webview, const BraskOptions& options, const IWebviewContent& content) = 0;

    // The page-event and dialog services for the container.
    virtual Brask::HostServices CreateHostServices(Brask& host) = 0;

    // Connects the window's close hook (cancel and call OnBeforeClose until the host is closing) and the debounced
    // window-changed report. Failures are the platform's to swallow.
    virtual void ConnectBeforeClose(Brask& host) = 0;
    virtual void ConnectWindowChanged(Brask& host) = 0;
    virtual bool DetectWayland() = 0;

    // The native window, or null before the webview exists.
    virtual void* GetWindow() = 0;

    // Moves the window into the state: nothing when it is already there, else leave the current state first.
    virtual void SetWindowState(WindowState state) = 0;

    // Opens an absolute http(s) address in the user's browser; anything else is ignored. Never fails.
    virtual void OpenExternalUrl(const std::string& url) = 0;

    // Frees the window-changed timer and the toolkit callbacks; called by the host's Dispose, before the webview
    // goes.
    virtual void DisposeWindowHooks() = 0;
};

}  // namespace orv::host
