// The toolkit side of the window hooks: the native window's queries and state calls, and its signal handlers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/native/GtkWebview.h"
#include "host/window/NativeWindow.h"
#include "host/window/WindowHooks.h"

struct _GtkWidget;

namespace orv::host::native {

// The webview's window as the hooks see it; every call does nothing once the window is gone.
class GtkNativeWindow final : public NativeWindow {
public:
    explicit GtkNativeWindow(const GtkWebview& webview) : webview_(webview) {}

    std::pair<int, int> Size() const override;
    std::pair<int, int> Position() const override;
    std::optional<unsigned> StateBits() const override;
    void Iconify() override;
    void Deiconify() override;
    void Maximize() override;
    void Unmaximize() override;
    void Fullscreen() override;
    void Unfullscreen() override;
    void Present() override;

private:
    const GtkWebview& webview_;
};

// Whether GDK's default display is a Wayland one; false while there is no display.
bool IsWaylandDisplay();

// Routes the window's delete, configure and window-state signals and the page's load state to `hooks`.
// Disconnecting on destruction; destroy it before the hooks.
class WindowHookConnection {
public:
    WindowHookConnection(GtkWebview& webview, WindowHooks& hooks);
    ~WindowHookConnection();
    WindowHookConnection(const WindowHookConnection&) = delete;
    WindowHookConnection& operator=(const WindowHookConnection&) = delete;

private:
    GtkWebview& webview_;
    void* window_ = nullptr;  // weak: cleared by GObject when the window goes away
    unsigned long handlers_[3] = {0, 0, 0};
};

// Depth-first search of the window's widget tree for the WebKitGTK view.
_GtkWidget* FindWebKitWebView(_GtkWidget* widget);

// Lets pages loaded from file URLs read other files by file URL, as folder content needs.
void AllowFileAccessFromFileUrls(GtkWebview& webview);

// Turns WebKit's spell checking on for the given languages (e.g. "en_US"); does nothing for an empty list, and
// any failure leaves the page without spell checking.
void SetupSpellChecking(GtkWebview& webview, const std::vector<std::string>& languages);

}  // namespace orv::host::native
