// The inline image sweeper on a real world: aged files, references in every scanned text, unsure cases kept.
#include "app/images/InlineImageSweeper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ImagesTestWorld.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One call to the log. The level is kept exactly as passed, padding included, so the tests compare
// it with "INFO " and its trailing space.
struct LogEntry {
    std::string level, source, message;
    // Tells the plain Write overload from the two that carry an exception; the exception itself is
    // not kept.
    bool hasException = false;
};

// Collects entries in memory so that a test can check what a sweep reported. SweepInBackground may
// write from another thread while the test reads, so the list is touched only under the mutex.
class RecordingLog final : public ILoggingService {
public:
    void Write(std::string_view level, std::string_view source, std::string_view message) noexcept override {
        Add(level, source, message, false);
    }
    void Write(std::string_view level, std::string_view source, std::string_view message,
               const std::exception&) noexcept override {
        Add(level, source, message, true);
    }
    void Write(std::string_view level, std::string_view source, std::string_view message,
               std::exception_ptr) noexcept override {
        Add(level, source, message, true);
    }
    // Returns a copy made under the lock, so a caller can index and iterate it while a background
    // sweep goes on writing.
    std::vector<LogEntry> Entries() {
        std::lock_guard guard(mutex_);
        return entries_;
    }

private:
    // All three Write overloads end here. The views are copied into strings because they need not
    // outlive the call.
    void Add(std::string_view level, std::string_view source, std::string_view message, bool hasException) {
        std::lock_guard guard(mutex_);
        entries_.push_back({std::string(level), std::string(source), std::string(message), hasException});
    }
    std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// Builds an inline image id: the number as 32 lower-case hex digits padded with zeros, then the
// extension. Id(10) gives 31 zeros, "a" and ".png". The buffer has 33 places, for the digits and
// the closing null.
std::string Id(int n, std::string_view extension = ".png") {
    char digits[33];
    std::snprintf(digits, sizeof digits, "%032x", n);
    return std::string(digits) + std::string(extension);
}

// Builds a delta document with the image between two text inserts. The \n stays as a backslash and
// an n, because the literal is raw, and so is a JSON escape rather than a line break.
std::string DeltaWithImage(const std::string& id) {
    return R"({"ops":[{"insert":"Before\n"},{"insert":{"image":")" + id + R"("}},{"insert":"\n"}]})";
}

// Rows that every scanned column can be written into: one of each.
constexpr std::string_view kParentRows = R"(
INSERT INTO book (id, title, created_on) VALUES (1, 'Book', '2024-01-01T00:00:00Z');
INSERT INTO draft (id, name, book_id, created_on) VALUES (1, 'Draft', 1, '2024-01-01T00:00:00Z');
INSERT INTO chapter (id, title, draft_id, position, created_on) VALUES (1, 'One', 1, 1, '2024-01-01T00:00:00Z');
INSERT INTO scene (id, name, chapter_id, position, created_on) VALUES (1, 'Scene', 1, 1, '2024-01-01T00:00:00Z');
INSERT INTO scene_snapshot (id, scene_id, content, created_on) VALUES (1, 1, '', '2024-01-01T00:00:00Z');
INSERT INTO world_item (id, type_id, name) VALUES (1, 4, 'Note'), (2, 1, 'Ada'), (3, 5, 'Word');
INSERT INTO note (id, position, created_on) VALUES (1, 1, '2024-01-01T00:00:00Z');
INSERT INTO character (id, created_on) VALUES (2, '2024-01-01T00:00:00Z');
INSERT INTO glossary_entry (id, created_on) VALUES (3, '2024-01-01T00:00:00Z');
INSERT INTO field (id, owner_item_id, label, type_id, position) VALUES (1, 2, 'Story', 2, 1);
INSERT INTO back_matter_section (id, draft_id, name, position, created_on) VALUES (1, 1, 'Notes', 1, '2024-01-01');
INSERT INTO shared_back_matter_section (id, name, position, created_on) VALUES (1, 'About', 1, '2024-01-01');
)";

// Joins a world, a recording log and a sweeper over both. The constructor opens no world, so a
// test can also check the sweeper without one; every other test that touches files or texts calls
// OpenWorld first.
class InlineImageSweeperTest : public ::testing::Test {
protected:
    InlineImageSweeperTest() : log(std::make_shared<RecordingLog>()), sweeper(world.worlds, log) {}

    // Has to run before AddImage, SetText and Remaining: it sets the folder they use and inserts
    // the rows that SetText updates.
    void OpenWorld() {
        project = world.Open();
        inlineFolder = project / "Images" / "Inline";
        fs::create_directories(inlineFolder);
        auto connection = world.worlds->OpenConnection();
        connection.Execute(kParentRows);
    }

    // Writes a file and dates it back by the given age. The time is set after the content, since
    // writing would reset it to now. A negative age gives a file dated in the future.
    fs::path AddImage(const std::string& id, std::chrono::minutes age) {
        const fs::path file = inlineFolder / id;
        testing::WriteText(file, "image bytes");
        fs::last_write_time(file, fs::file_time_type::clock::now() - age);
        return file;
    }

    // Puts the text into the row with the lowest id, as the ids differ between tables: the only
    // glossary_entry row has id 3, the only scene row id 1. Table and column names are joined into
    // the statement because SQL parameters can stand only for values; the text itself is bound.
    void SetText(std::string_view table, std::string_view column, const std::string& text) {
        auto connection = world.worlds->OpenConnection();
        const std::string name(table);
        const int changed = connection
                                .Prepare("UPDATE \"" + name + "\" SET \"" + std::string(column) +
                                         "\" = @text WHERE id = (SELECT min(id) FROM \"" + name + "\");")
                                .Bind("@text", text)
                                .ExecuteNonQuery();
        // Without a matching row the update would change nothing and the test would check a text
        // that was never stored. A failure here leaves only this helper; the calling test is
        // marked failed but runs on.
        ASSERT_EQ(changed, 1) << name;
    }

    // Names of everything in the inline folder, subfolders included. Directory order is
    // unspecified, so they are sorted to let ElementsAre compare them in order.
    std::vector<std::string> Remaining() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(inlineFolder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in this order and destroyed in reverse: the sweeper takes the world's
    // connection manager and the log, so both must be declared before it.
    testing::ImagesTestWorld world;
    std::shared_ptr<RecordingLog> log;
    InlineImageSweeper sweeper;
    fs::path project;
    fs::path inlineFolder;
};

// Brackets the ten-minute limit with 9 and 11 minutes. The file dated 5 minutes ahead has a
// negative age and counts as young, so only the second file is a candidate.
TEST_F(InlineImageSweeperTest, OnlyFilesOlderThanTenMinutesAreRemoved) {
    OpenWorld();
    AddImage(Id(1), 9min);
    AddImage(Id(2), 11min);
    AddImage(Id(3), -5min);
    const SweepResult result = sweeper.Sweep();
    EXPECT_EQ(result.Candidates, 1);
    EXPECT_EQ(result.Removed, 1);
    EXPECT_THAT(Remaining(), ElementsAre(Id(1), Id(3)));
}

TEST_F(InlineImageSweeperTest, TheInjectedClockDecidesTheAge) {
    OpenWorld();
    AddImage(Id(1), 0min);
    // The file is new by the real clock, but this clock runs 20 minutes ahead, which puts it past
    // the ten-minute limit.
    InlineImageSweeper later(world.worlds, log, [] { return std::chrono::system_clock::now() + 20min; });
    EXPECT_EQ(later.Sweep().Removed, 1);
    EXPECT_THAT(Remaining(), IsEmpty());
}

// Gives each scanned column its own aged image, so a column that the sweep skipped would lose its
// file and break the counts.
TEST_F(InlineImageSweeperTest, AReferenceInAnyScannedTextKeepsTheFile) {
    OpenWorld();
    const auto& columns = InlineImageSweeper::ScannedColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Numbers from 100 up stay clear of the unreferenced Id(1). Even indexes get .webp and odd
        // ones .jpg, which covers those extensions as well.
        const std::string id = Id(100 + static_cast<int>(i), i % 2 ? ".jpg" : ".webp");
        AddImage(id, 30min);
        SetText(columns[i].Table, columns[i].Column, DeltaWithImage(id));
    }
    AddImage(Id(1), 30min);
    const SweepResult result = sweeper.Sweep();
    // One candidate for each column plus the unreferenced Id(1): with the 14 columns listed in the
    // next test, 15 candidates and one removal.
    EXPECT_EQ(result.Candidates, static_cast<int>(columns.size()) + 1);
    EXPECT_EQ(result.Removed, 1);
    EXPECT_EQ(Remaining().size(), columns.size());
    EXPECT_FALSE(fs::exists(inlineFolder / Id(1)));

    // Once no text shows them any more, they all go.
    for (const auto& column : columns) SetText(column.Table, column.Column, R"({"ops":[{"insert":"\n"}]})");
    EXPECT_EQ(sweeper.Sweep().Removed, static_cast<int>(columns.size()));
    EXPECT_THAT(Remaining(), IsEmpty());
}

// Spells the list out because the test above loops over ScannedColumns itself: a column dropped
// from that list would go unnoticed there, and images shown only in it would be deleted. A change
// to the scanned columns has to be made here too.
TEST_F(InlineImageSweeperTest, ScansTheManuscriptFormFieldAndGlossaryTexts) {
    std::vector<std::string> names;
    for (const auto& column : InlineImageSweeper::ScannedColumns()) names.push_back(column.Text());
    EXPECT_THAT(names,
                ElementsAre("draft.copyright", "draft.dedication", "draft.foreword", "draft.introduction",
                            "chapter.content", "scene.content", "scene_snapshot.content", "note.content",
                            "back_matter_section.content", "shared_back_matter_section.content", "field.value",
                            "glossary_entry.definition", "glossary_entry.etymology", "glossary_entry.usage_example"));
}

// Each case pairs a text with the ids that must be found in it. The bare case shows that an id
// counts even without an "image" key around it. The last four must give nothing: "ABC" after 29
// zeros has the right length but the wrong case, and Id(1).substr(1) leaves 31 digits.
TEST_F(InlineImageSweeperTest, FindsReferencesInEveryJsonSpelling) {
    const std::string a = Id(0xa), b = Id(0xb, ".jpeg");
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"compact", R"({"image":")" + a + R"("})", {a}},
        {"spaces around the colon", R"({"image" : ")" + a + R"("})", {a}},
        {"line break after the colon", "{\"image\":\n  \"" + a + "\"}", {a}},
        {"escaped inside a JSON string", R"("{\"ops\":[{\"insert\":{\"image\":\")" + a + R"(\"}}]}")", {a}},
        {"two images", DeltaWithImage(a) + DeltaWithImage(b), {a, b}},
        {"bare at the ends", a + " " + b, {a, b}},
        {"upper-case digits", R"({"image":")" + Id(0xabc).substr(0, 29) + "ABC.png\"}", {}},
        {"gif", R"({"image":")" + Id(1, ".gif") + "\"}", {}},
        {"too few digits", R"({"image":")" + Id(1).substr(1) + "\"}", {}},
        {"no image", R"({"ops":[{"insert":"plain\n"}]})", {}},
    };
    for (const auto& c : cases) {
        // A new set for each case, so ids found in one text cannot satisfy the next.
        std::set<std::string, std::less<>> ids;
        InlineImageSweeper::FindReferencedIds(c.text, ids);
        EXPECT_THAT(std::vector<std::string>(ids.begin(), ids.end()), ::testing::UnorderedElementsAreArray(c.expected))
            << c.name;
    }
}

TEST_F(InlineImageSweeperTest, SpacedAndEscapedReferencesInStoredTextsKeepTheirFiles) {
    OpenWorld();
    AddImage(Id(1), 30min);
    AddImage(Id(2), 30min);
    SetText("scene", "content", R"({"ops":[{"insert":{"image" : ")" + Id(1) + R"("}}]})");
    // The stored text keeps its backslashes and has no outer quotes, so it is not valid JSON by
    // itself; the reference must still be found.
    SetText("field", "value", R"({\"ops\":[{\"insert\":{\"image\":\")" + Id(2) + R"(\"}}]})");
    EXPECT_EQ(sweeper.Sweep().Removed, 0);
    EXPECT_THAT(Remaining(), ElementsAre(Id(1), Id(2)));
}

// Everything here is 60 minutes old, so only the name or the kind of entry can rule it out:
// upper-case digits, a .gif, an upper-case extension, 31 digits, a plain text file, and a folder
// with a valid id as its name.
TEST_F(InlineImageSweeperTest, NamesThatAreNoInlineIdsAreNeverCandidates) {
    OpenWorld();
    const std::vector<std::string> others = {"0123456789ABCDEF0123456789abcdef.png", Id(1, ".gif"), Id(2, ".PNG"),
                                             Id(3).substr(1), "notes.txt"};
    for (const auto& name : others) AddImage(name, 60min);
    fs::create_directories(inlineFolder / Id(4));
    // Set after the folder is created, so its age cannot be what excludes it.
    fs::last_write_time(inlineFolder / Id(4), fs::file_time_type::clock::now() - 60min);
    EXPECT_THAT(InlineImageSweeper::ListCandidates(inlineFolder, std::chrono::system_clock::now()), IsEmpty());
    EXPECT_EQ(sweeper.Sweep().Candidates, 0);
    // The five files and the folder are all still there.
    EXPECT_EQ(Remaining().size(), others.size() + 1);
}

// A snapshot alone keeps an image alive. Once its row is deleted, the next sweep finds no
// reference and removes the file.
TEST_F(InlineImageSweeperTest, AnImageShownOnlyBySnapshotGoesWhenTheSnapshotIsPruned) {
    OpenWorld();
    AddImage(Id(1), 30min);
    SetText("scene_snapshot", "content", DeltaWithImage(Id(1)));
    EXPECT_EQ(sweeper.Sweep().Removed, 0);
    world.worlds->OpenConnection().Execute("DELETE FROM scene_snapshot;");
    EXPECT_EQ(sweeper.Sweep().Removed, 1);
}

// Moves the database file away so that an attempt to open it shows up as a logged error. The first
// two sweeps have no candidates and must leave the log empty; the third has one and must fail
// without deleting anything.
TEST_F(InlineImageSweeperTest, NoCandidatesMeansTheDatabaseIsNotOpened) {
    OpenWorld();
    const fs::path database = *world.worlds->DatabasePath();
    const fs::path aside = project / "aside.db";
    fs::rename(database, aside);
    fs::remove_all(inlineFolder);
    EXPECT_EQ(sweeper.Sweep().Candidates, 0) << "no folder";
    fs::create_directories(inlineFolder);
    AddImage(Id(1), 1min);
    EXPECT_EQ(sweeper.Sweep().Candidates, 0) << "only young files";
    EXPECT_THAT(log->Entries(), IsEmpty());

    // With a candidate the database is needed; it is gone, so the sweep keeps everything and makes no new file.
    AddImage(Id(2), 30min);
    const SweepResult result = sweeper.Sweep();
    // The candidate is still counted although the sweep fails afterwards, because the listing
    // comes before the database is read.
    EXPECT_EQ(result.Candidates, 1);
    EXPECT_EQ(result.Removed, 0);
    EXPECT_FALSE(fs::exists(database));
    EXPECT_THAT(Remaining(), ElementsAre(Id(1), Id(2)));
    const auto entries = log->Entries();
    // Stops the test here if the entry is missing, as the lines below index into the list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, "ERROR");
    EXPECT_EQ(entries[0].source, "InlineImageSweeper");
    EXPECT_EQ(entries[0].message, "Inline image sweep failed");
    EXPECT_TRUE(entries[0].hasException);
    // Puts the file back before the world's destructor closes the world.
    fs::rename(aside, database);
}

TEST_F(InlineImageSweeperTest, ASweepReadsThroughAUnitOfTheWorldsPoolAndGivesItBack) {
    OpenWorld();
    AddImage(Id(1), 30min);
    const fs::path database = *world.worlds->DatabasePath();
    // Setting up the world used connections that may still be idle in the pool. Clearing them
    // means that a unit found there after the sweep can only come from the sweep.
    world.pool.Clear(database);
    ASSERT_EQ(world.pool.IdleCount(database), 0u);
    EXPECT_EQ(sweeper.Sweep().Removed, 1);
    EXPECT_EQ(world.pool.LentCount(database), 0u);
    EXPECT_EQ(world.pool.IdleCount(database), 1u) << "the sweep's connection came from the pool and went back";
}

// Nothing refers to the image, yet it stays: with one table unreadable, the sweep cannot know that
// no reference exists, so it deletes nothing.
TEST_F(InlineImageSweeperTest, AScannedTableThatCannotBeReadKeepsEveryFile) {
    OpenWorld();
    AddImage(Id(1), 30min);
    world.worlds->OpenConnection().Execute("DROP TABLE glossary_entry;");
    EXPECT_EQ(sweeper.Sweep().Removed, 0);
    EXPECT_THAT(Remaining(), ElementsAre(Id(1)));
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].message, "Inline image sweep failed");
}

// Three removals are summed up in a single entry, not one for each file.
TEST_F(InlineImageSweeperTest, RemovingSeveralFilesWritesOneInfoEntry) {
    OpenWorld();
    for (int i = 1; i <= 3; ++i) AddImage(Id(i), 30min);
    EXPECT_EQ(sweeper.Sweep().Removed, 3);
    const auto entries = log->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, "INFO ");
    EXPECT_EQ(entries[0].source, "InlineImageSweeper");
    EXPECT_EQ(entries[0].message, "Removed 3 unreferenced inline image(s)");
    EXPECT_FALSE(entries[0].hasException);
}

// No world is opened here, so OpenWorld's folder and rows do not exist. Sweeping, waiting before
// any start and starting in the background must all return quietly; the empty log shows that this
// is not treated as an error.
TEST_F(InlineImageSweeperTest, WithoutAnOpenWorldNothingHappens) {
    const SweepResult result = sweeper.Sweep();
    EXPECT_EQ(result.Candidates, 0);
    EXPECT_EQ(result.Removed, 0);
    sweeper.WaitForBackgroundSweep();
    sweeper.SweepInBackground();
    sweeper.WaitForBackgroundSweep();
    EXPECT_THAT(log->Entries(), IsEmpty());
}

// Follows a world from opening to closing: the background sweep removes only the unreferenced
// Id(1), then the text showing Id(2) is emptied and a direct sweep removes that file as well.
TEST_F(InlineImageSweeperTest, BackgroundSweepOnOpenThenFinalSweepOnClose) {
    OpenWorld();
    AddImage(Id(1), 30min);
    AddImage(Id(2), 30min);
    SetText("scene", "content", DeltaWithImage(Id(2)));
    sweeper.SweepInBackground();
    // The background sweep has to finish before the folder is read, or the check would race with
    // the deletions.
    sweeper.WaitForBackgroundSweep();
    EXPECT_THAT(Remaining(), ElementsAre(Id(2)));

    // The final sweep of a close runs on the calling thread and sees what changed since.
    SetText("scene", "content", "");
    EXPECT_EQ(sweeper.Sweep().Removed, 1);
    EXPECT_THAT(Remaining(), IsEmpty());
    sweeper.WaitForBackgroundSweep();  // nothing remembered any more: returns at once
}

// Starts two sweeps over the same 20 files, so either may find a file already removed by the
// other.
TEST_F(InlineImageSweeperTest, ARepeatedStartForgetsTheEarlierSweepWithoutLosingIt) {
    OpenWorld();
    for (int i = 1; i <= 20; ++i) AddImage(Id(i), 30min);
    sweeper.SweepInBackground();
    sweeper.SweepInBackground();
    sweeper.WaitForBackgroundSweep();
    // Both may have run; every file is gone either way and the earlier one's thread is joined on destruction.
    InlineImageSweeper other(world.worlds, log);
    other.SweepInBackground();
    other.WaitForBackgroundSweep();
    EXPECT_THAT(Remaining(), IsEmpty());
    // How the removals are split between the sweeps depends on timing, so the number of entries is
    // not checked, only that none of them is an error.
    for (const auto& entry : log->Entries()) EXPECT_EQ(entry.level, "INFO ") << entry.message;
}

}  // namespace
}  // namespace orv::app
