// A small fixed pool of worker threads for asynchronous command work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "host/Task.h"

namespace orv::host {

class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads = DefaultThreadCount());
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    static std::size_t DefaultThreadCount();

    // Queues the work; an exception escaping it is dropped, so post work that reports its own failures.
    void Post(std::function<void()> work);

    // Runs `work` on a pool thread; the task completes there with its result or failure.
    template <class F>
    auto Run(F work) -> Task<std::invoke_result_t<F>> {
        using R = std::invoke_result_t<F>;
        TaskSource<R> source;
        Post([source, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    source.SetValue();
                } else {
                    source.SetValue(work());
                }
            } catch (...) {
                source.SetException(std::current_exception());
            }
        });
        return source.GetTask();
    }

private:
    void WorkerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace orv::host
