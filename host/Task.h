// A one-shot result that completes on some thread and runs its continuation on that same thread.
//
// Asynchronous command handlers return Task<T>; the bridge attaches one continuation that sends the reply.
// There is no scheduler: whoever completes the task (a pool thread, usually) runs the continuation, which is
// what lets a reply leave from the thread that finished the work.
//
//     TaskSource<Result> source;
//     pool.Post([source]() mutable { source.SetValue(Compute()); });
//     return source.GetTask();
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "host/HostErrors.h"

namespace orv::host {

template <class T>
class Task;

// Receives the failure of a task that completed with an error nobody ever looked at, when the task is destroyed.
// Process-wide; the host installs it while an unhandled-exception callback is set.
using UnobservedTaskExceptionHandler = std::function<void(std::exception_ptr)>;
void SetUnobservedTaskExceptionHandler(UnobservedTaskExceptionHandler handler);
void ReportUnobservedTaskException(std::exception_ptr error) noexcept;

namespace detail {

struct Unit {};

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <class T>
struct TaskState {
    std::mutex mutex;
    std::condition_variable done;
    // Empty while running; then the value or the failure (cancellation is a TaskCanceledError).
    std::variant<std::monostate, Stored<T>, std::exception_ptr> outcome;
    std::function<void()> continuation;
    bool continuationTaken = false;
    bool observed = false;

    TaskState() = default;
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;
    ~TaskState() {
        if (auto* error = std::get_if<std::exception_ptr>(&outcome); error && !observed) {
            ReportUnobservedTaskException(*error);
        }
    }

    bool IsDone() const { return outcome.index() != 0; }

    template <class V>
    void Complete(V&& value) {
        std::function<void()> run;
        {
            std::lock_guard lock(mutex);
            if (IsDone()) return;  // The first completion wins; a task never changes its outcome.
            outcome = std::forward<V>(value);
            if (continuation && !continuationTaken) {
                continuationTaken = true;
                run = std::move(continuation);
            }
        }
        done.notify_all();
        if (run) run();
    }
};

}  // namespace detail

// The completing side of a Task. Copyable; all copies complete the same task.
template <class T>
class TaskSource {
public:
    TaskSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state_); }

    template <class V = detail::Stored<T>>
    void SetValue(V&& value = {}) {
        state_->Complete(detail::Stored<T>(std::forward<V>(value)));
    }
    void SetException(std::exception_ptr error) { state_->Complete(std::move(error)); }
    void SetCanceled() { SetException(std::make_exception_ptr(TaskCanceledError())); }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
class Task {
public:
    using ValueType = T;

    Task() = default;

    static Task FromValue(detail::Stored<T> value) {
        TaskSource<T> source;
        source.SetValue(std::move(value));
        return source.GetTask();
    }
    static Task FromException(std::exception_ptr error) {
        TaskSource<T> source;
        source.SetException(std::move(error));
        return source.GetTask();
    }

    bool Valid() const { return state_ != nullptr; }
    bool IsCompleted() const {
        std::lock_guard lock(state_->mutex);
        return state_->IsDone();
    }

    // Runs `action` once when the task completes: at once on this thread when it already has, otherwise on the
    // completing thread. Only one continuation may be attached.
    void ContinueWith(std::function<void()> action) const {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->IsDone()) {
                state_->continuation = std::move(action);
                return;
            }
            state_->continuationTaken = true;
        }
        action();
    }

    // The value, or the failure rethrown. Blocks until completion; meant for after ContinueWith fired, and tests.
    detail::Stored<T> Get() const {
        std::unique_lock lock(state_->mutex);
        state_->done.wait(lock, [&] { return state_->IsDone(); });
        state_->observed = true;
        if (auto* error = std::get_if<std::exception_ptr>(&state_->outcome)) std::rethrow_exception(*error);
        return std::get<detail::Stored<T>>(state_->outcome);
    }

    void Wait() const {
        std::unique_lock lock(state_->mutex);
        state_->done.wait(lock, [&] { return state_->IsDone(); });
    }

private:
    template <class>
    friend class TaskSource;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

}  // namespace orv::host
