// The GTK window and WebKitGTK webview: loop, page scripts, bound functions, replies and the navigation policy.
#include "host/native/GtkWebview.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "host/HostErrors.h"
#include "host/native/PageScripts.h"
#include "host/window/CallbackErrors.h"

namespace orv::host::native {
namespace {

// Owns the application window and its webview, and carries calls between the page and the host.
// Handlers connected in the constructor share one State: page messages are checked and passed to
// bound callbacks, navigations are judged against the root folder, and load events go to the
// observer. Answers travel back as scripts through Return and Eval, with Dispatch moving work from
// other threads onto the window thread. When the window is destroyed State forgets its widget
// pointers, so later calls that need them do nothing.
struct GFreeDeleter {
    void operator()(void* pointer) const { g_free(pointer); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

struct GObjectDeleter {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

// Each of the 32 hex digits takes four random bits, 128 bits in all.
std::string RandomToken() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i) token += kHex[device() & 0x0F];
    return token;
}

// A missing or non-string property reads as an empty string. An empty token never equals the real
// one, which has 32 characters.
std::string StringProperty(JSCValue* object, const char* name) {
    GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return {};
    GCharPtr text(jsc_value_to_string(value.get()));
    return text ? std::string(text.get()) : std::string();
}

bool IsWebAddress(const std::string& uri) {
    GCharPtr scheme(g_uri_parse_scheme(uri.c_str()));
    if (!scheme) return false;
    std::string lower(scheme.get());
    return lower == "http" || lower == "https";
}

}  // namespace

// Held by a shared_ptr so that queued actions can watch it through a weak_ptr and notice when the
// webview is gone.
struct GtkWebview::State {
    // The three widget pointers are borrowed from GTK and valid only until the window is
    // destroyed; null means the window is gone.
    GtkWidget* window = nullptr;
    WebKitWebView* webview = nullptr;
    WebKitUserContentManager* content = nullptr;
    std::thread::id windowThread;
    std::string token = RandomToken();
    std::map<std::string, BindCallback> bindings;
    std::optional<std::filesystem::path> root;
    // The one generated page (a data URL) that the host itself navigated to, such as the loading page.
    std::string hostDataUrl;
    std::function<void(const std::string&)> openExternal;
    std::function<void(bool)> loadObserver;
    // Remembered between signals because WebKit also emits a finished event after a failed load,
    // which must not be reported as success.
    bool loadFailed = false;
    bool disposed = false;
    // Terminate called before the loop started: Run then returns at once instead of waiting for another.
    bool terminateEarly = false;

    // Whether the main frame may show this address: only file URLs inside the root folder when one is set.
    bool AllowsPage(const char* uri) const {
        if (!root) return true;
        if (uri == nullptr) return false;
        if (std::string_view(uri) == "about:blank") return true;
        if (!hostDataUrl.empty() && hostDataUrl == uri) return true;
        char* host = nullptr;
        GCharPtr filename(g_filename_from_uri(uri, &host, nullptr));
        GCharPtr hostName(host);
        if (!filename) return false;
        if (hostName && std::string_view(hostName.get()) != "localhost") return false;
        // The check works on normalised path text. With root "/srv/app", "/srv/app/../x" becomes
        // "/srv/x", whose relative path starts with ".." and is refused. "/srv/application/x" is
        // refused too, which a plain prefix comparison would let through.
        auto path = std::filesystem::path(filename.get()).lexically_normal();
        auto relative = path.lexically_relative(*root);
        return !relative.empty() && *relative.begin() != "..";
    }

    void Forget() {
        window = nullptr;
        webview = nullptr;
        content = nullptr;
    }
};

namespace {

using State = GtkWebview::State;

void OnWindowDestroyed(GtkWidget*, gpointer data) {
    RunGuarded("window destroy", [data] {
        // The pointers are cleared before the loop is told to quit, so code running after it sees
        // no dead widgets.
        static_cast<State*>(data)->Forget();
        // Closing the window ends the loop, as terminating does.
        if (gtk_main_level() > 0) gtk_main_quit();
    });
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
    RunGuarded("bound page function", [message, data] {
        auto* state = static_cast<State*>(data);
        if (!state->webview) return;
        // Calls count only from our own pages, and only with the token this process put into them.
        if (!state->AllowsPage(webkit_web_view_get_uri(state->webview))) return;
        JSCValue* value = webkit_javascript_result_get_js_value(message);
        if (!value || !jsc_value_is_object(value)) return;
        if (StringProperty(value, "t") != state->token) return;
        auto binding = state->bindings.find(StringProperty(value, "n"));
        if (binding == state->bindings.end()) return;
        std::string id = StringProperty(value, "i");
        std::string request = StringProperty(value, "a");
        // Called through a copy, because the callback may bind the same name again or dispose the
        // webview, either of which would destroy the stored function while it runs.
        WebviewPort::BindCallback callback = binding->second;
        callback(id, request);
    });
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    return RunGuarded(
        "navigation policy",
        [&]() -> gboolean {
            auto* state = static_cast<State*>(data);
            // Without a root folder nothing is restricted, and FALSE leaves the decision to
            // WebKit.
            if (!state->root) return FALSE;
            if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
                return FALSE;
            }
            auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            // Only navigation inside the existing view can be allowed. A request for a new window
            // is refused even for a page inside the root, as the host has a single window.
            if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && state->AllowsPage(uri)) {
                webkit_policy_decision_use(decision);
                return TRUE;
            }
            webkit_policy_decision_ignore(decision);
            // Frames and script redirects look alike here; only what the user asked for opens the browser, so an
            // embedded frame never pops up browser windows on its own.
            bool asked = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                         webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                         webkit_navigation_action_is_user_gesture(action);
            std::string address = uri ? uri : "";
            if (asked && IsWebAddress(address) && state->openExternal) state->openExternal(address);
            return TRUE;
        },
        gboolean{FALSE});
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    RunGuarded("page load", [event, data] {
        auto* state = static_cast<State*>(data);
        // A page that is being replaced still answers until the next one has loaded, so a start changes nothing.
        if (event == WEBKIT_LOAD_STARTED) state->loadFailed = false;
        // A failed load therefore reports false twice, once from OnLoadFailed and once here;
        // observers must cope with the repeat.
        if (event == WEBKIT_LOAD_FINISHED && state->loadObserver) state->loadObserver(!state->loadFailed);
    });
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    return RunGuarded(
        "page load failure",
        [error, data]() -> gboolean {
            // A navigation given up for another one, or refused by our policy, leaves the current page in place.
            if (error && (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                          g_error_matches(error, WEBKIT_POLICY_ERROR,
                                          WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))) {
                return FALSE;
            }
            auto* state = static_cast<State*>(data);
            state->loadFailed = true;
            if (state->loadObserver) state->loadObserver(false);
            // No error page: it would count as a loaded page that nobody answers from.
            return TRUE;
        },
        gboolean{FALSE});
}

// One queued action; freed by GLib once it has run, or when its source is dropped.
struct QueuedAction {
    // Weak, so a waiting action does not keep State alive after its webview has been destroyed.
    std::weak_ptr<State> state;
    std::function<void()> action;
};

gboolean RunQueuedAction(gpointer data) {
    auto* queued = static_cast<QueuedAction*>(data);
    auto state = queued->state.lock();
    // Actions may hold a bare pointer to the GtkWebview, as those from Return and Terminate do, so
    // they must not run once it is disposed.
    if (state && !state->disposed) RunGuarded("dispatched action", queued->action);
    return G_SOURCE_REMOVE;
}

void FreeQueuedAction(gpointer data) {
    delete static_cast<QueuedAction*>(data);
}

}  // namespace

GtkWebview::GtkWebview(bool debug, bool linkScript) : state_(std::make_shared<State>()) {
    if (!gtk_init_check(nullptr, nullptr)) throw InvalidOperationError("Failed to create webview.");
    State& state = *state_;
    state.windowThread = std::this_thread::get_id();
    state.content = webkit_user_content_manager_new();
    state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state.webview = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(state.content));
    // The view holds its own reference to the manager.
    g_object_unref(state.content);
    if (!state.window || !state.webview) throw InvalidOperationError("Failed to create webview.");

    if (debug) webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(state.webview), TRUE);

    // The handlers receive a bare pointer to State, without ownership. The destructor disposes the
    // window before releasing state_, so State must not be replaced during the object's life.
    g_signal_connect(state.window, "destroy", G_CALLBACK(OnWindowDestroyed), &state);
    std::string signal = "script-message-received::" + std::string(kMessageHandlerName);
    // Connected before the handler is registered, so that no message can arrive without a
    // receiver.
    g_signal_connect(state.content, signal.c_str(), G_CALLBACK(OnScriptMessage), &state);
    webkit_user_content_manager_register_script_message_handler(state.content,
                                                                std::string(kMessageHandlerName).c_str());
    g_signal_connect(state.webview, "decide-policy", G_CALLBACK(OnDecidePolicy), &state);
    g_signal_connect(state.webview, "load-changed", G_CALLBACK(OnLoadChanged), &state);
    g_signal_connect(state.webview, "load-failed", G_CALLBACK(OnLoadFailed), &state);

    // Added before any page loads and before any Bind, since user scripts take effect in documents
    // loaded afterwards and run in the order they were added.
    Init(BridgeRuntimeScript(state.token));
    if (linkScript) Init(LinkClickScript());
    gtk_container_add(GTK_CONTAINER(state.window), GTK_WIDGET(state.webview));
    gtk_window_set_default_size(GTK_WINDOW(state.window), 800, 600);
    gtk_widget_grab_focus(GTK_WIDGET(state.webview));
    gtk_widget_show_all(state.window);
}

GtkWebview::~GtkWebview() {
    Dispose();
}

void GtkWebview::Dispose() {
    State& state = *state_;
    if (state.disposed) return;
    // Set before the window is destroyed, because that call runs OnWindowDestroyed at once and
    // queued actions must already count as cancelled. It also makes a second Dispose return early.
    state.disposed = true;
    if (state.window) {
        GtkWidget* window = state.window;
        gtk_widget_destroy(window);
    }
    state.Forget();
    state.bindings.clear();
}

void GtkWebview::Run() {
    // Returns immediately when the window has already been closed, as nothing would be left to end
    // the loop.
    if (!state_->window || state_->terminateEarly) return;
    gtk_main();
}

void GtkWebview::Terminate() {
    if (std::this_thread::get_id() != state_->windowThread) {
        // Quitting must happen on the window thread. Queued before the loop starts, the call
        // simply waits and ends the loop once it runs.
        Dispatch([this] { Terminate(); });
        return;
    }
    if (gtk_main_level() > 0) {
        gtk_main_quit();
    } else {
        state_->terminateEarly = true;
    }
}

void GtkWebview::SetTitle(const std::string& title) {
    if (state_->window) gtk_window_set_title(GTK_WINDOW(state_->window), title.c_str());
}

void GtkWebview::SetSize(int width, int height, WebviewHint hint) {
    if (!state_->window) return;
    auto* window = GTK_WINDOW(state_->window);
    // Min sets only the lower limit and leaves the current size to GTK; every other hint sets the
    // size itself.
    if (hint == WebviewHint::Min) {
        GdkGeometry geometry{};
        geometry.min_width = width;
        geometry.min_height = height;
        gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
        return;
    }
    gtk_window_set_default_size(window, width, height);
    gtk_window_resize(window, width, height);
}

void GtkWebview::Navigate(const std::string& url) {
    // A page the host generates is allowed exactly as given; data URLs from anywhere else stay refused.
    if (url.starts_with("data:")) state_->hostDataUrl = url;
    if (state_->webview) webkit_web_view_load_uri(state_->webview, url.c_str());
}

void GtkWebview::Init(const std::string& script) {
    if (!state_->content) return;
    // Injected into the top frame only, so embedded frames get neither the bridge nor its token,
    // and at document start, ahead of the page's own scripts. The null lists mean no address
    // filter.
    WebKitUserScript* userScript =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(state_->content, userScript);
    webkit_user_script_unref(userScript);
}

void GtkWebview::Eval(const std::string& script) {
    if (!state_->webview) return;
    // Runs asynchronously with no completion callback, so neither the script's result nor an error
    // in it comes back to the caller.
    webkit_web_view_evaluate_javascript(state_->webview, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

void GtkWebview::Bind(const std::string& name, BindCallback callback) {
    // Stored before the page learns the name, so a call from the page finds its callback. Binding
    // a name again replaces the earlier one.
    state_->bindings[name] = std::move(callback);
    std::string script = BindScript(name);
    Init(script);
    // A page already showing gets the function too.
    Eval(script);
}

void GtkWebview::Return(const std::string& id, int status, const std::string& result) {
    // Built on the calling thread from the arguments alone; only evaluating it needs the window
    // thread.
    std::string script = SettleScript(id, status, result);
    if (std::this_thread::get_id() == state_->windowThread) {
        Eval(script);
        return;
    }
    Dispatch([this, script = std::move(script)] { Eval(script); });
}

// May be called from any thread, as GLib allows adding sources from anywhere. The action runs
// later even when called on the window thread, at default priority, which comes ahead of
// redrawing.
void GtkWebview::Dispatch(std::function<void()> action) {
    auto queued = std::make_unique<QueuedAction>(QueuedAction{state_, std::move(action)});
    // GLib owns the action from here and frees it through FreeQueuedAction once it has run.
    g_idle_add_full(G_PRIORITY_DEFAULT, RunQueuedAction, queued.release(), FreeQueuedAction);
}

// The pointer is borrowed and becomes null once the window is closed, so callers should ask again
// instead of keeping it.
_GtkWindow* GtkWebview::Window() const {
    return state_->window ? GTK_WINDOW(state_->window) : nullptr;
}

_WebKitWebView* GtkWebview::WebView() const {
    return state_->webview;
}

void GtkWebview::RestrictToFolder(const std::string& rootFolder,
                                  std::function<void(const std::string& url)> openExternal) {
    std::error_code error;
    std::filesystem::path root = std::filesystem::absolute(rootFolder, error);
    // AllowsPage compares against this value as text, so it is stored absolute and normalised. If
    // the absolute form cannot be found, the folder is used as given.
    root = (error ? std::filesystem::path(rootFolder) : root).lexically_normal();
    // "/srv/app/" normalises with an empty last part, so its parent "/srv/app" is taken; "/"
    // itself is kept.
    if (!root.has_filename() && root.has_parent_path() && root != root.root_path()) root = root.parent_path();
    state_->root = root;
    state_->openExternal = std::move(openExternal);
}

void GtkWebview::SetLoadObserver(std::function<void(bool loaded)> observer) {
    state_->loadObserver = std::move(observer);
}

}  // namespace orv::host::native
