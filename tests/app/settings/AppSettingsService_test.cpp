// The settings service on a real, migrated settings.db: first-read defaults, repairs, saves and window data.
#include "app/settings/AppSettingsService.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "storage/Connection.h"
#include "storage/schema/AppDatabase.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

namespace fs = std::filesystem;

// Lower-case 8-4-4-4-12 hexadecimal digits.
bool IsGuidText(const std::string& text) {
    // Fixing the length at 36 first keeps every later index in range; with the four dashes in
    // place, exactly 32 positions are left for digits.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        // The position decides which test applies: index 8 must hold '-', while index 0 must hold
        // 0-9 or a-f, so an upper-case 'A' there fails.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// GoogleTest builds a new fixture object for each test, so no test sees rows left by another. The
// environment, by contrast, belongs to the whole process and has to be set again each time.
class AppSettingsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default export folder is created below HOME, so HOME must point into the temporary
        // folder before the first read. LC_ALL and LC_MESSAGES are cleared because they take
        // precedence over LANG, which would leave the dialect to the machine running the test.
        setenv("HOME", (folder / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_GB.UTF-8", 1);
        storage::MigrateAppDatabase(database);
    }
    void TearDown() override { unsetenv("LANG"); }

    std::shared_ptr<storage::AppSettingsRepository> Repository() const {
        return std::make_shared<storage::AppSettingsRepository>(database);
    }
    // Each call builds a new repository and connection manager, so two calls share only the
    // database file. A value that a second Service() returns must therefore have been stored.
    AppSettingsService Service() const {
        return AppSettingsService(Repository(), std::make_shared<storage::WorldConnectionManager>());
    }
    // Reads the first column of the first row over its own connection, so it sees only committed
    // data. EXPECT_TRUE is used because the ASSERT macros need a function returning void.
    std::int64_t Scalar(const std::string& sql) const {
        auto connection = storage::Connection::Open(database);
        auto statement = connection.Prepare(sql);
        EXPECT_TRUE(statement.Step()) << sql;
        return statement.GetInt64(0);
    }
    void Execute(const std::string& sql) const { storage::Connection::Open(database).Execute(sql); }

    // The folder must be declared before the database path, which is initialised from it; members
    // are also destroyed in reverse order, so the folder goes last.
    orv::testing::TempFolder folder;
    fs::path database = folder / "settings.db";
};

TEST_F(AppSettingsServiceTest, FirstReadInsertsOneRowWithTheApplicationDefaults) {
    const wire::AppSettings settings = Service().GetAppSettings();

    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings"), 1);
    EXPECT_EQ(settings.Id, Scalar("SELECT id FROM app_settings"));
    ASSERT_TRUE(settings.InstallationId);
    EXPECT_TRUE(IsGuidText(*settings.InstallationId)) << *settings.InstallationId;
    EXPECT_EQ(settings.Theme, "system");
    const fs::path exportFolder = folder / "home" / "Documents" / "Orrinvale";
    EXPECT_EQ(settings.DefaultExportPath, exportFolder.string());
    // The read has to create the directory as well as name it in the settings.
    EXPECT_TRUE(fs::is_directory(exportFolder));
    EXPECT_EQ(settings.SnapshotCount, 10);
    EXPECT_EQ(settings.SnapshotTimeoutMinutes, 5);
    EXPECT_TRUE(settings.AutoUpdate);
    EXPECT_EQ(settings.UIScale, 1.0);
    EXPECT_TRUE(settings.AutoIndent);
    EXPECT_EQ(settings.FontFamily, "Georgia, 'Noto Serif', 'Liberation Serif', 'Times New Roman', serif");
    EXPECT_EQ(settings.LineHeight, 1.6);
    EXPECT_EQ(settings.Zoom, 1.0);
    EXPECT_TRUE(settings.RememberCursorPosition);
    EXPECT_TRUE(settings.ShowWordCount);
    EXPECT_TRUE(settings.SpellcheckEnabled);
    EXPECT_TRUE(settings.SpellcheckGrammar);
    // Follows from the en_GB locale set in SetUp; another LANG gives another dialect.
    EXPECT_EQ(settings.SpellcheckDialect, "british");
    EXPECT_EQ(settings.SpellcheckQuoteStyle, "auto");
    EXPECT_EQ(settings.SpellcheckDialogue, "relaxed");
    EXPECT_EQ(settings.WritingTimeGoalSeconds, 1800);
    EXPECT_EQ(settings.WordsPerDayGoal, 500);
    EXPECT_EQ(settings.NetWordsPerDayGoal, 300);
    EXPECT_FALSE(settings.AuthorFirstName);
    EXPECT_FALSE(settings.AuthorEmail);
    // The time stays unset on a row that was inserted but not yet saved.
    EXPECT_FALSE(settings.UpdatedOn);

    // What was returned is what was stored, and a second read writes nothing.
    EXPECT_EQ(Service().GetAppSettings(), settings);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings"), 1);
    EXPECT_EQ(Scalar("SELECT words_per_day_goal FROM app_settings"), 500);
}

TEST_F(AppSettingsServiceTest, TwoThreadsReadingFirstCreateOneRow) {
    constexpr int kReaders = 8;
    for (int round = 0; round < 5; ++round) {
        // The race exists only while the table is empty, so each round removes the row again.
        Execute("DELETE FROM app_settings;");
        // The count must equal the number of threads started: with fewer arrivals, every reader
        // would wait forever.
        std::barrier start(kReaders);
        std::vector<wire::AppSettings> seen(kReaders);
        std::vector<std::thread> readers;
        for (int i = 0; i < kReaders; ++i) {
            // The index is captured by value because the loop goes on changing it. Each thread
            // writes only its own element of the presized vector, so no lock is needed, and the
            // joins below come before any element is read.
            readers.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = Service().GetAppSettings();
            });
        }
        for (auto& reader : readers) reader.join();
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings"), 1) << "round " << round;
        for (const auto& settings : seen) {
            EXPECT_EQ(settings.Id, seen[0].Id);
            // A reader that made its own GUID but lost the race to insert must still return the
            // stored one, or it would differ here.
            EXPECT_EQ(settings.InstallationId, seen[0].InstallationId);
        }
    }
}

TEST_F(AppSettingsServiceTest, TheLowestRowIsTheRow) {
    const wire::AppSettings first = Service().GetAppSettings();
    Execute(
        "INSERT INTO app_settings (installation_id, theme, spellcheck_dialect) VALUES ('stray', 'dark', 'canadian');");
    const wire::AppSettings again = Service().GetAppSettings();
    EXPECT_EQ(again.Id, first.Id);
    EXPECT_EQ(again.Theme, "system");
}

// The column name is pasted into a SELECT and also picks the field to compare: anything other than
// "installation_id" is checked against the dialect, so a case for a third column needs a change in
// the test body.
struct RepairCase {
    const char* name;
    const char* damage;
    const char* lang;
    const char* column;
    const char* expected;  // null: a fresh GUID
};

TEST_F(AppSettingsServiceTest, MissingInstallationIdOrDialectIsFilledInAndStored) {
    const RepairCase cases[] = {
        {"null installation id", "UPDATE app_settings SET installation_id = NULL", "en_US.UTF-8", "installation_id",
         nullptr},
        {"empty installation id", "UPDATE app_settings SET installation_id = ''", "en_US.UTF-8", "installation_id",
         nullptr},
        {"null dialect, Australian user", "UPDATE app_settings SET spellcheck_dialect = NULL", "en_AU.UTF-8",
         "spellcheck_dialect", "australian"},
        {"empty dialect, Canadian user", "UPDATE app_settings SET spellcheck_dialect = ''", "en_CA",
         "spellcheck_dialect", "canadian"},
        {"null dialect, French user", "UPDATE app_settings SET spellcheck_dialect = NULL", "fr_FR.UTF-8",
         "spellcheck_dialect", "american"},
        {"null dialect, C locale", "UPDATE app_settings SET spellcheck_dialect = NULL", "C", "spellcheck_dialect",
         "american"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new row is created under the LANG of the previous case, for example en_AU when the
        // Canadian case starts. That does no harm, as only the id and installation id of this
        // first read are used later.
        Execute("DELETE FROM app_settings;");
        const wire::AppSettings before = Service().GetAppSettings();
        Execute(c.damage);
        // Must come before the next read, since that read picks the dialect from the locale.
        setenv("LANG", c.lang, 1);
        const wire::AppSettings after = Service().GetAppSettings();

        auto connection = storage::Connection::Open(database);
        auto select = connection.Prepare(std::string("SELECT ") + c.column + " FROM app_settings");
        ASSERT_TRUE(select.Step());
        // Read over a separate connection, which shows that the repair was written and not just
        // filled into the answer.
        const std::string stored = select.GetString(0);
        const std::optional<std::string>& answered =
            std::string(c.column) == "installation_id" ? after.InstallationId : after.SpellcheckDialect;
        EXPECT_EQ(answered, stored);
        if (c.expected) {
            EXPECT_EQ(stored, c.expected);
        } else {
            EXPECT_TRUE(IsGuidText(stored)) << stored;
            EXPECT_NE(stored, before.InstallationId);
        }
        // The repair updates the row in place; deleting and inserting it again could change the
        // id.
        EXPECT_EQ(after.Id, before.Id);
    }
}

TEST_F(AppSettingsServiceTest, SaveRoundTripsStampsTheTimeAndKeepsTheInstallationId) {
    const AppSettingsService service = Service();
    wire::AppSettings settings = service.GetAppSettings();
    const std::string installationId = *settings.InstallationId;

    // The installation id is not the caller's to change: the save succeeds, yet the stored id
    // stays the old one.
    settings.InstallationId = "changed-by-the-page";
    settings.Theme = "dark";
    settings.SnapshotCount = 3;
    settings.UIScale = 1.25;
    settings.AutoIndent = false;
    settings.AuthorFirstName = "Ada";
    settings.AuthorEmail = "ada@example.org";
    settings.SpellcheckQuoteStyle = std::nullopt;  // NOT NULL column: stored as its default
    // An old time makes the check below meaningful: had the save kept the caller's value, 2001
    // would fall before the time taken here.
    settings.UpdatedOn = json::DateTime::FromParts(2001, 1, 1);
    const json::DateTime before = json::DateTime::UtcNow();

    const wire::FunctionResult result = service.SaveAppSettings(settings);
    EXPECT_TRUE(result.Success);
    EXPECT_FALSE(result.Message);

    const wire::AppSettings stored = service.GetAppSettings();
    EXPECT_EQ(stored.InstallationId, installationId);
    EXPECT_EQ(stored.Theme, "dark");
    EXPECT_EQ(stored.SnapshotCount, 3);
    EXPECT_EQ(stored.UIScale, 1.25);
    EXPECT_FALSE(stored.AutoIndent);
    EXPECT_EQ(stored.AuthorFirstName, "Ada");
    EXPECT_EQ(stored.AuthorEmail, "ada@example.org");
    EXPECT_EQ(stored.SpellcheckQuoteStyle, "auto");
    ASSERT_TRUE(stored.UpdatedOn);
    // The second of slack allows for a stamp stored with less precision: 12:00:00.7 cut to
    // 12:00:00 still passes against 11:59:59.7.
    EXPECT_GE(stored.UpdatedOn->ToUniversalTime(), before.AddSeconds(-1));
}

TEST_F(AppSettingsServiceTest, SavingARowThatDoesNotExistFailsWithoutAMessage) {
    wire::AppSettings settings = Service().GetAppSettings();
    // The table holds one row, so an id 100 higher matches nothing. The save reports this through
    // Success alone and inserts no row in its place as a success.
    settings.Id += 100;
    const wire::FunctionResult result = Service().SaveAppSettings(settings);
    EXPECT_FALSE(result.Success);
    EXPECT_FALSE(result.Message);
}

TEST_F(AppSettingsServiceTest, WindowDataCreatesTheRowAndReadsTheSavedValues) {
    // No other read comes first, so this call itself has to create the missing row.
    EXPECT_EQ(Service().GetWindowData(), storage::WindowData{});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings"), 1);

    Execute("UPDATE app_settings SET window_width = 1400, window_height = 900, window_state = 2;");
    EXPECT_EQ(Service().GetWindowData(), (storage::WindowData{1400, 900, 2}));
    // State 2 above is returned as stored, but 7 is not accepted and reads as 0.
    Execute("UPDATE app_settings SET window_state = 7;");
    EXPECT_EQ(Service().GetWindowData().State, 0);
}

TEST_F(AppSettingsServiceTest, SnapshotRulesMatchTheWholeReadAndCreateTheRowWhenMissing) {
    const AppSettingsService service = Service();
    EXPECT_EQ(service.GetSnapshotRules(), (storage::SnapshotRules{10, 5}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings"), 1);

    wire::AppSettings settings = service.GetAppSettings();
    // Zero is a real setting and must come back as 0, not be taken for a missing value and
    // replaced by the default of 10.
    settings.SnapshotCount = 0;
    settings.SnapshotTimeoutMinutes = 45;
    ASSERT_TRUE(service.SaveAppSettings(settings).Success);
    const wire::AppSettings stored = service.GetAppSettings();
    EXPECT_EQ(service.GetSnapshotRules(), (storage::SnapshotRules{stored.SnapshotCount, stored.SnapshotTimeoutMinutes}));
    EXPECT_EQ(service.GetSnapshotRules(), (storage::SnapshotRules{0, 45}));
}

TEST_F(AppSettingsServiceTest, SeededGuideIsRecordedOnTheRow) {
    const AppSettingsService service = Service();
    service.SetSeededGuide("The Guidebook");
    // A new repository reads the value back, so it comes from the database and not from the
    // service.
    EXPECT_EQ(Repository()->GetSeededGuide(Committed(Repository())), "The Guidebook");
    service.SetSeededGuide(std::nullopt);
    // Clearing must read back as no value; an empty string would not equal nullopt.
    EXPECT_EQ(Repository()->GetSeededGuide(Committed(Repository())), std::nullopt);
}

}  // namespace
}  // namespace orv::app
