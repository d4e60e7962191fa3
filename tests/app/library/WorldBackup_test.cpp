// Backups and imports of worlds on real folders, databases and archives, hostile archives included.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include "HostileZip.h"
#include "LibraryFixture.h"
#include "app/library/WorldFolders.h"
#include "base/AtomicFile.h"
#include "export/zip/ZipExtractor.h"
#include "export/zip/ZipReader.h"
#include "export/zip/ZipWriter.h"
#include "storage/Connection.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

namespace fs = std::filesystem;
namespace zip = exporting::zip;
using testing_support::LibraryFixture;

// Runs backup, import, replacement and clean-up on real files and checks both the returned result
// and what is left on disk. Most tests create a world through the fixture, put an archive or a
// copied folder under Tmp() and hand it to Import, whose second argument carries the user's answer
// to a name clash: none yet, false to keep both, true to replace. Failure tests compare folder
// listings from before and after the call. Rows can be added only while a world is open; tests
// that change or copy a world's files themselves close it first.
constexpr const char* kNotInOwnFolder =
    "This world file is not in a folder of its own. Move it into its own folder, then import it again.";

// The table name goes into the SQL text as it is, so pass only plain, known names.
int CountRows(const fs::path& database, const std::string& table) {
    auto connection = storage::Connection::Open(database, storage::OpenMode::ReadOnly);
    auto statement = connection.Prepare("SELECT COUNT(*) FROM " + table + ";");
    EXPECT_TRUE(statement.Step());
    return statement.GetInt32(0);
}

// A file that cannot be opened gives an empty string and no error, so a comparison proves
// something only when the other side is known not to be empty.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bytes that deflate cannot shrink, so an archive holding them is at least as large.
std::string Incompressible(std::size_t size) {
    // The fixed seed gives the same bytes on every run; the cast below keeps the low eight bits of
    // each number.
    std::mt19937 engine(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(engine());
    return bytes;
}

// A disk that fills up: while this lives, no file of this process may grow past the limit (writes beyond it fail
// with EFBIG instead of raising SIGXFSZ). Root ignores folder permissions, so this is how a test makes writing fail.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Comes before the limit is lowered: SIGXFSZ ends the process by default, and a write from
        // another thread could meet the new limit at once.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The reverse of the constructor's order: the limit goes back up while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// Every entry of an archive with its bytes.
std::map<std::string, std::string> ArchiveContents(const fs::path& archive) {
    // The map sorts by name, so the order of entries in the archive does not matter to a
    // comparison. Should a name occur twice, the later entry's bytes win.
    const auto reader = zip::ZipReader::OpenFile(archive);
    std::map<std::string, std::string> contents;
    for (const auto& entry : reader.Entries()) {
        const auto bytes = reader.Read(entry);
        contents[entry.name] = std::string(bytes.begin(), bytes.end());
    }
    return contents;
}

class WorldBackupTest : public LibraryFixture {
protected:
    // Writes through the manager's connection, so a world must be open. A new world already has
    // one such row: after AddSections(50) the table holds 51.
    void AddSections(int count) {
        auto connection = manager_->OpenConnection();
        for (int i = 0; i < count; ++i) {
            connection.Execute(
                "INSERT INTO shared_back_matter_section (name, content, position, created_on) "
                "VALUES ('s', '{}', 2, 'now');");
        }
    }
    // A backup of a fresh world, closed again, so the library holds the world and the archive lies outside it.
    fs::path BackedUpWorld(const std::string& name, wire::World& world) {
        // Handed back through the parameter, because tests need the Id and FolderPath as well as
        // the archive's path.
        world = Create(name);
        const fs::path archive = Tmp() / "backups" / (name + ".zip");
        fs::create_directories(archive.parent_path());
        EXPECT_TRUE(Service().BackupWorld(world.Id, archive.string()).Success);
        Service().CloseWorld();
        return archive;
    }
};

// The world stays open during the backup, so its newest rows may still be in the write-ahead log
// and must reach the archive all the same. The destination is given as "chosen", without an
// extension; the archive is expected at "chosen.zip".
TEST_F(WorldBackupTest, BackupOfTheOpenWorldHoldsItsLatestWrites) {
    const auto world = Create("Backup Me");
    AddSections(50);
    fs::create_directories(Tmp() / "out");
    const auto result = Service().BackupWorld(world.Id, (Tmp() / "out" / "chosen").string());
    EXPECT_TRUE(result.Success);
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(result.Message, "Backup completed successfully.");
    const fs::path archive = Tmp() / "out" / "chosen.zip";
    ASSERT_TRUE(fs::exists(archive));

    const auto reader = zip::ZipReader::OpenFile(archive);
    std::vector<std::string> names;
    for (const auto& entry : reader.Entries()) names.push_back(entry.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Backup Me.orrinvale"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Exports/"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Images/Covers/"), names.end());
    // SQLite's side files must not come along, so the rows have to be in the main file already.
    // Names start inside the world's folder, without a leading "Backup Me/".
    for (const auto& name : names) {
        EXPECT_FALSE(name.ends_with("-wal") || name.ends_with("-shm")) << name;
        EXPECT_FALSE(name.starts_with("Backup Me/")) << name;
    }
    zip::ExtractAll(reader, Tmp() / "check");
    // The 50 rows added above and the one a new world starts with.
    EXPECT_EQ(CountRows(Tmp() / "check" / "Backup Me.orrinvale", "shared_back_matter_section"), 51);
    // The temporary archive is gone.
    for (const auto& name : Children(Tmp())) EXPECT_FALSE(name.starts_with("orrinvale-backup-")) << name;
}

// A second thread asks for a checkpoint in a tight loop, with a settling time of zero, while the
// main thread writes and backs up. A backup that caught the database in the middle of a checkpoint
// would show as a wrong row count.
TEST_F(WorldBackupTest, BackupNeverRacesTheIdleCheckpoint) {
    const auto world = Create("Busy");
    std::atomic<bool> stop{false};
    std::thread checkpointer([&] {
        while (!stop) manager_->CheckpointIfSettled(std::chrono::milliseconds(0));
    });
    // Starts at the one row of a new world, so the four archives must hold 26, 51, 76 and 101
    // rows.
    int written = 1;
    for (int round = 0; round < 4; ++round) {
        AddSections(25);
        written += 25;
        const fs::path archive = Tmp() / ("round" + std::to_string(round) + ".zip");
        ASSERT_TRUE(Service().BackupWorld(world.Id, archive.string()).Success);
        const fs::path check = Tmp() / ("check" + std::to_string(round));
        zip::ExtractAll(zip::ZipReader::OpenFile(archive), check);
        EXPECT_EQ(CountRows(check / "Busy.orrinvale", "shared_back_matter_section"), written) << round;
    }
    // The thread uses stop and manager_ by reference, so it has to end before either goes away.
    stop = true;
    checkpointer.join();
}

TEST_F(WorldBackupTest, BackupFailuresWriteNothing) {
    const auto world = Create("Here");
    const auto gone = Create("Gone");
    Service().CloseWorld();
    // Only the folder goes; the library's entry stays, so the Id is still known but there is
    // nothing to archive.
    fs::remove_all(Library() / "Gone");
    struct Case {
        std::int32_t id;
        std::optional<std::string> destination;
    };
    // In order: an Id that belongs to neither world, an entry without its folder, an empty
    // destination and no destination. The last two count as failures too, not as a cancelled
    // backup.
    const Case cases[] = {{world.Id + 100, (Tmp() / "a.zip").string()},
                          {gone.Id, (Tmp() / "b.zip").string()},
                          {world.Id, std::string()},
                          {world.Id, std::nullopt}};
    const auto before = Children(Tmp());
    for (const auto& c : cases) {
        const auto result = Service().BackupWorld(c.id, c.destination);
        EXPECT_FALSE(result.Success);
        EXPECT_FALSE(result.Cancelled);
        EXPECT_EQ(result.Message, "Backup failed.");
    }
    EXPECT_EQ(Children(Tmp()), before);
}

// A closed world is archived as its files lie on disk, so a database that SQLite could not open
// must still be backed up. Only the database file changes from case to case; the log and the cover
// stay.
TEST_F(WorldBackupTest, AClosedWorldIsArchivedByteForByteEvenWhenItsDatabaseIsDamaged) {
    const auto world = Create("Damaged");
    Service().CloseWorld();
    const fs::path database = Library() / "Damaged" / "Damaged.orrinvale";
    const std::string healthy = ReadBytes(database);
    // ReadBytes gives an empty string for a missing file. This check makes sure that substr(0,
    // 1000) below really cuts something off.
    ASSERT_GT(healthy.size(), 1000u);
    struct Case {
        const char* what;
        std::string database;
    };
    const Case cases[] = {
        {"truncated database", healthy.substr(0, 1000)},
        {"not SQLite at all", "These are the notes of a novel, not a database."},
        {"healthy database", healthy},
    };
    // A log left by a crash belongs to the database as much as the main file does.
    testing_support::WriteFile(database.string() + "-wal", "log left by a crash");
    testing_support::WriteFile(Library() / "Damaged" / "Images" / "Covers" / "cover.png", "cover");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFile(database, c.database);
        const fs::path archive = Tmp() / (std::string(c.what) + ".zip");
        const auto result = Service().BackupWorld(world.Id, archive.string());
        EXPECT_TRUE(result.Success);
        EXPECT_EQ(result.Message, "Backup completed successfully.");
        const auto contents = ArchiveContents(archive);
        // A folder has an entry of its own only when it is empty: Images/Covers/ is absent because
        // cover.png lies in it. Comparing whole maps also catches entries that should not be
        // there.
        const std::map<std::string, std::string> expected = {
            {"Damaged.orrinvale", c.database},
            {"Damaged.orrinvale-wal", "log left by a crash"},
            {"Exports/", ""},
            {"Images/Characters/", ""},
            {"Images/Covers/cover.png", "cover"},
            {"Images/Locations/", ""},
        };
        EXPECT_EQ(contents, expected);
    }
}

TEST_F(WorldBackupTest, ABackupNeedsNoRoomInTheSystemTemporaryFolder) {
    const auto world = Create("Roomless");
    fs::create_directories(Tmp() / "out");
    // TMPDIR now names a folder that does not exist, so a step that still relied on the system's
    // temporary folder would fail. The fixture's own value comes back when this object goes.
    testing_support::ScopedEnv noTemp("TMPDIR", (Tmp() / "no such folder").string());
    // The open world comes first, since the second round closes it. The two rounds differ in how
    // the database is read: a live one needs a snapshot, a closed one can be taken from its file.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open world" : "closed world");
        if (!open) Service().CloseWorld();
        const fs::path archive = Tmp() / "out" / (open ? "open.zip" : "closed.zip");
        const auto result = Service().BackupWorld(world.Id, archive.string());
        EXPECT_TRUE(result.Success);
        EXPECT_TRUE(ArchiveContents(archive).contains("Roomless.orrinvale"));
    }
    // Nothing but the two archives: no temporary archive and no database snapshot is left beside them.
    EXPECT_EQ(Children(Tmp() / "out"), (std::vector<std::string>{"closed.zip", "open.zip"}));
}

TEST_F(WorldBackupTest, AFailedBackupLeavesTheEarlierBackupByteForByte) {
    const auto world = Create("Precious");
    const fs::path folder = Tmp() / "backups";
    fs::create_directories(folder);
    const fs::path archive = folder / "Precious.zip";
    ASSERT_TRUE(Service().BackupWorld(world.Id, archive.string()).Success);
    // Kept in memory to compare with after each failed attempt to write to the same path.
    const std::string earlier = ReadBytes(archive);
    // The world has grown since: its next archive cannot fit on the (limited) disk.
    testing_support::WriteFile(Library() / "Precious" / "Images" / "Covers" / "big.png", Incompressible(4 << 20));
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open world" : "closed world");
        if (!open) Service().CloseWorld();
        wire::BackupResult result;
        {
            // 2 << 20 is 2 MiB, while the picture alone needs 4 MiB even when compressed, so
            // writing breaks off part way. The inner block lifts the limit again before the checks
            // run.
            FileSizeLimit full(2 << 20);
            result = Service().BackupWorld(world.Id, archive.string());
        }
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, "Backup failed.");
        EXPECT_TRUE(log_->Has("ERROR|Failed to back up world"));
        EXPECT_EQ(ReadBytes(archive), earlier);
        // Nor may a half-written archive or a database snapshot stay beside the earlier backup.
        EXPECT_EQ(Children(folder), std::vector<std::string>{"Precious.zip"});
    }
}

TEST_F(WorldBackupTest, WhatAKilledBackupLeftBesideItsArchiveGoesAtTheNextStart) {
    const auto world = Create("Saga");
    const fs::path folder = Tmp() / "chosen";
    fs::create_directories(folder);
    ASSERT_TRUE(Service().BackupWorld(world.Id, (folder / "Saga.zip").string()).Success);
    const std::string archive = ReadBytes(folder / "Saga.zip");
    // What a kill in the middle of the next backup leaves: the archive being written, the ZIP library's own
    // temporary and the snapshot of the open world's database with its journal.
    const std::string hex = library::NewIdentifier();
    // The first two share an identifier, as they would if one backup had left both; the snapshot
    // has its own. Clean-up has to know all three forms by name.
    const std::vector<std::string> leftovers = {
        ".Saga.zip." + hex + ".part",
        ".Saga.zip." + hex + ".part.k3Xq9z",
        ".Saga.zip." + library::NewIdentifier() + ".snapshot",
    };
    for (const auto& name : leftovers) testing_support::WriteFile(folder / name, Incompressible(1 << 16));
    // Index 2 is the snapshot, so this is its journal: the same name with "-journal" at the end.
    testing_support::WriteFile(folder / (leftovers[2] + "-journal"), "journal");
    // A backup of another process writing into the same folder right now.
    base::AtomicFile live(folder / "Other.zip");
    live.Write(std::string_view("being written"));

    // An export killed in the settings' export folder, where exports are offered first.
    const fs::path exports = *settings_->GetAppSettings().DefaultExportPath;
    const auto exportsBefore = Children(exports);
    testing_support::WriteFile(exports / (".Saga.docx." + library::NewIdentifier() + ".part"), "half a book");

    // Takes no path, yet must clear both the folder chosen for the backup and the export folder
    // from the settings.
    Service().CleanupDeletedWorlds();
    // The listing is sorted, and the temporary file comes first because a dot sorts before
    // letters.
    EXPECT_EQ(Children(folder), (std::vector<std::string>{live.TemporaryPath().filename().string(), "Saga.zip"}));
    EXPECT_EQ(ReadBytes(folder / "Saga.zip"), archive);
    EXPECT_EQ(Children(exports), exportsBefore);
}

TEST_F(WorldBackupTest, RestoringAWorldStillInTheLibraryAsksThenKeepsBoth) {
    wire::World world;
    const fs::path archive = BackedUpWorld("Saga", world);
    // Without an answer a clash is a question, not an error: Success is true, HasConflict is set,
    // and there is neither a message nor a World. FilePath returns the archive, ready for the
    // second call.
    const auto conflict = Service().Import(archive.string(), std::nullopt);
    EXPECT_TRUE(conflict.Success);
    EXPECT_FALSE(conflict.Message);
    EXPECT_TRUE(conflict.HasConflict);
    EXPECT_EQ(conflict.ConflictName, "Saga");
    EXPECT_EQ(conflict.FilePath, archive.string());
    EXPECT_FALSE(conflict.World);

    // Numbering starts at 2 and skips what is taken: "Saga (2)" in Saga_2, then "Saga (3)" in
    // Saga_3. The database file inside keeps the name Saga.orrinvale.
    for (int n : {2, 3}) {
        const auto kept = Service().Import(archive.string(), false);
        ASSERT_TRUE(kept.Success);
        EXPECT_FALSE(kept.HasConflict);
        ASSERT_TRUE(kept.World);
        EXPECT_EQ(kept.World->Name, "Saga (" + std::to_string(n) + ")");
        const fs::path folder = Library() / ("Saga_" + std::to_string(n));
        EXPECT_EQ(kept.World->FolderPath, folder.string());
        EXPECT_TRUE(fs::exists(folder / "Saga.orrinvale"));
        EXPECT_TRUE(fs::is_directory(folder / "Exports"));
    }
    // The original and the two kept copies.
    EXPECT_EQ(repository_->GetAll(Committed(repository_)).size(), 3u);
    // The folder the archive was unpacked into must be gone from TMPDIR as well.
    for (const auto& name : Children(Tmp())) EXPECT_FALSE(name.starts_with("Orrinvale_Import_")) << name;
}

TEST_F(WorldBackupTest, AKeepBothAnswerAfterTheConflictWentAwayImportsUnderThePlainName) {
    wire::World world;
    const fs::path archive = BackedUpWorld("Saga", world);
    ASSERT_TRUE(Service().Import(archive.string(), std::nullopt).HasConflict);
    // The user deletes the clashing world before answering the question.
    ASSERT_TRUE(Service().DeleteWorld(world.Id).Success);

    // The answer belongs to an earlier question, so the clash must be looked for again. With the
    // old world deleted there is none, and the name gets no " (2)".
    const auto imported = Service().Import(archive.string(), false);
    ASSERT_TRUE(imported.Success);
    EXPECT_FALSE(imported.Message);
    EXPECT_FALSE(imported.HasConflict);
    ASSERT_TRUE(imported.World);
    EXPECT_EQ(imported.World->Name, "Saga");
    EXPECT_EQ(imported.World->FolderPath, (Library() / "Saga").string());
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
}

TEST_F(WorldBackupTest, ReplacingGivesANewEntryAndDropsTheOldStatistics) {
    wire::World world;
    const fs::path archive = BackedUpWorld("Saga", world);
    // Opened again on purpose: a replacement has to close the world it replaces, which the IsOpen
    // check below confirms.
    ASSERT_TRUE(Service().OpenWorld(world.Id));
    AddSections(3);  // written after the backup: the replacement must not have them
    {
        // The inner block closes this connection before Import writes to the same database.
        auto settings = storage::Connection::Open(config_->SettingsDatabasePath);
        settings.Execute("INSERT INTO writing_stats_by_day (date, world_id, created_on) VALUES ('2026-01-01', " +
                         std::to_string(world.Id) + ", 'x');");
    }
    const auto replaced = Service().Import(archive.string(), true);
    ASSERT_TRUE(replaced.Success) << replaced.Message.value_or("");
    ASSERT_TRUE(replaced.World);
    // Same folder, new entry: whatever is stored under the old Id must not pass to the restored
    // world.
    EXPECT_NE(replaced.World->Id, world.Id);
    EXPECT_EQ(replaced.World->FolderPath, world.FolderPath);
    EXPECT_FALSE(manager_->IsOpen());
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
    // One row is the state at backup time; the old database would show four, its first row and the
    // three added since.
    EXPECT_EQ(CountRows(Library() / "Saga" / "Saga.orrinvale", "shared_back_matter_section"), 1);
    EXPECT_EQ(CountRows(config_->SettingsDatabasePath, "writing_stats_by_day"), 0);
    EXPECT_EQ(repository_->GetAll(Committed(repository_)).size(), 1u);
}

TEST_F(WorldBackupTest, AReplacementThatFailsBeforeTheSwapLeavesTheOldWorld) {
    const auto world = Create("Saga");
    Service().CloseWorld();
    // Calls the replacing step directly with a source that does not exist, so it fails while the
    // old folder is still in its place. It reports this by throwing; the failures seen through
    // Import come back as a result.
    EXPECT_ANY_THROW(Service().ReplaceWorld(Tmp() / "no such folder", Library() / "Saga", "Saga"));
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
    EXPECT_TRUE(fs::exists(Library() / "Saga" / "Saga.orrinvale"));
    EXPECT_TRUE(repository_->GetById(Committed(repository_), world.Id));
}

TEST_F(WorldBackupTest, AReplacementThatFailsAfterTheSwapKeepsTheNewFolderAndCleansUpLater) {
    wire::World world;
    const fs::path archive = BackedUpWorld("Saga", world);
    {
        auto settings = storage::Connection::Open(config_->SettingsDatabasePath);
        // With its table renamed, work on the world entries fails while work on folders still
        // succeeds. That puts the failure after the new folder has taken the old one's place.
        settings.Execute("ALTER TABLE world RENAME TO world_elsewhere;");
    }
    const auto failed = Service().Import(archive.string(), true);
    EXPECT_FALSE(failed.Success);
    EXPECT_EQ(failed.Message, "Import failed.");
    EXPECT_FALSE(failed.World);
    EXPECT_TRUE(log_->Has("ERROR|Failed to import world"));
    EXPECT_TRUE(fs::exists(Library() / "Saga" / "Saga.orrinvale"));
    // The table is still renamed during this call. Anything the swap set aside in the library must
    // go even so, leaving Saga alone.
    Service().CleanupDeletedWorlds();
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
}

TEST_F(WorldBackupTest, AnImportWhoseCopyFailsLeavesNothingInTheLibrary) {
    const auto original = Create("Lost");
    Service().CloseWorld();
    const fs::path source = Tmp() / "Lost";
    library::CopyDirectory(Library() / "Lost", source);
    const std::string databaseBytes = ReadBytes(source / "Lost.orrinvale");
    // Keeps the database below the 1 MiB limit used later, so that the 4 MiB picture is what
    // breaks the copy.
    ASSERT_LT(databaseBytes.size(), 1u << 20);

    // A tree whose deepest file fits the path limit where it is, but not once it lies deeper, in the library.
    const fs::path deep = Tmp() / "Deep";
    library::CopyDirectory(source, deep);
    // The file's path is 4084 characters long, PATH_MAX less a few; in the library it gains at least 21.
    const std::size_t pathLength = 4084;
    // Each turn of the loop below adds 101 characters, a slash and 100 letters. It stops with 100
    // to 200 characters left for the file's name, within the 255 that a single name may usually
    // have.
    fs::path nested = deep / "Images";
    while (nested.string().size() + 101 + 100 < pathLength) nested /= std::string(100, 'd');
    // The name fills the path to exactly 4084 characters. If nested has 3900, the slash makes 3901
    // and the name takes the other 183.
    testing_support::WriteFile(nested / std::string(pathLength - nested.string().size() - 1, 'f'), "deep");
    // Added after Deep was copied, so Deep lacks the picture and its case can fail only on the
    // length of the path.
    testing_support::WriteFile(source / "Images" / "Covers" / "big.png", Incompressible(4 << 20));

    struct Case {
        const char* what;
        fs::path database;
        std::optional<bool> choice;
        bool fullDisk;
    };
    const Case cases[] = {
        {"a path too long for the library", deep / "Lost.orrinvale", std::nullopt, false},
        {"a full disk", source / "Lost.orrinvale", std::nullopt, true},
        {"a full disk while keeping both", source / "Lost.orrinvale", false, true},
    };
    // Frees the name "Lost": the first two cases give no answer, and a clash would end in a
    // question instead of a copy.
    ASSERT_TRUE(Service().DeleteWorld(original.Id).Success);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An answer of false needs a clash to act on, so a world named "Lost" has to exist again
        // for this case.
        if (c.choice) {
            ASSERT_TRUE(Service().CreateWorld("Lost"));
            Service().CloseWorld();
        }
        const auto before = Children(Library());
        const auto entries = repository_->GetAll(Committed(repository_)).size();
        wire::ImportResult result;
        {
            std::optional<FileSizeLimit> full;
            // The optional sets the limit only for the full-disk cases, and its block ends before
            // the checks.
            if (c.fullDisk) full.emplace(1 << 20);
            result = Service().Import(c.database.string(), c.choice);
        }
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, "Import failed.");
        EXPECT_TRUE(log_->Has("ERROR|Failed to import world"));
        EXPECT_EQ(Children(Library()), before);
        EXPECT_EQ(repository_->GetAll(Committed(repository_)).size(), entries);
        // A half-copied folder left in the library could be picked up here as a world; an empty
        // result shows there is none.
        EXPECT_TRUE(Service().ImportDiscoveredWorlds().empty());
    }
    // The same source imports once the disk has room.
    const auto imported = Service().Import((source / "Lost.orrinvale").string(), false);
    ASSERT_TRUE(imported.Success);
    EXPECT_EQ(ReadBytes(Library() / "Lost_2" / "Lost.orrinvale"), databaseBytes);
}

TEST_F(WorldBackupTest, AWorldOneLevelDownInTheArchiveImports) {
    wire::World world;
    BackedUpWorld("Source", world);
    const fs::path archive = Tmp() / "nested.zip";
    {
        zip::ZipFileWriter writer(archive);
        // The bytes come from Source's database but the entry says Deep, so the name "Deep"
        // expected below can come only from the archive. It also avoids a clash with Source, which
        // is still in the library.
        writer.AddFile("Deep/Deep.orrinvale", Library() / "Source" / "Source.orrinvale");
        writer.AddFolder("Deep/Exports");
        // Finishes the archive; the writer then goes out of scope before Import opens the file.
        writer.Commit();
    }
    const auto imported = Service().Import(archive.string(), std::nullopt);
    ASSERT_TRUE(imported.Success);
    ASSERT_TRUE(imported.World);
    EXPECT_EQ(imported.World->Name, "Deep");
    EXPECT_TRUE(fs::exists(Library() / "Deep" / "Deep.orrinvale"));
    EXPECT_TRUE(fs::is_directory(Library() / "Deep" / "Exports"));
}

TEST_F(WorldBackupTest, ImportsThatFindNoWorldFail) {
    const fs::path empty = Tmp() / "no-world.zip";
    {
        zip::ZipFileWriter writer(empty);
        writer.AddText("notes.txt", "hello");
        writer.Commit();
    }
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the cases run.
    std::ofstream(Tmp() / "world.txt") << "x";
    // An archive without a world, a file of another kind, a missing archive, an empty path and no
    // path: each gives the same plain failure.
    const std::optional<std::string> cases[] = {empty.string(), (Tmp() / "world.txt").string(),
                                                (Tmp() / "missing.zip").string(), std::string(), std::nullopt};
    for (const auto& path : cases) {
        const auto result = Service().Import(path, std::nullopt);
        EXPECT_FALSE(result.Success) << path.value_or("(none)");
        EXPECT_EQ(result.Message, "Import failed.");
        EXPECT_FALSE(result.World);
    }
    EXPECT_TRUE(Children(Library()).empty());
}

TEST_F(WorldBackupTest, HostileArchivesAreRefusedWithNothingWrittenOutside) {
    using testing_support::RawZipEntry;
    const std::string outside = (Tmp() / "outside").string();
    fs::create_directories(outside);
    struct Case {
        const char* what;
        std::vector<RawZipEntry> entries;
    };
    // Fields are name, data, declared size and Unix mode. Each case includes W/W.orrinvale, so a
    // refusal cannot come from the lack of a world file. The link points at the outside folder and
    // the next entry would be written through it. The bomb declares six times almost 4 GiB, about
    // 24 GiB, for one stored byte each.
    const std::vector<Case> cases = {
        {"zip slip", {{"W/W.orrinvale", "db"}, {"../escaped.txt", "x"}, {"W/../../escaped2.txt", "x"}}},
        {"absolute path", {{"W/W.orrinvale", "db"}, {(Tmp() / "absolute.txt").string(), "x"}}},
        {"symlink", {{"W/W.orrinvale", "db"}, {"W/link", outside, 0, 0120777}, {"W/link/through.txt", "x"}}},
        {"device", {{"W/W.orrinvale", "db"}, {"W/dev", "", 0, 0020644}}},
        {"bomb",
         {{"W/W.orrinvale", "db"},
          {"W/1", "x", 0xFFFFFFF0u},
          {"W/2", "x", 0xFFFFFFF0u},
          {"W/3", "x", 0xFFFFFFF0u},
          {"W/4", "x", 0xFFFFFFF0u},
          {"W/5", "x", 0xFFFFFFF0u},
          {"W/6", "x", 0xFFFFFFF0u}}},
    };
    for (const auto& c : cases) {
        const fs::path archive = Tmp() / (std::string(c.what) + ".zip");
        testing_support::WriteFile(archive, testing_support::MakeRawZip(c.entries));
        // Taken after the archive is written, so the later comparison also catches an unpacking
        // folder left behind.
        const auto before = Children(Tmp());
        const auto result = Service().Import(archive.string(), std::nullopt);
        EXPECT_FALSE(result.Success) << c.what;
        EXPECT_EQ(result.Message, "Import failed.") << c.what;
        EXPECT_EQ(Children(Tmp()), before) << c.what;
        EXPECT_TRUE(fs::is_empty(outside)) << c.what;
        EXPECT_TRUE(Children(Library()).empty()) << c.what;
    }
    // The same hand-made form with only harmless entries imports, so the refusals above are the extractor's.
    wire::World source;
    BackedUpWorld("Harmless", source);
    std::ifstream db(Library() / "Harmless" / "Harmless.orrinvale", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
    const fs::path control = Tmp() / "control.zip";
    // Built by the same MakeRawZip, but with the bytes of a real database. The world is called W
    // after its entry, which cannot clash with Harmless.
    testing_support::WriteFile(control, testing_support::MakeRawZip({{"W/W.orrinvale", bytes}, {"W/notes.txt", "x"}}));
    const auto imported = Service().Import(control.string(), std::nullopt);
    EXPECT_TRUE(imported.Success);
    EXPECT_TRUE(fs::exists(Library() / "W" / "notes.txt"));
    EXPECT_FALSE(fs::exists(Tmp() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(folder_.Path() / "escaped2.txt"));
    EXPECT_FALSE(fs::exists(Tmp() / "absolute.txt"));
}

TEST_F(WorldBackupTest, ProjectDatabaseFilesAreImportedOnlyFromAFolderOfTheirOwn) {
    const auto registered = Create("Known");
    Service().CloseWorld();
    const fs::path knownDb = Library() / "Known" / "Known.orrinvale";
    // An unregistered world folder directly in the library, a loose file, a world's sub-folder, a file in the
    // home folder, and a folder that holds other worlds.
    library::CopyDirectory(Library() / "Known", Library() / "Unlisted");
    fs::copy_file(knownDb, Library() / "Loose.orrinvale");
    // Comes after the copy to Unlisted, so that folder holds a single world file.
    fs::copy_file(knownDb, Library() / "Known" / "Images" / "Nested.orrinvale");
    fs::copy_file(knownDb, folder_ / "home" / "Home.orrinvale");
    library::CopyDirectory(Library() / "Known", Tmp() / "Shelf" / "Inner");
    fs::copy_file(knownDb, Tmp() / "Shelf" / "Shelf.orrinvale");

    // The file belongs to a registered world, so the existing entry is returned with
    // AlreadyInLibrary set.
    auto result = Service().Import(knownDb.string(), std::nullopt);
    EXPECT_TRUE(result.Success);
    EXPECT_TRUE(result.AlreadyInLibrary);
    ASSERT_TRUE(result.World);
    EXPECT_EQ(result.World->Id, registered.Id);

    // A world folder already inside the library is registered where it lies: FolderPath stays
    // Unlisted, though the file is named Known.
    result = Service().Import((Library() / "Unlisted" / "Known.orrinvale").string(), std::nullopt);
    EXPECT_TRUE(result.Success);
    EXPECT_FALSE(result.AlreadyInLibrary);
    ASSERT_TRUE(result.World);
    EXPECT_EQ(result.World->FolderPath, (Library() / "Unlisted").string());

    for (const fs::path& refused : {Library() / "Loose.orrinvale", Library() / "Known" / "Images" / "Nested.orrinvale",
                                    folder_ / "home" / "Home.orrinvale", Tmp() / "Shelf" / "Shelf.orrinvale"}) {
        const auto before = Children(Library());
        // The answer is true, so these calls would be allowed to replace a world. The refusal has
        // to come before any folder in the library is touched.
        result = Service().Import(refused.string(), true);
        EXPECT_FALSE(result.Success) << refused;
        EXPECT_EQ(result.Message, kNotInOwnFolder) << refused;
        EXPECT_EQ(Children(Library()), before) << refused;
    }
}

TEST_F(WorldBackupTest, CopyingAWorldFolderNeverFollowsLinks) {
    const auto world = Create("Linked");
    Service().CloseWorld();
    const fs::path source = Tmp() / "Linked";
    library::CopyDirectory(Library() / "Linked", source);
    fs::create_directories(Tmp() / "secret");
    std::ofstream(Tmp() / "secret" / "key.txt") << "secret";
    // One link to a folder and one to a file, both with existing targets, so a copy that followed
    // them would bring the secret into the library.
    fs::create_symlink(Tmp() / "secret", source / "Images" / "dirlink");
    fs::create_symlink(Tmp() / "secret" / "key.txt", source / "filelink.txt");
    // The folder is removed by hand first; DeleteWorld must still succeed and drop the entry,
    // which frees the name for the import.
    fs::remove_all(Library() / "Linked");
    ASSERT_TRUE(Service().DeleteWorld(world.Id).Success);

    const auto result = Service().Import((source / "Linked.orrinvale").string(), std::nullopt);
    ASSERT_TRUE(result.Success);
    EXPECT_TRUE(fs::exists(Library() / "Linked" / "Linked.orrinvale"));
    // symlink_status looks at the link itself, so a link that had been copied as a link would be
    // found too, even if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Library() / "Linked" / "Images" / "dirlink")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Library() / "Linked" / "filelink.txt")));
}

// The slash becomes an underscore and the final dot is dropped: "Tales/One." gives "Tales_One".
// The time differs from run to run, so only the length and the fixed characters are checked.
TEST(WorldBackupName, DefaultFileNameIsTheSafeNameAndTheLocalTime) {
    const std::string name = WorldService::GetBackupFileName(std::string("Tales/One."));
    ASSERT_EQ(name.size(), std::string("Tales_One_yyyy-MM-dd_HHmm.zip").size()) << name;
    EXPECT_TRUE(name.starts_with("Tales_One_")) << name;
    EXPECT_TRUE(name.ends_with(".zip")) << name;
    // "Tales_One_" fills positions 0 to 9 and the year 10 to 13, which puts the dashes at 14 and
    // 17 and the underscore before the time at 20.
    EXPECT_EQ(name[14], '-');
    EXPECT_EQ(name[17], '-');
    EXPECT_EQ(name[20], '_');
}

}  // namespace
}  // namespace orv::app
