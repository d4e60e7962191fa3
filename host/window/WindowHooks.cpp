// The window hooks: the close handshake, the debounce pipeline and state changes.
#include "host/window/WindowHooks.h"

#include "host/window/CallbackErrors.h"

namespace orv::host {

WindowHooks::WindowHooks(NativeWindow* window, Dispatcher dispatch, TimerFactory timers)
    : window_(window), dispatch_(std::move(dispatch)), timers_(std::move(timers)) {}

WindowHooks::~WindowHooks() {
    *alive_ = false;
    StopTimer();
}

bool WindowHooks::OnCloseRequested() {
    if (IsClosing() || !beforeClose_) return false;
    // Without a loaded page no one can answer before-close; keeping the window would trap the user.
    if (!pageReady_) return false;
    RunGuarded("before-close", beforeClose_);
    return true;
}

void WindowHooks::OnWindowEvent() {
    if (!windowChanged_ || IsClosing()) return;
    std::lock_guard lock(timerMutex_);
    if (timerStopped_) return;
    if (!timer_) timer_ = timers_([this] { Fire(); });
    timer_->Start(kDebounce);
}

void WindowHooks::StopTimer() {
    std::unique_ptr<OneShotTimer> timer;
    {
        std::lock_guard lock(timerMutex_);
        timerStopped_ = true;
        timer = std::move(timer_);
    }
    if (timer) timer->Stop();
}

void WindowHooks::Fire() {
    if (IsClosing() || !windowChanged_ || !dispatch_) return;
    try {
        dispatch_([this, alive = alive_] {
            if (*alive) Report();
        });
    } catch (...) {
        // A report that cannot be queued is skipped; the next burst reports again.
    }
}

void WindowHooks::Report() {
    if (IsClosing()) return;
    // The first burst is the window being shown and sized at start-up, not a change the user made.
    if (!firstChangeSeen_) {
        firstChangeSeen_ = true;
        return;
    }
    try {
        windowChanged_(Snapshot());
    } catch (...) {
        // The application's store of the window state may fail; the next burst tries again.
    }
}

WindowChangedContext WindowHooks::Snapshot() const {
    WindowChangedContext context;
    if (window_) {
        auto [width, height] = window_->Size();
        context.Width = width;
        context.Height = height;
        if (!wayland_) {
            auto [x, y] = window_->Position();
            context.X = x;
            context.Y = y;
        }
    }
    context.State = CurrentState();
    return context;
}

WindowState WindowHooks::CurrentState() const {
    if (!window_) return WindowState::Normal;
    auto bits = window_->StateBits();
    return bits ? WindowStateFromBits(*bits) : WindowState::Normal;
}

void WindowHooks::SetWindowState(WindowState target) {
    if (!window_) return;
    WindowState current = CurrentState();
    if (current == target) return;
    switch (current) {
        case WindowState::Minimized:
            window_->Deiconify();
            break;
        case WindowState::Maximized:
            window_->Unmaximize();
            break;
        case WindowState::Fullscreen:
            window_->Unfullscreen();
            break;
        case WindowState::Normal:
            break;
    }
    switch (target) {
        case WindowState::Minimized:
            window_->Iconify();
            break;
        case WindowState::Maximized:
            window_->Maximize();
            break;
        case WindowState::Fullscreen:
            window_->Fullscreen();
            break;
        case WindowState::Normal:
            break;
    }
}

void WindowHooks::Activate() {
    if (!window_) return;
    window_->Deiconify();
    window_->Present();
}

}  // namespace orv::host
