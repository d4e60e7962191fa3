// The application's start-up, callbacks and close handshake, run on the headless platform against real files.
#include "app/startup/Program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "RunningApp.h"
#include "app/commands/CommandGroups.h"
#include "app/startup/AppCallbacks.h"
#include "storage/Connection.h"
#include "storage/WorldConnectionManager.h"
#include "storage/schema/AppDatabase.h"
#include "storage/schema/AppMigrations.h"
#include "storage/schema/DbMigrator.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing_support::RunningApp;
using testing_support::TempHome;

// Runs the real configuration, start-up and callbacks against files in a temporary home and then
// looks at the results from outside: the database through a separate connection, the log as text,
// and the window through the recording platform. Most tests hold a RunningApp, whose constructor
// returns after a first command has been answered or has timed out, so start-up work is finished
// by then. Callbacks are called directly on the test's thread with the host's service provider,
// while commands go through the page's invoke path. The close tests follow the handshake from the
// page event to the end of the window loop.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// WAL mode is recorded in the database file itself, so a new connection reports the mode that an
// earlier one set.
std::string JournalMode(const fs::path& database) {
    auto connection = storage::Connection::Open(database);
    auto statement = connection.Prepare("PRAGMA journal_mode;");
    EXPECT_TRUE(statement.Step());
    return statement.GetString(0);
}

// Sizes may be NULL and come back as empty optionals, while the state is a plain number. The row
// with the lowest id is the one read.
storage::WindowData StoredWindow(const fs::path& database) {
    auto connection = storage::Connection::Open(database);
    auto statement =
        connection.Prepare("SELECT window_width, window_height, window_state FROM app_settings ORDER BY id LIMIT 1;");
    EXPECT_TRUE(statement.Step());
    return {statement.GetOptionalInt32(0), statement.GetOptionalInt32(1), statement.GetInt32(2)};
}

TEST(ProgramConfigure, SetsTheWindowContentAndTheCatalogueInGroupOrder) {
    TempHome home;
    host::BraskBuilder builder;
    Program::Configure(builder, std::make_shared<Config>(home.ResolveConfig()));

    EXPECT_EQ(builder.AppId(), "orrinvale");
    EXPECT_EQ(builder.Title, "Orrinvale");
    // One tuple comparison checks all four sizes and prints them together on failure.
    EXPECT_EQ(std::make_tuple(builder.Width, builder.Height, builder.MinWidth, builder.MinHeight),
              std::make_tuple(1280, 800, 800, 600));
    ASSERT_TRUE(builder.Content);
    const std::string url = builder.Content->ToWebviewUrl();
    // Only the two ends are compared, because the folder between them depends on where the program
    // is installed.
    EXPECT_TRUE(url.starts_with("file:///")) << url;
    EXPECT_TRUE(url.ends_with("/wwwroot/index.html")) << url;
    EXPECT_TRUE(builder.OnStartup && builder.OnReady && builder.OnBeforeClose && builder.OnWindowChanged &&
                builder.OnCommandError && builder.OnUnhandledException);

    const std::vector<std::string> groupOrder = {
        "SystemCommands",      "ActivityCommands", "BackMatterCommands",   "BookCommands",         "ChapterCommands",
        "CharacterCommands",   "DraftCommands",    "ExportCommands",       "FavoriteNameCommands", "FileCommands",
        "GlossaryCommands",    "ImageCommands",    "ImportCommands",       "LocationCommands",     "LookupCommands",
        "MagicSystemCommands", "NoteCommands",     "OrganizationCommands", "SearchCommands",       "SceneCommands",
        "SpellCheckCommands",  "iCloudCommands",   "SettingsCommands",     "StorylineCommands",    "TemplateCommands",
        "WorldCommands"};
    std::vector<std::string> groups;
    for (const auto& group : CommandGroups()) groups.emplace_back(group.Name);
    EXPECT_EQ(groups, groupOrder);

    // The catalogue is the host's two commands, then each group's commands as one run, groups in order, no name
    // registered twice (a second registration would silently replace the first).
    std::vector<std::string> expected = {"__openExternal", "__setKeyboardAccessoryVisible"};
    for (const auto& group : CommandGroups()) {
        // A new builder for each group shows what that group adds by itself. Every builder already
        // starts with the host's two commands, so these are skipped when the names are collected.
        host::BraskBuilder alone;
        group.Add(alone);
        const auto names = alone.Commands->Names();
        // Guards the begin() + 2 below, which would run past the end of a shorter list.
        ASSERT_GE(names.size(), 2u) << group.Name;
        expected.insert(expected.end(), names.begin() + 2, names.end());
    }
    EXPECT_EQ(builder.Commands->Names(), expected);
    std::set<std::string> unique(expected.begin(), expected.end());
    // A set drops repeats, so equal sizes mean that no name occurs twice, within a group or across
    // groups.
    EXPECT_EQ(unique.size(), expected.size());
    // Index 2 is the first place after the host's own two commands.
    EXPECT_EQ(expected[2], "confirmClose");
}

TEST(ProgramStart, FirstStartCreatesTheFoldersAndAWalDatabaseAtTheCurrentVersion) {
    TempHome home;
    const Config config = home.ResolveConfig();
    ASSERT_FALSE(fs::exists(config.DataFolder));
    {
        // The inner block ends the application before the journal mode is read, so the check sees
        // what stays in the file and not the state of a live connection.
        RunningApp app(config);
        // An exception from the run is caught on the loop's thread and kept in Failure; without
        // this check the test would go on against a dead application.
        ASSERT_FALSE(app.Failure);
        EXPECT_TRUE(fs::is_directory(config.DataFolder));
        EXPECT_TRUE(fs::is_directory(config.WorldsFolder));
        EXPECT_TRUE(fs::is_directory(home.Home() / ".local/share/Orrinvale/Logs"));
        // The ready callback read the window data, which made the settings row.
        EXPECT_EQ(StoredWindow(config.SettingsDatabasePath), storage::WindowData{});
    }
    EXPECT_EQ(JournalMode(config.SettingsDatabasePath), "wal");
    auto connection = storage::Connection::Open(config.SettingsDatabasePath);
    EXPECT_EQ(storage::DbMigrator::GetCurrentVersion(connection), storage::kAppSchemaVersion);
}

TEST(ProgramStart, StartUpFailureEndsTheRunBeforeTheWindowLoop) {
    TempHome home;
    Config config = home.ResolveConfig();
    // A file where the data folder should be: the folders cannot be made.
    fs::create_directories(fs::path(config.DataFolder).parent_path());
    std::ofstream(config.DataFolder) << "not a folder";
    // The host is built by hand here, because RunningApp would catch the exception on its own
    // thread and this test needs Run to throw to the caller.
    host::BraskBuilder builder;
    Program::Configure(builder, std::make_shared<Config>(config));
    auto host = builder.Build();
    testing_support::RecordingPlatform platform;
    EXPECT_ANY_THROW(host->Run(platform));
    // A failed start leaves no service provider behind, the same null that the callbacks must
    // accept.
    EXPECT_FALSE(host->ServiceProvider());
    host->Dispose();
}

// The update field is the SET part of an UPDATE statement, empty to leave the row as inserted. The
// sizes and states are what the window should end up with.
struct RestoreCase {
    const char* name;
    const char* update;
    int width, height;
    std::vector<host::WindowState> states;
};

TEST(ProgramStart, ALaterStartKeepsTheJournalModeAndRestoresTheSavedWindow) {
    // A saved size counts only as a pair: width 1400 with a NULL height gives the default 1280 by
    // 800. State is judged separately, so that same row still asks for Maximized. Values 2 and 3
    // lead to a request; 0, 1 and the unknown 7 lead to none.
    const RestoreCase cases[] = {
        {"nothing saved", "", 1280, 800, {}},
        {"normal size", "window_width = 1400, window_height = 900, window_state = 0", 1400, 900, {}},
        {"maximized, half a size",
         "window_width = 1400, window_height = NULL, window_state = 2",
         1280,
         800,
         {host::WindowState::Maximized}},
        {"fullscreen",
         "window_width = 1000, window_height = 700, window_state = 3",
         1000,
         700,
         {host::WindowState::Fullscreen}},
        {"minimized is not restored", "window_width = 1000, window_height = 700, window_state = 1", 1000, 700, {}},
        {"unknown state", "window_width = 1000, window_height = 700, window_state = 7", 1000, 700, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const Config config = home.ResolveConfig();
        fs::create_directories(config.DataFolder);
        // The schema has to exist before the row can be inserted, so the migration runs here ahead
        // of the application's own start.
        storage::MigrateAppDatabase(config.SettingsDatabasePath);
        {
            auto connection = storage::Connection::Open(config.SettingsDatabasePath);
            // A first start makes a WAL database, so DELETE mode is the value that would show a
            // later start changing it.
            connection.Execute("PRAGMA journal_mode=DELETE;");
            connection.Execute("INSERT INTO app_settings (installation_id) VALUES ('x');");
            if (*c.update) connection.Execute(std::string("UPDATE app_settings SET ") + c.update + ";");
        }
        RunningApp app(config);
        ASSERT_FALSE(app.Failure);
        const auto webview = app.Platform.Webview()->Snapshot();
        EXPECT_EQ(std::make_pair(webview.Width, webview.Height), std::make_pair(c.width, c.height));
        // The platform records each request, so an empty list proves that no state was asked for
        // at all.
        EXPECT_EQ(app.Platform.RequestedStates, c.states);
        EXPECT_EQ(JournalMode(config.SettingsDatabasePath), "delete");
    }
}

// One reported window change and the row that must be stored after it. The steps run in order on
// one application, so each expected row also depends on the steps before it.
struct WindowStep {
    int width, height;
    host::WindowState state;
    storage::WindowData stored;
};

TEST(ProgramCallbacks, WindowChangesSaveTheNormalSizeAndTheState) {
    TempHome home;
    const Config config = home.ResolveConfig();
    RunningApp app(config);
    // Only a Normal change replaces the size: after 1500 by 950, maximizing to 1920 by 1080 stores
    // state 2 and keeps 1500 by 950, the size to return to. Minimizing changes nothing, not even
    // the state, so the row keeps 2 after the maximized step and 0 after the last normal one.
    const WindowStep steps[] = {
        {1500, 950, host::WindowState::Normal, {1500, 950, 0}},
        {1920, 1080, host::WindowState::Maximized, {1500, 950, 2}},
        {0, 0, host::WindowState::Minimized, {1500, 950, 2}},
        {1920, 1080, host::WindowState::Fullscreen, {1500, 950, 3}},
        {1300, 850, host::WindowState::Normal, {1300, 850, 0}},
        {10, 10, host::WindowState::Minimized, {1300, 850, 0}},
    };
    for (const auto& step : steps) {
        host::WindowChangedContext change;
        change.Width = step.width;
        change.Height = step.height;
        change.State = step.state;
        OnAppWindowChanged(*app.Host, change, app.Host->ServiceProvider());
        // Read through another connection, so the callback must have committed its write by the
        // time it returns.
        EXPECT_EQ(StoredWindow(config.SettingsDatabasePath), step.stored)
            << "after state " << static_cast<int>(step.state);
    }
}

TEST(ProgramCallbacks, CommandErrorsAreLoggedUnderTheCommandsName) {
    TempHome home;
    const Config config = home.ResolveConfig();
    RunningApp app(config);

    // A record argument that is not a record: the handler never runs and the page gets an error reply.
    const auto reply = app.Invoke("saveAppSettings", "{\"settings\":\"not a record\"}");
    EXPECT_EQ(reply.Status, 1) << reply.Text;

    const auto provider = app.Host->ServiceProvider();
    const auto failure = std::make_exception_ptr(std::runtime_error("boom"));
    // An empty name and an absent one are both logged as braskInvoke, which is why that line is
    // expected twice below.
    OnAppCommandError({std::string(), failure}, provider);
    OnAppCommandError({std::nullopt, failure}, provider);

    std::string log;
    // The log is polled for up to 500 times 5 ms, 2.5 seconds, since the page's reply does not
    // promise that the entry is already in the file.
    for (int i = 0; i < 500 && log.find("[ERROR] [saveAppSettings] - Command handler threw") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        log = ReadFile(config.LogFilePath);
    }
    // The line break and three spaces show that the exception's details follow on an indented line
    // of their own.
    EXPECT_NE(log.find("[ERROR] [saveAppSettings] - Command handler threw\n   "), std::string::npos) << log;
    size_t first = log.find("[ERROR] [braskInvoke] - Command handler threw");
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from first + 1 cannot find the same entry again, so a hit is the second one.
    EXPECT_NE(log.find("[ERROR] [braskInvoke] - Command handler threw", first + 1), std::string::npos) << log;
    EXPECT_NE(log.find("boom"), std::string::npos);
}

// The expected line combines the source, which gives the tag in brackets, with the terminating
// flag, which picks the wording after it.
struct UnhandledCase {
    host::UnhandledExceptionSource source;
    bool terminating;
    const char* line;
};

TEST(ProgramCallbacks, UnhandledExceptionsAreLoggedBySourceAndOutcome) {
    TempHome home;
    const Config config = home.ResolveConfig();
    RunningApp app(config);
    const UnhandledCase cases[] = {
        {host::UnhandledExceptionSource::AppDomain, true,
         "[ERROR] [AppDomain] - Unhandled exception \u2014 process is terminating"},
        {host::UnhandledExceptionSource::AppDomain, false,
         "[ERROR] [AppDomain] - Unhandled exception (non-terminating)"},
        {host::UnhandledExceptionSource::TaskScheduler, false,
         "[ERROR] [TaskScheduler] - Unhandled exception (non-terminating)"},
    };
    for (const auto& c : cases) {
        host::UnhandledExceptionContext context;
        context.Exception = std::make_exception_ptr(std::logic_error("lost"));
        context.IsTerminating = c.terminating;
        context.Source = c.source;
        OnAppUnhandledException(context, app.Host->ServiceProvider());
        // There is no polling here: the entry must be in the file when the callback returns, as a
        // terminating process may get no later chance to write it.
        EXPECT_NE(ReadFile(config.LogFilePath).find(c.line), std::string::npos) << c.line;
    }
    // Before the container exists there is no log to write to, and nothing fails.
    const auto before = ReadFile(config.LogFilePath);
    OnAppUnhandledException({}, nullptr);
    // The exception pointer is null as well, so neither argument may be used before the provider
    // is checked.
    OnAppCommandError({std::string("x"), nullptr}, nullptr);
    EXPECT_EQ(ReadFile(config.LogFilePath), before);
}

TEST(ProgramClose, BeforeCloseAsksThePageAndConfirmCloseClosesTheWorldAndEndsTheLoop) {
    TempHome home;
    const Config config = home.ResolveConfig();
    RunningApp app(config);

    // The callback only raises an event in the page. The loop must keep running until the page
    // answers with confirmClose, which gives it time to save.
    OnAppBeforeClose(*app.Host);
    const auto scripts = app.Platform.Webview()->Snapshot().EvaluatedScripts;
    ASSERT_FALSE(scripts.empty());
    // Other scripts may have run during start-up, so only the last one is compared.
    EXPECT_EQ(scripts.back(), "window.dispatchEvent(new Event('before-close'))");
    EXPECT_FALSE(app.LoopEnded());

    // This is the manager the commands use too, so a world opened here is the one confirmClose has
    // to close.
    auto worlds = app.Host->ServiceProvider()->GetRequiredService<storage::WorldConnectionManager>();
    const fs::path world = fs::path(config.WorldsFolder) / "Ash" / "Ash.orrinvale";
    fs::create_directories(world.parent_path());
    worlds->Create(world);
    worlds->OpenConnection().Execute("CREATE TABLE scratch (x INTEGER); INSERT INTO scratch VALUES (1);");

    const auto reply = app.Invoke("confirmClose");
    EXPECT_EQ(reply.Status, 0);
    EXPECT_EQ(reply.Text, "");
    EXPECT_TRUE(app.Host->IsClosing());
    EXPECT_FALSE(worlds->IsOpen());
    // SQLite removes the -wal file when the last connection to a database closes cleanly, so a
    // leftover file would mean that a connection is still open.
    EXPECT_FALSE(fs::exists(world.string() + "-wal"));
    // The loop ends on its own thread and may do so after the reply arrives, so the test waits up
    // to 200 times 5 ms, one second.
    for (int i = 0; i < 200 && !app.LoopEnded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(app.LoopEnded());
}

// Closing must work the same when there is no world to close first.
TEST(ProgramClose, ConfirmCloseWithNoWorldOpenEndsTheLoop) {
    TempHome home;
    RunningApp app(home.ResolveConfig());
    EXPECT_EQ(app.Invoke("confirmClose").Status, 0);
    EXPECT_TRUE(app.Host->IsClosing());
    for (int i = 0; i < 200 && !app.LoopEnded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(app.LoopEnded());
}

}  // namespace
}  // namespace orv::app
