// The world library on real folders and databases: create, open, close, rename, delete, discovery, residue.
#include "app/library/WorldService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LibraryFixture.h"
#include "app/library/WorldFolders.h"
#include "storage/Connection.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing_support::LibraryFixture;

// Runs the world service inside the test process and checks its effects in three places: the
// folders of the library, the entries in the repository and the database the manager holds open.
// Creating a world leaves it open and closes the one before, so tests close the world before they
// copy its folder, or reopen the one they need. Database contents are read over a separate
// read-only connection, apart from the manager's own. The two tests of naming functions come first
// because those names decide where a world is stored and which folders a cleanup may delete.
int ScalarInt(const fs::path& database, const std::string& sql) {
    auto connection = storage::Connection::Open(database, storage::OpenMode::ReadOnly);
    auto statement = connection.Prepare(sql);
    EXPECT_TRUE(statement.Step()) << sql;
    return statement.GetInt32(0);
}

// The safe name becomes both the folder and the database file name, and an empty result means the
// name cannot be used.
TEST(WorldFolders, SafeFileNames) {
    struct Case {
        std::optional<std::string_view> name;
        std::string safe;
    };
    // In the third case the leading spaces and the punctuation stay, while the mixed run of spaces
    // and full stops at the end goes. The second case gives its length because a plain literal
    // would end at the zero character. In the last one each leading full stop becomes an
    // underscore.
    const Case cases[] = {
        {"Tales/One.", "Tales_One"},
        {std::string_view("a\0b", 3), "a_b"},
        {"  Lead spaces, Case & punct!?  . .", "  Lead spaces, Case & punct!?"},
        {". . ..", ""},
        {std::nullopt, ""},
        // A name that begins with a full stop would make a hidden folder that discovery skips and that could pass
        // for residue.
        {".deleted-0123456789abcdef0123456789abcdef", "_deleted-0123456789abcdef0123456789abcdef"},
        {"..hidden", "__hidden"},
    };
    for (const auto& c : cases) EXPECT_EQ(library::MakeSafeFileName(c.name), c.safe) << c.safe;
}

// A match allows the cleanup to delete a folder, so the pattern is strict: a prefix in lower case,
// then exactly 32 lower-case hexadecimal digits. With 33 or 31 digits, or with capitals, the
// folder is taken to be the user's.
TEST(WorldFolders, ResidueNamesAreExact) {
    const std::string hex = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string name;
        bool residue;
    };
    const Case cases[] = {{".deleted-" + hex, true},
                          {".importing-" + hex, true},
                          {".deleted-" + hex + "0", false},
                          {".deleted-" + hex.substr(1), false},
                          {".deleted-0123456789ABCDEF0123456789abcdef", false},
                          {".deleted-notes", false},
                          {"deleted-" + hex, false},
                          {".importing-" + hex + "/", false},
                          {".Deleted-" + hex, false}};
    for (const auto& c : cases) EXPECT_EQ(library::IsResidueName(c.name), c.residue) << c.name;
    // Newly made identifiers must fit the pattern, or the application would not recognise its own
    // leftovers.
    EXPECT_TRUE(library::IsResidueName(".deleted-" + library::NewIdentifier()));
}

class WorldServiceTest : public LibraryFixture {};

TEST_F(WorldServiceTest, CreateMakesTheFolderTheDatabaseAndTheSharedSection) {
    const auto world = Create("Tales/One.");
    const fs::path folder = Library() / "Tales_One";
    const fs::path database = folder / "Tales_One.orrinvale";
    EXPECT_EQ(*world.Name, "Tales/One.");
    EXPECT_EQ(*world.FolderPath, folder.string());
    // Creation leaves the world open but does not count as opening it, so no time is recorded yet.
    EXPECT_FALSE(world.LastOpenedOn);
    for (const char* sub : {"Exports", "Images/Characters", "Images/Locations", "Images/Covers"}) {
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;
    }
    ASSERT_TRUE(fs::is_regular_file(database));
    EXPECT_EQ(manager_->DatabasePath(), fs::absolute(database).lexically_normal());
    // Closing first means that the queries below read a settled database file.
    manager_->Close();
    EXPECT_EQ(ScalarInt(database, "SELECT MAX(version) FROM schema_version;"), 13);
    EXPECT_EQ(ScalarInt(database,
                        "SELECT COUNT(*) FROM shared_back_matter_section WHERE name = 'About the Author' AND "
                        "content = '{\"ops\":[{\"insert\":\"\\n\"}]}' AND position = 1;"),
              1);
    // Together with the query before it, this shows that the expected section is the only one.
    EXPECT_EQ(ScalarInt(database, "SELECT COUNT(*) FROM shared_back_matter_section;"), 1);
    EXPECT_EQ(repository_->GetById(Committed(repository_), world.Id)->Name, "Tales/One.");
}

// Names are compared in their safe form: "Taken." becomes "Taken" and collides, and ". . ."
// becomes empty. "Plain folder" is refused although no world is registered there, because the
// folder exists.
TEST_F(WorldServiceTest, CreateRefusesBlankNamesAndTakenFolders) {
    Create("Taken");
    fs::create_directories(Library() / "Plain folder");
    const auto before = Children(Library());
    for (const char* name : {"", "   ", ". . .", "Taken", "Taken.", "Plain folder"}) {
        EXPECT_FALSE(Service().CreateWorld(std::string(name))) << name;
    }
    EXPECT_FALSE(Service().CreateWorld(std::nullopt));
    // A refused creation must not leave a partly made folder behind.
    EXPECT_EQ(Children(Library()), before);
    EXPECT_EQ(repository_->GetAll(Committed(repository_)).size(), 1u);
}

TEST_F(WorldServiceTest, CreatingAWorldClosesTheOpenOneCompletely) {
    const auto first = Create("First");
    const fs::path firstDb = Library() / "First" / "First.orrinvale";
    {
        // The inner block ends the connection's use before the next world is created, so the
        // handle is no longer held when the first world is closed.
        auto connection = manager_->OpenConnection();
        connection.Execute(
            "INSERT INTO shared_back_matter_section (name, content, position, created_on) "
            "VALUES ('x', 'y', 2, 'z');");
    }
    Create("Second");
    // The first world's log was truncated on close and no handle of it is pooled any more.
    const fs::path wal = firstDb.string() + "-wal";
    EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);
    EXPECT_EQ(storage::ConnectionPool::Shared().IdleCount(firstDb), 0u);
    // The count is the section made at creation plus the inserted row, so emptying the log did not
    // lose the write.
    EXPECT_EQ(ScalarInt(firstDb, "SELECT COUNT(*) FROM shared_back_matter_section;"), 2);
    (void)first;
}

TEST_F(WorldServiceTest, OpenSetsLastOpenedAndAMissingWorldLeavesTheOpenOneOpen) {
    const auto kept = Create("Kept");
    const auto lost = Create("Lost");
    // Creating Lost closed Kept, so Kept has to be opened again to be the current world.
    const auto opened = Service().OpenWorld(kept.Id);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->LastOpenedOn);
    // The repository keeps the time in UTC, so the returned value is converted before the texts
    // are compared.
    EXPECT_EQ(repository_->GetById(Committed(repository_), kept.Id)->LastOpenedOn->ToRoundTripString(),
              opened->LastOpenedOn->ToUniversalTime().ToRoundTripString());

    // Moving the folder by hand leaves the entry pointing at the old path, which is what makes the
    // world count as missing.
    fs::rename(Library() / "Lost", Library() / "Lost elsewhere");
    for (const auto& world : Service().GetWorlds()) {
        EXPECT_EQ(world.IsMissing, world.Id == lost.Id) << *world.Name;
    }
    EXPECT_FALSE(Service().OpenWorld(lost.Id));
    EXPECT_FALSE(Service().OpenWorld(9999));
    // Both failed openings, one for a missing folder and one for an unknown id, must be settled
    // before the current world is closed.
    EXPECT_EQ(manager_->ProjectFolder(), fs::absolute(Library() / "Kept").lexically_normal());
}

TEST_F(WorldServiceTest, OpeningAWorldRemovesWhatInterruptedMapUploadsLeftInIt) {
    const auto world = Create("Maps");
    Service().CloseWorld();
    const fs::path maps = Library() / "Maps" / "Images" / "LocationMaps";
    // The inner folder is created too, because an output stream does not create the folders on its
    // path.
    fs::create_directories(maps / "3_tiles_tmp" / "0");
    for (const char* name : {"3_upload.tmp", "3_upload.png", "3_incoming.webp", "3_tiles_tmp/0/0_0.jpg", "3.png"}) {
        std::ofstream(maps / name) << "x";
    }
    // The removal happens while a world is being opened, which is why the test closes it before
    // planting the leftovers.
    ASSERT_TRUE(Service().OpenWorld(world.Id));
    // The unfinished uploads go even with an image extension, and the tile folder goes with its
    // contents. The finished map 3.png stays.
    EXPECT_EQ(Children(maps), std::vector<std::string>{"3.png"});
}

TEST_F(WorldServiceTest, DiscoveryRegistersHandCopiedWorldsOnce) {
    const auto known = Create("Known");
    // The world is closed before its folder is copied, so the copies do not depend on a log still
    // in use.
    manager_->Close();
    // A world copied in by hand (its database named differently from its folder), one hidden, one without a
    // database, and a residue folder.
    library::CopyDirectory(Library() / "Known", Library() / "Copied In");
    fs::rename(Library() / "Copied In" / "Known.orrinvale", Library() / "Copied In" / "Saga.orrinvale");
    library::CopyDirectory(Library() / "Known", Library() / ".hidden world");
    library::CopyDirectory(Library() / "Known", Library() / (".deleted-" + library::NewIdentifier()));
    fs::create_directories(Library() / "Just a folder");

    const auto added = Service().ImportDiscoveredWorlds();
    // Of the four added folders just one qualifies. It takes its name from the database file,
    // Saga, and not from the folder, Copied In.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(*added[0].Name, "Saga");
    EXPECT_EQ(*added[0].FolderPath, (Library() / "Copied In").string());
    ASSERT_TRUE(added[0].LastOpenedOn);
    // A discovered world is given its creation time as its last opening, unlike a newly created
    // one, which has none.
    EXPECT_EQ(added[0].LastOpenedOn->TicksValue(), added[0].CreatedOn.TicksValue());
    // The second run finds the folder already registered and adds nothing.
    EXPECT_TRUE(Service().ImportDiscoveredWorlds().empty());
    EXPECT_EQ(repository_->GetAll(Committed(repository_)).size(), 2u);
    (void)known;
}

TEST_F(WorldServiceTest, DeleteClosesTheOpenWorldAndLeavesNoResidue) {
    const auto doomed = Create("Doomed");
    const auto other = Create("Other");
    // Creating Other closed Doomed, so it is opened again to have the deletion meet an open world.
    ASSERT_TRUE(Service().OpenWorld(doomed.Id));
    {
        auto connection = manager_->OpenConnection();  // a pooled handle on the world's database
    }
    const auto result = Service().DeleteWorld(doomed.Id);
    EXPECT_TRUE(result.Success);
    EXPECT_FALSE(result.Message);
    EXPECT_FALSE(manager_->IsOpen());
    EXPECT_EQ(Children(Library()), std::vector<std::string>{"Other"});
    EXPECT_FALSE(repository_->GetById(Committed(repository_), doomed.Id));

    fs::remove_all(Library() / "Other");
    // The folder is already gone, but the deletion still succeeds and removes the entry. Otherwise
    // a missing world could never be cleared from the list.
    EXPECT_TRUE(Service().DeleteWorld(other.Id).Success);
    EXPECT_TRUE(repository_->GetAll(Committed(repository_)).empty());

    // The entry no longer exists after the previous deletion, so this attempt is refused with a
    // message.
    const auto missing = Service().DeleteWorld(other.Id);
    EXPECT_FALSE(missing.Success);
    EXPECT_EQ(missing.Message, "World not found");
}

TEST_F(WorldServiceTest, RenameChangesOnlyTheEntry) {
    const auto world = Create("Before");
    struct Case {
        std::optional<std::string> name;
        std::int32_t id;
        bool success;
        std::optional<std::string> message;
    };
    // A blank or absent name is refused with a message, while an unknown id fails without one. The
    // valid rename comes first, so the final check also shows that the refusals did not overwrite
    // it.
    const Case cases[] = {{"After", world.Id, true, std::nullopt},
                          {"  ", world.Id, false, "Name cannot be null or empty"},
                          {std::nullopt, world.Id, false, "Name cannot be null or empty"},
                          {"Elsewhere", world.Id + 50, false, std::nullopt}};
    for (const auto& c : cases) {
        const auto result = Service().UpdateWorldName(c.id, c.name);
        EXPECT_EQ(result.Success, c.success) << c.name.value_or("(none)");
        EXPECT_EQ(result.Message, c.message);
    }
    EXPECT_EQ(repository_->GetById(Committed(repository_), world.Id)->Name, "After");
    EXPECT_TRUE(fs::exists(Library() / "Before" / "Before.orrinvale"));
}

// The cleanup goes by name and not by contents: World is kept although it holds no database and is
// not registered. One of the kept names has 31 digits, one too few for residue.
TEST_F(WorldServiceTest, CleanupRemovesOnlyResidueFolders) {
    const std::string deleted = ".deleted-" + library::NewIdentifier();
    const std::string importing = ".importing-" + library::NewIdentifier();
    for (const std::string& name :
         {deleted, importing, std::string(".deleted-notes"),
          std::string(".importing-") + "0123456789abcdef0123456789abcde", std::string("World")}) {
        // The nested file means a leftover folder has to be removed with all its contents.
        fs::create_directories(Library() / name / "Images");
        std::ofstream(Library() / name / "Images" / "a.png") << "x";
    }
    Service().CleanupDeletedWorlds();
    EXPECT_EQ(Children(Library()),
              (std::vector<std::string>{".deleted-notes", ".importing-0123456789abcdef0123456789abcde", "World"}));
}

// The second call shows that closing can be repeated, so callers need not ask first whether a
// world is open.
TEST_F(WorldServiceTest, CloseWithNoWorldOpenDoesNothingHarmful) {
    Service().CloseWorld();
    Service().CloseWorld();
    EXPECT_FALSE(manager_->IsOpen());
}

}  // namespace
}  // namespace orv::app
