// The project connection manager on real world folders: WAL mode, idle truncation, close, refused databases.
#include "storage/WorldConnectionManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "storage/StorageError.h"
#include "support/TempFolder.h"
#include "storage/schema/DbMigrator.h"
#include "storage/schema/ProjectMigrations.h"

namespace orv::storage {
namespace {

using namespace std::chrono_literals;
using orv::testing::TempFolder;

// Handles this process holds on files under the folder.
int OpenHandlesUnder(const std::filesystem::path& folder) {
    int count = 0;
    // Linux lists one symbolic link per open descriptor here, and the link's target is the path of
    // the open file.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A link that can't be read is skipped instead of throwing, since descriptors may close
        // while the listing runs.
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        // A match at position 0 means the target starts with the folder's path. A deleted file
        // that is still open is counted too, because Linux only appends a suffix to its link text.
        if (!error && target.string().rfind(folder.string(), 0) == 0) ++count;
    }
    return count;
}

// Callers pick the missing value so that an absent file fails their check: 0 where the size must
// be above zero, 99 where it must be exactly zero.
std::uintmax_t SizeOr(const std::filesystem::path& path, std::uintmax_t missing) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? missing : size;
}

// The hour-long timer values keep the background tick out of these tests, which call the
// checkpoint methods themselves. The clock is the system time plus offset_, so a test passes the 2
// s settle time by raising the offset instead of sleeping.
class WorldConnectionManagerTest : public ::testing::Test {
protected:
    WorldConnectionManagerTest()
        : manager_(
              pool_, [this] { return std::chrono::system_clock::now() + offset_.load(); },
              CheckpointTiming{1h, 1h, 2s}) {}

    std::filesystem::path World() const { return folder_ / "Realm" / "Realm.orrinvale"; }
    // SQLite forms the log's name by appending to the whole database file name, extension
    // included.
    std::filesystem::path Wal() const { return World().string() + "-wal"; }
    std::filesystem::path Shm() const { return World().string() + "-shm"; }
    void SetUp() override { std::filesystem::create_directories(World().parent_path()); }

    void WriteSomething() {
        // The connection goes back at the end of this method, so callers go on with no connection
        // on loan and a log that holds the insert.
        auto connection = manager_.OpenConnection();
        connection.Execute("INSERT INTO book (title, created_on) VALUES ('A book', 't');");
    }

    // Members are destroyed in reverse order, so the manager goes first, then the clock offset and
    // pool it was built with, and the folder last, when no handle should be left in it.
    TempFolder folder_;
    ConnectionPool pool_;
    // Atomic because the manager's clock may be read on the timer's thread while a test stores a
    // new offset.
    std::atomic<std::chrono::milliseconds> offset_{0ms};
    WorldConnectionManager manager_;
};

TEST_F(WorldConnectionManagerTest, CreateMakesAMigratedDatabaseInWalMode) {
    manager_.Create(World());
    ASSERT_TRUE(manager_.IsOpen());
    EXPECT_EQ(manager_.DatabasePath(), World());
    EXPECT_EQ(manager_.ProjectFolder(), World().parent_path());
    auto connection = manager_.OpenConnection();
    EXPECT_EQ(std::get<std::string>(connection.ExecuteScalar("PRAGMA journal_mode;")), "wal");
    EXPECT_EQ(DbMigrator::GetCurrentVersion(connection), kProjectSchemaVersion);
}

TEST_F(WorldConnectionManagerTest, LogIsTruncatedOnlyAfterWritesSettle) {
    manager_.Create(World());
    WriteSomething();
    // Without this check the refusal below could come from an empty log instead of a recent write.
    ASSERT_GT(SizeOr(Wal(), 0), 0u);

    EXPECT_FALSE(manager_.CheckpointIfSettled()) << "a write within the settle time is left alone";
    EXPECT_GT(SizeOr(Wal(), 0), 0u);

    // 2100 ms is just past the 2 s settle time.
    offset_ = 2100ms;
    EXPECT_TRUE(manager_.CheckpointIfSettled());
    // Truncation leaves a file of size zero. A deleted log would read as 99 and fail.
    EXPECT_EQ(SizeOr(Wal(), 99), 0u);

    // The clock still counts as settled here, so only the empty log can explain the refusal.
    EXPECT_FALSE(manager_.CheckpointIfSettled()) << "an empty log needs no checkpoint";
}

TEST_F(WorldConnectionManagerTest, TimerTickTruncatesAnIdleLog) {
    manager_.Create(World());
    WriteSomething();
    offset_ = 5s;
    // Calls the tick directly, which must reach the same truncation as CheckpointIfSettled without
    // a timer firing.
    manager_.OnCheckpointTimer();
    EXPECT_EQ(SizeOr(Wal(), 99), 0u);
}

TEST_F(WorldConnectionManagerTest, RunningTimerTruncatesWithoutBeingCalled) {
    // A 10 ms timer replaces the fixture's hour, so the log must shrink through the background
    // tick alone.
    WorldConnectionManager manager(
        pool_, [] { return std::chrono::system_clock::now() + 1h; }, CheckpointTiming{10ms, 10ms, 2s});
    manager.Create(World());
    {
        // The inner block returns the connection before the wait starts, so a lent connection
        // can't hold up the checkpoint.
        auto connection = manager.OpenConnection();
        connection.Execute("INSERT INTO book (title, created_on) VALUES ('A book', 't');");
    }
    // Polls for the effect; the limit only guards against a hang.
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (SizeOr(Wal(), 99) != 0 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(5ms);
    // The loop also ends when the time limit passes, so the size is checked again to turn a
    // timeout into a failure.
    EXPECT_EQ(SizeOr(Wal(), 99), 0u);
    manager.Close();
}

TEST_F(WorldConnectionManagerTest, TicksRacingOpenAndCloseNeitherDeadlockNorLeak) {
    WorldConnectionManager manager(
        pool_, [] { return std::chrono::system_clock::now() + 1h; }, CheckpointTiming{1ms, 1ms, 2s});
    // The file is created once up front, so every round goes through Open on an existing world.
    manager.Create(World());
    manager.Close();
    for (int round = 0; round < 20; ++round) {
        manager.Open(World());
        {
            auto connection = manager.OpenConnection();
            connection.Execute("INSERT INTO book (title, created_on) VALUES ('A book', 't');");
        }
        // Two milliseconds give the 1 ms timer a chance to tick while the world is open, so that
        // Close can meet a tick in progress.
        std::this_thread::sleep_for(2ms);
        manager.Close();
        // Checked in every round, so a leaked descriptor is reported for the round that caused it.
        ASSERT_EQ(OpenHandlesUnder(folder_.Path()), 0) << "round " << round;
    }
    EXPECT_FALSE(std::filesystem::exists(Wal()));
}

TEST_F(WorldConnectionManagerTest, CloseLeavesNoLogFilesAndNoHandles) {
    manager_.Create(World());
    WriteSomething();
    { auto reader = manager_.OpenConnection(); }  // leaves an idle pooled handle behind
    // Proves there was something to close; otherwise the zero count below would show nothing.
    ASSERT_GT(OpenHandlesUnder(folder_.Path()), 0);

    manager_.Close();
    EXPECT_FALSE(manager_.IsOpen());
    EXPECT_EQ(manager_.DatabasePath(), std::nullopt);
    EXPECT_EQ(manager_.ProjectFolder(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(Wal()));
    EXPECT_FALSE(std::filesystem::exists(Shm()));
    EXPECT_EQ(OpenHandlesUnder(folder_.Path()), 0);

    // The world folder can be moved at once, and the data survived.
    const auto moved = folder_ / ".deleted-0123";
    // Since the log was already gone before the rename, the row counted below must have reached
    // the main database file.
    std::filesystem::rename(World().parent_path(), moved);
    auto connection = Connection::Open(moved / "Realm.orrinvale", OpenMode::ReadOnly);
    EXPECT_EQ(std::get<std::int64_t>(connection.ExecuteScalar("SELECT COUNT(*) FROM book")), 1);
}

TEST_F(WorldConnectionManagerTest, CloseWaitsForAConnectionLentToAnotherThread) {
    manager_.Create(World());
    std::atomic<bool> returned{false};
    // The connection is opened while the thread's arguments are built, so it is already on loan
    // when Close is called. The lambda is mutable because it later moves the connection out.
    std::thread worker([this, &returned, connection = manager_.OpenConnection()]() mutable {
        std::this_thread::sleep_for(50ms);
        // The flag is set before the connection is given back. A Close that really waits can
        // therefore only return once it is true.
        returned = true;
        Connection dropped(std::move(connection));
    });
    manager_.Close();
    // Read before join, because join would make the flag true even if Close had not waited.
    EXPECT_TRUE(returned);
    worker.join();
    EXPECT_EQ(OpenHandlesUnder(folder_.Path()), 0);
}

TEST_F(WorldConnectionManagerTest, CloseAfterTheFileVanishedDoesNotRecreateIt) {
    manager_.Create(World());
    manager_.Close();
    manager_.Open(World());
    // Drops the idle pooled handles first, so that Close finds neither a file nor an old handle to
    // it.
    pool_.ClearAll();
    std::filesystem::remove(World());
    manager_.Close();
    EXPECT_FALSE(std::filesystem::exists(World()));
}

TEST_F(WorldConnectionManagerTest, CloseWithoutAProjectDoesNothing) {
    // The first call covers a manager that never had a project, the second a repeated close.
    EXPECT_NO_THROW(manager_.Close());
    EXPECT_NO_THROW(manager_.Close());
    EXPECT_FALSE(manager_.CheckpointIfSettled());
    EXPECT_THROW(manager_.OpenConnection(), InvalidOperationError);
}

TEST_F(WorldConnectionManagerTest, OpenUpgradesAnOlderWorld) {
    {
        auto connection = Connection::Open(World());
        connection.Execute("PRAGMA journal_mode=WAL;");
        std::vector<Migration> steps = ProjectMigrations();
        // Keeping only the first nine migrations leaves a schema that Open still has to bring up
        // to date.
        steps.resize(9);
        DbMigrator(steps).Run(connection);
    }
    manager_.Open(World());
    auto connection = manager_.OpenConnection();
    EXPECT_EQ(DbMigrator::GetCurrentVersion(connection), kProjectSchemaVersion);
}

TEST_F(WorldConnectionManagerTest, RefusedWorldIsNotLeftOpen) {
    {
        auto connection = Connection::Open(World());
        DbMigrator(ProjectMigrations()).Run(connection);
        // 99 is above the schema version this build knows, which is what makes Open refuse the
        // file.
        connection.Execute("UPDATE schema_version SET version = 99;");
    }
    EXPECT_THROW(manager_.Open(World()), SchemaTooNewError);
    EXPECT_FALSE(manager_.IsOpen());
    EXPECT_EQ(OpenHandlesUnder(folder_.Path()), 0);

    // Neither the folder nor the file exists, and the failed Open must not create the file.
    const auto missing = folder_ / "Nowhere" / "Nowhere.orrinvale";
    EXPECT_THROW(manager_.Open(missing), DatabaseError);
    EXPECT_FALSE(manager_.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(WorldConnectionManagerTest, ReopeningAnotherWorldAfterClose) {
    manager_.Create(World());
    WriteSomething();
    manager_.Close();
    const auto second = folder_ / "Second" / "Second.orrinvale";
    std::filesystem::create_directories(second.parent_path());
    manager_.Create(second);
    EXPECT_EQ(manager_.DatabasePath(), second);
    auto connection = manager_.OpenConnection();
    // The first world holds one book, so a count of 0 shows that the connection belongs to the
    // second file and not to a handle kept from the first.
    EXPECT_EQ(std::get<std::int64_t>(connection.ExecuteScalar("SELECT COUNT(*) FROM book")), 0);
}

}  // namespace
}  // namespace orv::storage
