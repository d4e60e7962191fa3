// A webview without a window, for tests and the dev CLI: records what the host asks of it, delivers page calls
// on the caller's thread and collects replies from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/WebviewPort.h"

namespace orv::host {

class HeadlessWebview : public WebviewPort {
public:
    struct Reply {
        std::string Id;
        int Status = 0;
        std::string Text;
        std::thread::id Thread;
    };

    // Runs dispatched actions on the calling thread until Terminate.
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

    // What the page would do: calls the bound function `name` on this thread, which plays the window thread.
    // Returns false when nothing is bound under that name.
    bool Call(const std::string& name, const std::string& id, const std::string& request);

    // Waits for the reply of call `id`; none when the time runs out. With `runDispatched` the caller plays the
    // window thread and runs dispatched actions meanwhile; without, another thread is running the loop.
    std::optional<Reply> WaitForReply(const std::string& id, std::chrono::milliseconds timeout,
                                      bool runDispatched = true);
    // Runs the dispatched actions queued so far; returns how many ran.
    int RunPending();

    std::vector<Reply> Replies() const;
    // The replies so far, which are then forgotten.
    std::vector<Reply> TakeReplies();
    bool IsTerminated() const;

    struct State {
        std::string Title;
        int Width = 0, Height = 0, MinWidth = 0, MinHeight = 0;
        std::vector<std::string> Navigations;
        std::vector<std::string> InitScripts;
        std::vector<std::string> EvaluatedScripts;
        std::vector<std::string> BoundNames;
    };
    State Snapshot() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_;
    std::map<std::string, BindCallback> bindings_;
    std::deque<std::function<void()>> queue_;
    std::vector<Reply> replies_;
    bool terminated_ = false;
};

}  // namespace orv::host
