// The windowless webview: a queue for dispatched actions and a list of replies, both guarded by one lock.
#include "host/HeadlessWebview.h"

#include <utility>

namespace orv::host {

// Dispatched actions wait in a queue that is drained either by this loop or by the caller of
// WaitForReply or RunPending, while setters and replies are only recorded for later inspection.
// One mutex guards all of that state, and one condition variable announces new actions, new
// replies and termination. Actions and bound callbacks run with the mutex released, because they
// usually call back into this object and the mutex is not recursive.
void HeadlessWebview::Run() {
    for (;;) {
        std::function<void()> action;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return terminated_ || !queue_.empty(); });
            // Termination wins over queued work: remaining actions stay in the queue, and since
            // the flag is never reset, a later Run returns at once.
            if (terminated_) return;
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        action();
    }
}

void HeadlessWebview::Terminate() {
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    changed_.notify_all();
}

void HeadlessWebview::SetTitle(const std::string& title) {
    std::lock_guard lock(mutex_);
    state_.Title = title;
}

void HeadlessWebview::SetSize(int width, int height, WebviewHint hint) {
    std::lock_guard lock(mutex_);
    if (hint == WebviewHint::Min) {
        state_.MinWidth = width;
        state_.MinHeight = height;
    } else {
        state_.Width = width;
        state_.Height = height;
    }
}

void HeadlessWebview::Navigate(const std::string& url) {
    std::lock_guard lock(mutex_);
    state_.Navigations.push_back(url);
}

void HeadlessWebview::Init(const std::string& script) {
    std::lock_guard lock(mutex_);
    state_.InitScripts.push_back(script);
}

void HeadlessWebview::Eval(const std::string& script) {
    std::lock_guard lock(mutex_);
    state_.EvaluatedScripts.push_back(script);
}

void HeadlessWebview::Bind(const std::string& name, BindCallback callback) {
    std::lock_guard lock(mutex_);
    bindings_[name] = std::move(callback);
    // Binding a name again replaces its callback but lists the name a second time here.
    state_.BoundNames.push_back(name);
}

void HeadlessWebview::Return(const std::string& id, int status, const std::string& result) {
    {
        std::lock_guard lock(mutex_);
        replies_.push_back(Reply{id, status, result, std::this_thread::get_id()});
    }
    // Wakes every waiter, since Run and WaitForReply can wait on the same variable for different
    // conditions.
    changed_.notify_all();
}

void HeadlessWebview::Dispatch(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(action));
    }
    changed_.notify_all();
}

bool HeadlessWebview::Call(const std::string& name, const std::string& id, const std::string& request) {
    BindCallback callback;
    {
        std::lock_guard lock(mutex_);
        auto it = bindings_.find(name);
        if (it == bindings_.end()) return false;
        callback = it->second;
    }
    callback(id, request);
    return true;
}

std::optional<HeadlessWebview::Reply> HeadlessWebview::WaitForReply(const std::string& id,
                                                                    std::chrono::milliseconds timeout,
                                                                    bool runDispatched) {
    // Fixed once, so wake-ups for other replies do not extend the wait; a running action is not
    // interrupted when it passes.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    auto find = [&]() -> std::optional<Reply> {
        for (const Reply& reply : replies_) {
            // The first match wins and stays stored, so a reused id yields the older reply until
            // TakeReplies clears the list.
            if (reply.Id == id) return reply;
        }
        return std::nullopt;
    };
    for (;;) {
        if (auto reply = find()) return reply;
        if (runDispatched && !queue_.empty()) {
            auto action = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            action();
            lock.lock();
            // Searches again before waiting, as the action may have delivered the reply itself.
            continue;
        }
        // The last search catches a reply stored just as the time ran out.
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return find();
    }
}

// Actions queued by a running action are run and counted too: one action that dispatches a second
// gives 2.
int HeadlessWebview::RunPending() {
    int count = 0;
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return count;
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        action();
        ++count;
    }
}

std::vector<HeadlessWebview::Reply> HeadlessWebview::Replies() const {
    std::lock_guard lock(mutex_);
    return replies_;
}

std::vector<HeadlessWebview::Reply> HeadlessWebview::TakeReplies() {
    std::lock_guard lock(mutex_);
    return std::exchange(replies_, {});
}

bool HeadlessWebview::IsTerminated() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

HeadlessWebview::State HeadlessWebview::Snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace orv::host
