// The page calls whose replies have not gone out yet, so that shutdown can let them finish first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace orv::host {

// Held by shared pointer: a call finishing on a worker thread marks itself done after it has let go of the host,
// so the thread that waits here is the one that frees the host, never a worker of a pool the host owns.
class PendingCalls {
public:
    void Begin() {
        std::lock_guard lock(mutex_);
        ++count_;
    }

    void End() {
        {
            std::lock_guard lock(mutex_);
            --count_;
        }
        idle_.notify_all();
    }

    // False when calls were still running at the deadline (one waiting on a closed window never ends).
    bool WaitIdle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, limit, [&] { return count_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t count_ = 0;
};

}  // namespace orv::host
