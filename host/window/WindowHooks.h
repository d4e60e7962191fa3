// The window's close handshake, the debounced window-changed report, state queries and activation.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "host/window/NativeWindow.h"
#include "host/window/OneShotTimer.h"
#include "host/window/WindowState.h"

namespace orv::host {

class WindowHooks {
public:
    // Queues an action on the window thread; callable from any thread.
    using Dispatcher = std::function<void(std::function<void()>)>;
    using BeforeClose = std::function<void()>;
    using WindowChanged = std::function<void(const WindowChangedContext&)>;

    static constexpr std::chrono::milliseconds kDebounce{250};

    // `window` may be null (no window yet); it must outlive the hooks.
    WindowHooks(NativeWindow* window, Dispatcher dispatch, TimerFactory timers = ThreadTimer::Factory());
    ~WindowHooks();
    WindowHooks(const WindowHooks&) = delete;
    WindowHooks& operator=(const WindowHooks&) = delete;

    void SetBeforeClose(BeforeClose callback) { beforeClose_ = std::move(callback); }
    void SetWindowChanged(WindowChanged callback) { windowChanged_ = std::move(callback); }
    void SetWayland(bool wayland) { wayland_ = wayland; }
    bool IsWayland() const { return wayland_; }

    // Set once the user has confirmed the close; from then on every close attempt goes through.
    void MarkClosing() { closing_ = true; }
    // Lets the host's own closing mark count as well, so there is one source of truth.
    void SetClosingSource(std::function<bool()> source) { closingSource_ = std::move(source); }
    bool IsClosing() const { return closing_ || (closingSource_ && closingSource_()); }

    // Whether the page finished loading; a window whose page never loaded has nobody to confirm its close.
    void SetPageReady(bool ready) { pageReady_ = ready; }

    // A close attempt, on the window thread: true keeps the window open.
    bool OnCloseRequested();
    // A size, position or state change, on the window thread: restarts the debounce countdown.
    void OnWindowEvent();

    WindowChangedContext Snapshot() const;
    WindowState CurrentState() const;
    void SetWindowState(WindowState target);
    // Brings the window to the front: deiconify, then present.
    void Activate();

    // Stops and frees the debounce timer; no report is queued afterwards. Call it before the webview that the
    // dispatcher queues on goes away.
    void StopTimer();

private:
    void Fire();
    void Report();

    NativeWindow* window_;
    Dispatcher dispatch_;
    TimerFactory timers_;
    BeforeClose beforeClose_;
    WindowChanged windowChanged_;
    std::atomic<bool> closing_{false};
    std::function<bool()> closingSource_;
    std::atomic<bool> wayland_{false};
    std::atomic<bool> pageReady_{false};
    bool firstChangeSeen_ = false;
    std::mutex timerMutex_;
    std::unique_ptr<OneShotTimer> timer_;
    bool timerStopped_ = false;
    // Reports queued on the window thread check this so none runs after the hooks are gone.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace orv::host
