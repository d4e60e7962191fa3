// The one native window with its WebKitGTK webview, behind the host's webview port.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/WebviewPort.h"

struct _GtkWindow;
struct _WebKitWebView;

namespace orv::host::native {

class GtkWebview final : public WebviewPort {
public:
    // Initialises GTK when needed and shows a window holding a webview; `debug` turns on the developer tools and
    // `linkScript` puts the link-click script into every page. Fails with "Failed to create webview." when there is
    // no display to show it on.
    explicit GtkWebview(bool debug, bool linkScript = true);
    ~GtkWebview() override;
    GtkWebview(const GtkWebview&) = delete;
    GtkWebview& operator=(const GtkWebview&) = delete;

    void Run() override;
    void Terminate() override;
    void SetTitle(const std::string& title) override;
    void SetSize(int width, int height, WebviewHint hint) override;
    void Navigate(const std::string& url) override;
    void Init(const std::string& script) override;
    void Eval(const std::string& script) override;
    void Bind(const std::string& name, BindCallback callback) override;
    void Return(const std::string& id, int status, const std::string& result) override;
    void Dispatch(std::function<void()> action) override;

    // The native window; null once it is destroyed or disposed.
    _GtkWindow* Window() const;
    _WebKitWebView* WebView() const;

    // Keeps the main frame on file URLs inside `rootFolder`: web addresses go to `openExternal` instead, anything
    // else is refused, and bound functions answer only pages inside the folder.
    void RestrictToFolder(const std::string& rootFolder, std::function<void(const std::string& url)> openExternal);

    // Told on the window thread whether the latest page load finished without failing.
    void SetLoadObserver(std::function<void(bool loaded)> observer);

    // Destroys the window; later calls do nothing. Runs once.
    void Dispose();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orv::host::native
