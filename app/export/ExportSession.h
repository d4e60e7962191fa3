// One export at a time for the whole application, the cache of rendered maps, and the preview generation.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <semaphore>
#include <utility>

#include "export/request/ExportRequest.h"
#include "host/ThreadPool.h"

namespace orv::app {

class ExportSession {
public:
    // Waits without limit for the one export slot, runs fn and gives the slot back however fn ends.
    template <class F>
    auto RunExclusive(F&& fn) -> decltype(fn()) {
        slot_.acquire();
        struct Release {
            std::binary_semaphore& slot;
            ~Release() { slot.release(); }
        } release{slot_};
        return std::forward<F>(fn)();
    }

    // Only inside RunExclusive.
    std::map<std::int32_t, exporting::MapExport>& MapCache() noexcept { return mapCache_; }

    // The new value; each preview request takes the next one.
    std::int32_t NextPreviewGeneration() noexcept { return ++previewGeneration_; }
    std::int32_t PreviewGeneration() const noexcept { return previewGeneration_.load(); }

    // Where the asynchronous export commands run; one thread, since they queue on the export slot anyway. It lives
    // for the process, not with the session: a command's closure can drop the last reference to the services on
    // this very thread, and a pool torn down there would have to join itself.
    static host::ThreadPool& Pool() {
        static host::ThreadPool pool{1};
        return pool;
    }

private:
    std::binary_semaphore slot_{1};
    std::map<std::int32_t, exporting::MapExport> mapCache_;
    std::atomic<std::int32_t> previewGeneration_{0};
};

}  // namespace orv::app
