// The sample world: placed once from the archive built into the executable, through the safe extractor.
#include <gtest/gtest.h>

#include <filesystem>

#include "HostileZip.h"
#include "LibraryFixture.h"
#include "export/zip/ZipReader.h"
#include "resources/GuidebookWorld.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing_support::LibraryFixture;

// Places a sample world in the library from a zip archive, registers it and remembers its name in
// the settings database. That remembered name, not the folder, keeps the world from returning
// after the user deletes it. The tests first check the built-in archive, then seed from it or from
// small hand-made archives, and look at the library folder, the repository, the settings and the
// log. A failed seeding must leave the name unset.
constexpr const char* kGuide = "Learn Orrinvale 1.2";

class GuidebookSeedTest : public LibraryFixture {
protected:
    // Reads the settings database by its path instead of asking the service, so the tests see what
    // was really stored.
    std::optional<std::string> SeededGuide() const {
        const storage::AppSettingsRepository settings(config_->SettingsDatabasePath);
        return settings.GetSeededGuide(Committed(settings));
    }
    // Log entries are plain strings that begin with their level, so a prefix test picks out the
    // errors.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& entry : log_->Entries()) {
            if (entry.starts_with("ERROR")) errors.push_back(entry);
        }
        return errors;
    }
    // The span only borrows the string's bytes, so they must stay alive until seeding returns.
    void Seed(const std::string& bytes) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        Service().SeedGuidebookWorld(std::span<const std::uint8_t>(data, bytes.size()));
    }
};

TEST_F(GuidebookSeedTest, TheBuiltInArchiveHasTheBackupLayout) {
    const auto bytes = resources::GuidebookWorldArchive();
    ASSERT_FALSE(bytes.empty());
    const auto reader = exporting::zip::ZipReader::OpenMemory(bytes);
    ASSERT_TRUE(reader.Find(std::string(kGuide) + ".orrinvale"));
    // The trailing slash marks a folder entry; it lets the empty Exports folder exist after
    // extraction.
    EXPECT_TRUE(reader.Find("Exports/"));
    for (const auto& entry : reader.Entries()) {
        // These are the endings of SQLite's side files for a database in write-ahead mode; the
        // archive must hold the database without them.
        EXPECT_FALSE(entry.name.ends_with("-wal") || entry.name.ends_with("-shm")) << entry.name;
    }
}

TEST_F(GuidebookSeedTest, PlacedOnceAndNotBroughtBackAfterDeletion) {
    Service().SeedGuidebookWorld();
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    const fs::path folder = Library() / kGuide;
    ASSERT_TRUE(fs::exists(folder / (std::string(kGuide) + ".orrinvale")));
    EXPECT_TRUE(fs::is_directory(folder / "Exports"));
    EXPECT_EQ(SeededGuide(), kGuide);
    const auto worlds = repository_->GetAll(Committed(repository_));
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds[0].Name, kGuide);
    EXPECT_EQ(worlds[0].FolderPath, folder.string());
    // It opens at the current schema with its shared back matter.
    ASSERT_TRUE(Service().OpenWorld(worlds[0].Id));
    {
        // The block closes the statement and the connection before the world is deleted further
        // down.
        auto connection = manager_->OpenConnection();
        auto count = connection.Prepare("SELECT COUNT(*) FROM shared_back_matter_section;");
        ASSERT_TRUE(count.Step());
        EXPECT_GE(count.GetInt32(0), 1);
    }
    for (const auto& name : Children(Library())) EXPECT_FALSE(name.starts_with(".")) << name;

    ASSERT_TRUE(Service().DeleteWorld(worlds[0].Id).Success);
    // The folder is gone by now, so it is the remembered name that stops this second seeding.
    Service().SeedGuidebookWorld();
    EXPECT_TRUE(Children(Library()).empty());
    EXPECT_TRUE(repository_->GetAll(Committed(repository_)).empty());
}

TEST_F(GuidebookSeedTest, AnExistingFolderIsKeptButTheNameIsRemembered) {
    fs::create_directories(Library() / kGuide / "Mine");
    Service().SeedGuidebookWorld();
    EXPECT_TRUE(log_->Has("INFO |Skipped seeding the guidebook world; its folder already exists."));
    // The user's own content is untouched and nothing is added beside it.
    EXPECT_EQ(Children(Library() / kGuide), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(repository_->GetAll(Committed(repository_)).empty());
    // The name is stored even though nothing was placed, so this guide counts as seeded from now
    // on.
    EXPECT_EQ(SeededGuide(), kGuide);
}

TEST_F(GuidebookSeedTest, BrokenResourcesAreLoggedAndNothingIsPlaced) {
    using testing_support::MakeRawZip;
    struct Case {
        const char* what;
        std::optional<std::string> archive;
        std::string error;
    };
    // The escaping row has a proper world file at its top level, so it gets past the layout check
    // and fails on the entry that climbs out of the folder.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "ERROR|Guidebook world resource not found in the assembly."},
        {"nested database", MakeRawZip({{"Deep/Learn.orrinvale", "db"}}),
         "ERROR|Guidebook world resource has no world file at its top level."},
        {"escaping entry", MakeRawZip({{"Guide Book.orrinvale", "db"}, {"../../escaped.txt", "x"}}),
         "ERROR|Failed to seed the guidebook world"},
        {"not an archive", std::string("not a zip at all"), "ERROR|Failed to seed the guidebook world"},
    };
    for (const auto& c : cases) {
        if (c.archive) {
            Seed(*c.archive);
        } else {
            Service().SeedGuidebookWorld(std::nullopt);
        }
        EXPECT_TRUE(log_->Has(c.error)) << c.what;
        // Cleanup runs before the library is inspected, so the check concerns what remains after
        // it, not right after the failure.
        Service().CleanupDeletedWorlds();
        EXPECT_TRUE(Children(Library()).empty()) << c.what;
        // With no name remembered, a later seeding can still succeed.
        EXPECT_FALSE(SeededGuide()) << c.what;
    }
    EXPECT_FALSE(fs::exists(folder_.Path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(folder_.Path() / "home" / "escaped.txt"));
}

TEST_F(GuidebookSeedTest, TheTopLevelDatabaseIsFoundWhateverItsCase) {
    const auto bytes = resources::GuidebookWorldArchive();
    const auto reader = exporting::zip::ZipReader::OpenMemory(bytes);
    const auto* entry = reader.Find(std::string(kGuide) + ".orrinvale");
    ASSERT_TRUE(entry);
    // A real database is borrowed from the built-in archive, since this seeding has to go through
    // to the end.
    const auto db = reader.Read(*entry);
    // The world's name comes from the file name without its extension, here "Other Guide". The
    // folder entry in front shows that the database need not come first.
    Seed(testing_support::MakeRawZip({{"Images/", ""}, {"Other Guide.ORRINVALE", std::string(db.begin(), db.end())}}));
    EXPECT_EQ(SeededGuide(), "Other Guide");
    EXPECT_TRUE(fs::exists(Library() / "Other Guide" / "Other Guide.ORRINVALE"));
}

}  // namespace
}  // namespace orv::app
