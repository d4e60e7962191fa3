// The operations the host needs of the one native webview, so the bridge runs headless against a fake.
#pragma once

#include <functional>
#include <string>

namespace orv::host {

// Size hints as the native layer understands them: 0 sets the window's size, 1 its minimum size.
enum class WebviewHint : int { None = 0, Min = 1 };

class WebviewPort {
public:
    // Receives a page call: its id and the JSON array text of the call's arguments. Runs on the window thread.
    using BindCallback = std::function<void(const std::string& id, const std::string& request)>;

    virtual ~WebviewPort() = default;

    // Runs the window loop on the calling thread until Terminate.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetSize(int width, int height, WebviewHint hint) = 0;
    virtual void Navigate(const std::string& url) = 0;
    // The script runs in every page before the page's own scripts, in the order added.
    virtual void Init(const std::string& script) = 0;
    virtual void Eval(const std::string& script) = 0;
    // Defines window.<name> in the page; each call reaches the callback on the window thread.
    virtual void Bind(const std::string& name, BindCallback callback) = 0;
    // Settles the promise of call `id`: status 0 resolves with the parsed result, anything else rejects. Any thread.
    virtual void Return(const std::string& id, int status, const std::string& result) = 0;
    // Runs the action once on the window thread. Any thread.
    virtual void Dispatch(std::function<void()> action) = 0;
};

}  // namespace orv::host
