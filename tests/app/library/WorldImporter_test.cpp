// Imports that another process, or a crash, interrupts: on real folders, databases and archives, with the work
// stopped at fixed points by test hooks rather than by timing.
#include "app/library/WorldImporter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "HostileZip.h"
#include "LibraryFixture.h"
#include "app/library/WorldFolders.h"
#include "base/OwnerLock.h"
#include "export/zip/ZipExtractor.h"
#include "export/zip/ZipReader.h"
#include "storage/Connection.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing_support::LibraryFixture;

// Runs the work in a child process and answers its wait status; the child never returns into the test.
int InChildProcess(const std::function<void()>& work) {
    // SQLite connections must not be carried into a forked child, so the pool has to be emptied
    // before the fork and not after it.
    storage::ConnectionPool::Shared().ClearAll();  // no database handle crosses the fork
    const pid_t child = ::fork();
    if (child == 0) {
        // Leaving through _exit skips destructors and exit handlers, so the child cannot tear down
        // the temporary folders that the parent is still using. An exception shows up in the
        // parent as exit status 3.
        try {
            work();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // This is the raw wait status, to be read with WIFEXITED or WIFSIGNALED, so callers can tell a
    // normal end from a kill.
    return status;
}

// Every folder and file below root with the file's size and a hash of its bytes, for comparing two trees.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // The map sorts by path, so two trees compare equal whatever order the file system lists them
    // in.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string inside = entry.path().lexically_relative(root).string();
        if (entry.is_directory()) {
            // The trailing slash keeps a folder distinct from a file of the same name and makes
            // empty folders count in the comparison.
            tree[inside + "/"] = "";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The value of a 100-byte picture starts with "100:". Standard hashes need not agree
            // between program runs, so these values are compared in memory and not stored.
            tree[inside] = std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>()(bytes));
        }
    }
    return tree;
}

// A new world starts with one section, so the count tells a world restored from the archive from
// one that was edited after its backup.
int CountSections(const fs::path& database) {
    auto connection = storage::Connection::Open(database, storage::OpenMode::ReadOnly);
    auto statement = connection.Prepare("SELECT COUNT(*) FROM shared_back_matter_section;");
    EXPECT_TRUE(statement.Step());
    return statement.GetInt32(0);
}

// Adds an importer with stopping points to the library fixture, along with helpers that prepare an
// archive and look for leftovers. Tests that need no interruption go through Service() instead.
class WorldImporterTest : public LibraryFixture {
protected:
    // The importer works on the same repository, configuration and log as the fixture's service,
    // and closes the open world through that service. Both therefore see one library, and the
    // results can be checked through either.
    library::WorldImporter Importer(library::ImportTestHooks hooks) {
        library::WorldImporter importer(repository_, config_, log_, [this] { Service().CloseWorld(); });
        importer.SetTestHooks(std::move(hooks));
        return importer;
    }

    // A closed world of the library with images, backed up to an archive outside the library.
    fs::path BackedUp(const std::string& name, wire::World& world) {
        world = Create(name);
        // The pictures run from 100 to 111 bytes, so a lost or swapped one changes the tree
        // comparison. The name is also used as the folder name here, so it must be one that needs
        // no replacement of characters.
        for (int i = 0; i < 12; ++i) {
            testing_support::WriteFile(Library() / name / "Images" / "Characters" / std::to_string(i) / "p.png",
                                       std::string(100 + i, 'x'));
        }
        const fs::path archive = Tmp() / "backups" / (name + ".zip");
        fs::create_directories(archive.parent_path());
        EXPECT_TRUE(Service().BackupWorld(world.Id, archive.string()).Success);
        Service().CloseWorld();
        return archive;
    }

    // The prefix leaves out the test's own folders beside them, such as "backups" and "expected".
    std::vector<std::string> ExtractionFolders() const {
        std::vector<std::string> found;
        for (const auto& name : Children(Tmp())) {
            if (name.starts_with("Orrinvale_Import_")) found.push_back(name);
        }
        return found;
    }
};

// The hook runs a second process's start-up cleanup at the moment when the staging folder is
// filled but not yet in place. The cleanup has to recognise that the folder has a live owner.
TEST_F(WorldImporterTest, ASecondProcessStartingDuringAnImportLeavesItsCopyWhole) {
    wire::World world;
    const fs::path archive = BackedUp("Saga", world);
    // Extracting the archive independently gives a reference that does not pass through the
    // importer.
    exporting::zip::ExtractAll(exporting::zip::ZipReader::OpenFile(archive), Tmp() / "expected");
    const auto expected = Tree(Tmp() / "expected");

    struct Case {
        const char* what;
        std::optional<bool> choice;
        const char* folder;
    };
    // The order matters for the final listing: the first case adds Saga_2, and the second replaces
    // Saga and leaves Saga_2 alone.
    const Case cases[] = {
        {"keeping both", false, "Saga_2"},
        {"replacing", true, "Saga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int childStatus = -1;
        std::optional<fs::path> seenStaging;
        const auto importer = Importer({.Copied =
                                            [&](const fs::path& staging) {
                                                seenStaging = staging;
                                                // The start-up of another window or command-line run.
                                                childStatus = InChildProcess([&] { Service().CleanupDeletedWorlds(); });
                                                EXPECT_TRUE(fs::exists(staging));
                                            },
                                        .BetweenRenames = {}});
        const auto result = importer.Import(archive.string(), c.choice);
        // The hook sets this value, so the check proves that the import really was interrupted.
        // Without it, a hook that never ran could go unnoticed.
        ASSERT_TRUE(seenStaging);
        EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
        ASSERT_TRUE(result.Success) << result.Message.value_or("");
        auto copied = Tree(Library() / c.folder);
        // Paths are part of the comparison, so the copy in Saga_2 also keeps the database name
        // Saga.orrinvale.
        EXPECT_EQ(copied, expected);
        EXPECT_TRUE(ExtractionFolders().empty());
    }
    // An exact listing also rules out staging or set-aside folders left in the library.
    EXPECT_EQ(Children(Library()), (std::vector<std::string>{"Saga", "Saga_2"}));
}

// A copy with one picture folder missing must be noticed before it is accepted, both when keeping
// both worlds and when replacing.
TEST_F(WorldImporterTest, ACopyThatLostFilesOnTheWayFailsAndTakesNoWorldsPlace) {
    wire::World world;
    const fs::path archive = BackedUp("Saga", world);
    const auto before = Tree(Library() / "Saga");
    for (const std::optional<bool> choice : {std::optional<bool>(false), std::optional<bool>(true)}) {
        // The trace prints 0 for keeping both and 1 for replacing.
        SCOPED_TRACE(choice ? *choice : -1);
        // What a process that knows nothing of the owner lock would do to the staging folder.
        const auto importer = Importer(
            {.Copied = [](const fs::path& staging) { fs::remove_all(staging / "Images" / "Characters" / "7"); },
             .BetweenRenames = {}});
        const auto result = importer.Import(archive.string(), choice);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, "Import failed.");
        EXPECT_TRUE(log_->Has("ERROR|Failed to import world"));
        EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
        // In the replacing pass this is the vital check: the existing world must still be whole
        // after the failed import.
        EXPECT_EQ(Tree(Library() / "Saga"), before);
        EXPECT_TRUE(ExtractionFolders().empty());
    }
}

// The library's world gets a second section after its backup, so 2 sections mean the old world and
// 1 means the archive's copy.
TEST_F(WorldImporterTest, AReplacementKilledBetweenItsRenamesGetsTheWorldBackAtTheNextStart) {
    wire::World world;
    const fs::path archive = BackedUp("Saga", world);
    ASSERT_TRUE(Service().OpenWorld(world.Id));
    {
        auto connection = manager_->OpenConnection();
        connection.Execute(
            "INSERT INTO shared_back_matter_section (name, content, position, created_on) VALUES ('s', '{}', 2, 'n');");
    }
    // Closing first settles the database on disk, so the snapshot can be compared with the
    // restored folder byte for byte.
    Service().CloseWorld();
    const auto before = Tree(Library() / "Saga");

    // SIGKILL cannot be caught, so no destructor or handler tidies up and the folders stay as a
    // crash would leave them. Running this in a child keeps the test process alive.
    const int status = InChildProcess(
        [&] { Importer({.Copied = {}, .BetweenRenames = [] { ::raise(SIGKILL); }}).Import(archive.string(), true); });
    // Had the hook not been reached, the child would have ended normally, and the checks below
    // would prove nothing about recovery.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(fs::exists(Library() / "Saga")) << "the kill came after the world was moved aside";

    // The start-up cleanup must put the set-aside world back here, since deleting it as residue
    // would lose the user's only current copy.
    Service().CleanupDeletedWorlds();
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
    EXPECT_EQ(Tree(Library() / "Saga"), before);
    EXPECT_EQ(CountSections(Library() / "Saga" / "Saga.orrinvale"), 2);
    const auto worlds = Service().GetWorlds();
    // The registered entry still leads to the restored folder, so the world is neither duplicated
    // nor marked missing.
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_FALSE(worlds[0].IsMissing);
    EXPECT_TRUE(Service().OpenWorld(worlds[0].Id));
    Service().CloseWorld();
    EXPECT_TRUE(ExtractionFolders().empty()) << "the killed import's extraction folder goes at the start too";

    // The same replacement, run to its end, still replaces.
    const auto replaced = Service().Import(archive.string(), true);
    ASSERT_TRUE(replaced.Success);
    // The archive predates the added section, so a finished replacement brings the count from 2
    // back to 1.
    EXPECT_EQ(CountSections(Library() / "Saga" / "Saga.orrinvale"), 1);
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
}

// Both groups have the same kinds of names and differ just in whether an owner lock is held. This
// shows that a matching name alone does not allow removal.
TEST_F(WorldImporterTest, TheStartRemovesOnlyResidueThatNoLiveProcessOwns) {
    const auto world = Create("Saga");
    Service().CloseWorld();
    const std::string hex(32, 'a');
    const std::string other(32, 'b');
    const fs::path abandoned[] = {
        Library() / (".importing-" + hex),
        Library() / (".deleted-" + hex),
        Tmp() / ("Orrinvale_Import_" + hex),
    };
    const fs::path live[] = {
        Library() / (".importing-" + other),
        Library() / (".deleted-" + other),
        Tmp() / ("Orrinvale_Import_" + other),
    };
    // The locks live as long as this vector, which makes the test process the live owner until the
    // vector is cleared.
    std::vector<base::OwnerLock> owners;
    for (const auto& folder : abandoned) testing_support::WriteFile(folder / "Saga.orrinvale", "left");
    for (const auto& folder : live) {
        owners.push_back(base::OwnerLock::CreateFolder(folder));
        testing_support::WriteFile(folder / "Saga.orrinvale", "in use");
    }
    // A note of a replacement that never moved its world aside, and one whose world is back in place.
    testing_support::WriteFile(Library() / (".deleted-" + std::string(32, 'c') + ".target"), "Saga");
    // This note belongs to the abandoned set-aside folder above. Saga already stands in its place,
    // so the folder is to be discarded and not moved back over it.
    testing_support::WriteFile(Library() / (".deleted-" + hex + ".target"), "Saga");

    Service().CleanupDeletedWorlds();
    for (const auto& folder : abandoned) EXPECT_FALSE(fs::exists(folder)) << folder;
    for (const auto& folder : live) EXPECT_TRUE(fs::exists(folder / "Saga.orrinvale")) << folder;
    EXPECT_EQ(Children(Library()), (std::vector<std::string>{".deleted-" + other, ".importing-" + other, "Saga"}));
    EXPECT_TRUE(fs::exists(Library() / "Saga" / "Saga.orrinvale"));

    // Releasing the locks turns the second group into abandoned residue, and the same cleanup call
    // now removes it.
    owners.clear();
    Service().CleanupDeletedWorlds();
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Saga"});
    EXPECT_TRUE(repository_->GetById(Committed(repository_), world.Id));
}

}  // namespace
}  // namespace orv::app
