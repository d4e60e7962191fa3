// Removes inline image files that no stored rich text of the open world refers to any more.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/services/FileLoggingService.h"
#include "host/ServiceProvider.h"
#include "storage/UnitOfWork.h"
#include "storage/WorldConnectionManager.h"

namespace orv::app {

// A column that holds rich text (Quill Delta JSON, possibly nested inside other JSON).
struct DeltaColumn {
    std::string_view Table;
    std::string_view Column;
    std::string Text() const;
};

struct SweepResult {
    int Candidates = 0;
    int Removed = 0;
};

// Files younger than this are never removed: the text that refers to a freshly pasted image may not be saved yet.
inline constexpr std::chrono::minutes kInlineImageMinimumAge{10};
// How long closing a world waits for a background sweep before it goes on without it.
inline constexpr std::chrono::seconds kBackgroundSweepWait{30};

// One instance for the life of the process. The world library starts a background sweep when a world opens and,
// when it closes, waits for that sweep and runs one more on the closing thread.
class InlineImageSweeper {
public:
    using Inject = host::ServiceList<storage::WorldConnectionManager, ILoggingService>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    InlineImageSweeper(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<ILoggingService> log);
    InlineImageSweeper(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<ILoggingService> log,
                       Clock clock);
    // Waits for every sweep thread it started.
    ~InlineImageSweeper();
    InlineImageSweeper(const InlineImageSweeper&) = delete;
    InlineImageSweeper& operator=(const InlineImageSweeper&) = delete;

    // Starts a sweep on a worker thread and remembers it, replacing (not waiting for) one remembered earlier.
    void SweepInBackground();
    // Waits for the remembered background sweep for at most kBackgroundSweepWait and forgets it.
    void WaitForBackgroundSweep();
    // One sweep on the calling thread. Never throws: failures are logged and the counts reached are returned.
    SweepResult Sweep();

    // Files directly in the folder whose names are inline image ids and that were last written before now minus
    // kInlineImageMinimumAge. Files whose times cannot be read are left out.
    static std::vector<std::filesystem::path> ListCandidates(const std::filesystem::path& folder,
                                                             std::chrono::system_clock::time_point now);
    // Every inline image id that a scanned column mentions, read in the caller's unit so the texts form one snapshot.
    static std::set<std::string, std::less<>> CollectReferencedIds(storage::UnitOfWork& work);
    // The columns scanned for references, in scan order.
    static const std::vector<DeltaColumn>& ScannedColumns();
    // Adds every inline image id that occurs in the text, in any JSON spelling of the embed (spaces around the
    // colon, escaped quotes of JSON nested in JSON).
    static void FindReferencedIds(std::string_view text, std::set<std::string, std::less<>>& ids);

private:
    struct Worker {
        std::jthread Thread;
        std::shared_ptr<std::atomic<bool>> Done;
    };

    void JoinFinishedWorkers();

    std::shared_ptr<storage::WorldConnectionManager> worlds_;
    std::shared_ptr<ILoggingService> log_;
    Clock clock_;

    // Guards only the slot of the latest background sweep.
    std::mutex lock_;
    std::optional<std::future<SweepResult>> slot_;

    std::mutex workersMutex_;
    std::vector<Worker> workers_;
};

}  // namespace orv::app
