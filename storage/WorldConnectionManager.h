// Knows which project database is open; creates, opens and closes it and keeps its write-ahead log short.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stop_token>
#include <thread>

#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/UnitOfWork.h"

namespace orv::storage {

struct CheckpointTiming {
    // The timer first fires after firstDue, then every period.
    std::chrono::milliseconds FirstDue{5000};
    std::chrono::milliseconds Period{5000};
    // The log is truncated only when it has not been written for this long.
    std::chrono::milliseconds SettleTime{2000};
};

class WorldConnectionManager {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit WorldConnectionManager(ConnectionPool& pool = ConnectionPool::Shared(), Clock clock = {},
                                    CheckpointTiming timing = {});
    WorldConnectionManager(const WorldConnectionManager&) = delete;
    WorldConnectionManager& operator=(const WorldConnectionManager&) = delete;
    ~WorldConnectionManager();

    // Creates the database file in write-ahead-log mode and migrates it. Callers close the current project first.
    void Create(const std::filesystem::path& databasePath);
    // Opens an existing database and applies any pending migrations.
    void Open(const std::filesystem::path& databasePath);
    // Stops the timer, truncates the log and releases every handle on the project's files.
    void Close();

    bool CheckpointIfSettled();
    bool CheckpointIfSettled(std::chrono::milliseconds settleTime);
    // One timer tick: does nothing when a close or another checkpoint holds the lock.
    void OnCheckpointTimer();

    std::optional<std::filesystem::path> DatabasePath() const;
    std::optional<std::filesystem::path> ProjectFolder() const;
    bool IsOpen() const;
    // A connection to the open project, for project stores; throws when no project is open.
    Connection OpenConnection() const;
    // One command's connection and transaction on the open project; throws when no project is open.
    UnitOfWork BeginWork(WorkKind kind) const;

    // True when the file exists, is not empty and was last written at least minimumAge ago.
    bool HasSettledWrites(const std::filesystem::path& file, std::chrono::milliseconds minimumAge) const;

private:
    void OpenCore(const std::filesystem::path& databasePath, bool create);
    void StartCheckpointTimer();
    void StopCheckpointTimer();
    void CloseCore();
    void TimerLoop(std::stop_token stop);

    ConnectionPool& pool_;
    Clock clock_;
    CheckpointTiming timing_;

    // Guards open and close against the checkpoint timer; re-entrant because a tick holds it while the checkpoint
    // takes it again.
    mutable std::recursive_mutex lock_;
    std::jthread timer_;
    std::mutex timerWaitMutex_;
    std::condition_variable_any timerWake_;

    // Read by stores on any thread, so guarded apart from lock_, which a checkpoint may hold for a while.
    mutable std::shared_mutex pathsMutex_;
    std::optional<std::filesystem::path> databasePath_;
    std::optional<std::filesystem::path> projectFolder_;
};

}  // namespace orv::storage
