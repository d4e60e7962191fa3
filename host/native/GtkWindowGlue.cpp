// Window queries, state calls, signal handlers and the widget search over GTK 3.
#include "host/native/GtkWindowGlue.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

#include "host/window/CallbackErrors.h"

namespace orv::host::native {
namespace {

// Connects the webview's GTK window to the window hooks in both directions. The hooks ask for
// size, position and state and request changes through GtkNativeWindow, which fetches the window
// anew on each call and so copes with its destruction. GTK signals travel back through
// WindowHookConnection into the two static handlers, whose data pointer is the WindowHooks object.
// The remaining functions find the WebKit view in the widget tree and change its settings or
// context, so they need the window to exist first.
gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    return RunGuarded(
               "close request", [data] { return static_cast<WindowHooks*>(data)->OnCloseRequested(); }, false)
               ? TRUE
               : FALSE;
}

// Returning FALSE lets GTK go on with its own handling of the same event; TRUE would stop it
// there.
gboolean OnWindowEvent(GtkWidget*, GdkEvent*, gpointer data) {
    RunGuarded("window change", [data] { static_cast<WindowHooks*>(data)->OnWindowEvent(); });
    return FALSE;
}

}  // namespace

std::pair<int, int> GtkNativeWindow::Size() const {
    GtkWindow* window = webview_.Window();
    if (!window) return {0, 0};
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    return {width, height};
}

std::pair<int, int> GtkNativeWindow::Position() const {
    GtkWindow* window = webview_.Window();
    if (!window) return {0, 0};
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    return {x, y};
}

// Empty both without a window and before the widget is realized, when it has no GdkWindow yet. The
// value is a GdkWindowState mask: a maximized (4) and focused (128) window gives 132.
std::optional<unsigned> GtkNativeWindow::StateBits() const {
    GtkWindow* window = webview_.Window();
    if (!window) return std::nullopt;
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    if (!native) return std::nullopt;
    return static_cast<unsigned>(gdk_window_get_state(native));
}

// Like the other state calls, this is a request to the window manager. The new state arrives later
// through window-state-event, so StateBits may still show the old one right afterwards.
void GtkNativeWindow::Iconify() {
    if (GtkWindow* window = webview_.Window()) gtk_window_iconify(window);
}
void GtkNativeWindow::Deiconify() {
    if (GtkWindow* window = webview_.Window()) gtk_window_deiconify(window);
}
void GtkNativeWindow::Maximize() {
    if (GtkWindow* window = webview_.Window()) gtk_window_maximize(window);
}
void GtkNativeWindow::Unmaximize() {
    if (GtkWindow* window = webview_.Window()) gtk_window_unmaximize(window);
}
void GtkNativeWindow::Fullscreen() {
    if (GtkWindow* window = webview_.Window()) gtk_window_fullscreen(window);
}
void GtkNativeWindow::Unfullscreen() {
    if (GtkWindow* window = webview_.Window()) gtk_window_unfullscreen(window);
}
void GtkNativeWindow::Present() {
    if (GtkWindow* window = webview_.Window()) gtk_window_present(window);
}

// Compares the runtime type name, which needs no Wayland-specific GDK header. An X11 display has
// another type name and gives false.
bool IsWaylandDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    const char* name = G_OBJECT_TYPE_NAME(display);
    return name != nullptr && std::strcmp(name, "GdkWaylandDisplay") == 0;
}

WindowHookConnection::WindowHookConnection(GtkWebview& webview, WindowHooks& hooks) : webview_(webview) {
    // Set before the window check, so page load reports reach the hooks even when there is no
    // window to connect signals to.
    webview_.SetLoadObserver([&hooks](bool loaded) { hooks.SetPageReady(loaded); });
    GtkWindow* window = webview.Window();
    if (!window) return;
    window_ = window;
    g_object_add_weak_pointer(G_OBJECT(window), &window_);
    // Connected before GTK's own handlers run, so a cancelled close never reaches the default destroy.
    handlers_[0] = g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteEvent), &hooks);
    handlers_[1] = g_signal_connect(window, "configure-event", G_CALLBACK(OnWindowEvent), &hooks);
    handlers_[2] = g_signal_connect(window, "window-state-event", G_CALLBACK(OnWindowEvent), &hooks);
}

// The observer is cleared first because it holds a reference to the hooks. A null window_ means
// the window was never there or is already gone, and its handlers with it.
WindowHookConnection::~WindowHookConnection() {
    webview_.SetLoadObserver(nullptr);
    if (!window_) return;
    for (unsigned long handler : handlers_) {
        // A destroyed window can outlive its handlers while someone still holds a reference, and
        // GLib warns when asked to disconnect an id that is no longer connected.
        if (handler != 0 && g_signal_handler_is_connected(window_, handler))
            g_signal_handler_disconnect(window_, handler);
    }
    // Without this, GObject would later write null into the memory of a deleted connection.
    g_object_remove_weak_pointer(G_OBJECT(window_), &window_);
}

// The match is on the exact type name, so a subclass registered under another name is passed over.
// The returned widget is borrowed: the caller must not unref it.
GtkWidget* FindWebKitWebView(GtkWidget* widget) {
    if (!widget) return nullptr;
    const char* name = G_OBJECT_TYPE_NAME(widget);
    if (name && std::strcmp(name, "WebKitWebView") == 0) return widget;
    if (GTK_IS_BIN(widget)) {
        if (GtkWidget* found = FindWebKitWebView(gtk_bin_get_child(GTK_BIN(widget)))) return found;
    }
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    // The caller owns the list but not the widgets in it, so the loop ends through its condition
    // instead of returning, and the list is freed on both outcomes.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* node = children; node && !found; node = node->next) {
        if (node->data) found = FindWebKitWebView(GTK_WIDGET(node->data));
    }
    g_list_free(children);
    return found;
}

void AllowFileAccessFromFileUrls(GtkWebview& webview) {
    GtkWindow* window = webview.Window();
    if (!window) return;
    GtkWidget* view = FindWebKitWebView(GTK_WIDGET(window));
    if (!view) return;
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    if (settings) g_object_set(settings, "allow-file-access-from-file-urls", TRUE, nullptr);
}

}  // namespace orv::host::native

namespace orv::host::native {

void SetupSpellChecking(GtkWebview& webview, const std::vector<std::string>& languages) {
    if (languages.empty()) return;
    RunGuarded("spell checking", [&] {
        GtkWindow* window = webview.Window();
        GtkWidget* view = window ? FindWebKitWebView(GTK_WIDGET(window)) : nullptr;
        if (!view) return;
        WebKitWebContext* context = webkit_web_view_get_context(WEBKIT_WEB_VIEW(view));
        if (!context) return;
        webkit_web_context_set_spell_checking_enabled(context, TRUE);
        // The array borrows its text from `languages` and must end in null: {"en_US", "de_DE"}
        // becomes three entries.
        std::vector<const char*> codes;
        for (const std::string& language : languages) codes.push_back(language.c_str());
        codes.push_back(nullptr);
        webkit_web_context_set_spell_checking_languages(context, codes.data());
    });
}

}  // namespace orv::host::native
