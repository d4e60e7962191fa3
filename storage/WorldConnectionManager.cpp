// The project connection manager: create/open with migrations, idle checkpoints, and a close that lets go of
// every handle.
#include "storage/WorldConnectionManager.h"

#include <sqlite3.h>

#include <system_error>

#include "storage/StorageError.h"
#include "storage/schema/DbMigrator.h"
#include "storage/schema/ProjectMigrations.h"

namespace orv::storage {

namespace {

// How long Close waits for connections lent to other threads to come back before it returns anyway.
constexpr std::chrono::seconds kReleaseWait{10};

}  // namespace

WorldConnectionManager::WorldConnectionManager(ConnectionPool& pool, Clock clock, CheckpointTiming timing)
    : pool_(pool),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      timing_(timing) {}

WorldConnectionManager::~WorldConnectionManager() {
    try {
        Close();
    } catch (...) {
        // Destructors never throw; a failed final checkpoint leaves the log for SQLite to replay.
    }
}

void WorldConnectionManager::Create(const std::filesystem::path& databasePath) {
    OpenCore(databasePath, true);
}

void WorldConnectionManager::Open(const std::filesystem::path& databasePath) {
    OpenCore(databasePath, false);
}

void WorldConnectionManager::OpenCore(const std::filesystem::path& databasePath, bool create) {
    const auto path = std::filesystem::absolute(databasePath).lexically_normal();
    if (!create && !std::filesystem::exists(path)) {
        throw DatabaseError(SQLITE_CANTOPEN, "unable to open database file: " + path.string());
    }
    {
        std::unique_lock paths(pathsMutex_);
        databasePath_ = path;
        projectFolder_ = path.parent_path();
    }
    try {
        {
            Connection connection = pool_.Open(path);
            if (create) connection.Execute("PRAGMA journal_mode=WAL;");
            DbMigrator(ProjectMigrations()).Run(connection);
        }
        std::lock_guard lock(lock_);
        StartCheckpointTimer();
    } catch (...) {
        // A project that could not be brought to this release's schema is not left open: stores would otherwise
        // write into a database they do not understand.
        std::lock_guard lock(lock_);
        StopCheckpointTimer();
        CloseCore();
        throw;
    }
}

void WorldConnectionManager::Close() {
    std::lock_guard lock(lock_);
    StopCheckpointTimer();
    CloseCore();
}

void WorldConnectionManager::CloseCore() {
    std::optional<std::filesystem::path> path = DatabasePath();
    std::error_code missing;
    // A database deleted behind our back must not be recreated empty by the final checkpoint.
    if (path && std::filesystem::exists(*path, missing)) {
        try {
            Connection connection = pool_.Open(*path);
            connection.Execute("PRAGMA wal_checkpoint(TRUNCATE);");
        } catch (...) {
            // A busy or vanished database keeps its log; the last handle's close checkpoints it anyway.
        }
    }
    {
        std::unique_lock paths(pathsMutex_);
        databasePath_.reset();
        projectFolder_.reset();
    }
    if (path) {
        // Idle handles close now; handles still lent out close when they come back. Waiting for them means the
        // caller can move or delete the world folder as soon as this returns.
        pool_.Clear(*path);
        pool_.WaitUntilReleased(*path, kReleaseWait);
        pool_.Clear(*path);
    }
}

bool WorldConnectionManager::CheckpointIfSettled() {
    return CheckpointIfSettled(timing_.SettleTime);
}

bool WorldConnectionManager::CheckpointIfSettled(std::chrono::milliseconds settleTime) {
    std::lock_guard lock(lock_);
    try {
        std::optional<std::filesystem::path> path = DatabasePath();
        if (!path) return false;
        auto wal = *path;
        wal += "-wal";
        if (!HasSettledWrites(wal, settleTime)) return false;
        Connection connection = pool_.Open(*path);
        auto statement = connection.Prepare("PRAGMA wal_checkpoint(TRUNCATE);");
        return statement.Step() && statement.GetInt64(0) == 0;
    } catch (...) {
        return false;
    }
}

bool WorldConnectionManager::HasSettledWrites(const std::filesystem::path& file,
                                              std::chrono::milliseconds minimumAge) const {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) return false;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) return false;
    const auto writtenUtc = std::chrono::file_clock::to_sys(written);
    return clock_() - writtenUtc >= minimumAge;
}

void WorldConnectionManager::OnCheckpointTimer() {
    std::unique_lock lock(lock_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    CheckpointIfSettled(timing_.SettleTime);
}

void WorldConnectionManager::StartCheckpointTimer() {
    std::lock_guard lock(lock_);
    StopCheckpointTimer();
    timer_ = std::jthread([this](std::stop_token stop) { TimerLoop(stop); });
}

void WorldConnectionManager::StopCheckpointTimer() {
    if (!timer_.joinable()) return;
    timer_.request_stop();
    timerWake_.notify_all();
    timer_.join();
    timer_ = std::jthread();
}

void WorldConnectionManager::TimerLoop(std::stop_token stop) {
    auto wait = timing_.FirstDue;
    while (true) {
        {
            std::unique_lock guard(timerWaitMutex_);
            if (timerWake_.wait_for(guard, stop, wait, [] { return false; })) return;
        }
        if (stop.stop_requested()) return;
        OnCheckpointTimer();
        wait = timing_.Period;
    }
}

std::optional<std::filesystem::path> WorldConnectionManager::DatabasePath() const {
    std::shared_lock paths(pathsMutex_);
    return databasePath_;
}

std::optional<std::filesystem::path> WorldConnectionManager::ProjectFolder() const {
    std::shared_lock paths(pathsMutex_);
    return projectFolder_;
}

bool WorldConnectionManager::IsOpen() const {
    return DatabasePath().has_value();
}

UnitOfWork WorldConnectionManager::BeginWork(WorkKind kind) const {
    return UnitOfWork(OpenConnection(), kind);
}

Connection WorldConnectionManager::OpenConnection() const {
    std::optional<std::filesystem::path> path = DatabasePath();
    if (!path) throw InvalidOperationError("No world is open");
    return pool_.Open(*path);
}

}  // namespace orv::storage
