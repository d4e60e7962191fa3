// The migration runner over both step lists: fresh files, upgrades from every step, failures, newer files.
#include "storage/schema/DbMigrator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/StorageError.h"
#include "support/TempFolder.h"
#include "storage/schema/AppDatabase.h"
#include "storage/schema/AppMigrations.h"
#include "storage/schema/ProjectMigrations.h"

namespace orv::storage {
namespace {

using orv::testing::TempFolder;

// Cutting the full list down to its first count steps gives a migrator that knows only an older
// schema, which is how the tests build files to upgrade. The list is taken by value, so the
// caller's copy is untouched. Keep count between 0 and the list's size: resize would pad a longer
// list with default-constructed steps. A count of 0 gives an empty list.
std::vector<Migration> FirstSteps(std::vector<Migration> all, int count) {
    all.resize(static_cast<std::size_t>(count));
    return all;
}

// Everything that describes the schema: every object's definition and every table's columns.
std::string SchemaFingerprint(Connection& connection) {
    std::string text;
    std::vector<std::string> tables;
    // Sorting by type and name makes the text independent of the order in which objects were
    // created, so an upgraded file can be compared with a fresh one. SQLite's own sqlite_ objects
    // are left out.
    auto objects = connection.Prepare(
        "SELECT type, name, tbl_name, COALESCE(sql, '') FROM sqlite_master "
        "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name");
    while (objects.Step()) {
        text += objects.GetString(0) + "|" + objects.GetString(1) + "|" + objects.GetString(2) + "|" +
                objects.GetString(3) + "\n";
        if (objects.GetString(0) == "table") tables.push_back(objects.GetString(1));
    }
    for (const auto& table : tables) {
        // Column order counts through the order of the rows, although cid itself is not written
        // out. A column without a default yields the text NULL, so adding or losing a default
        // changes the fingerprint.
        auto columns = connection.Prepare(
            "SELECT cid, name, type, \"notnull\", COALESCE(dflt_value, 'NULL'), pk "
            "FROM pragma_table_info(@table)");
        columns.Bind("@table", table);
        while (columns.Step()) {
            text += table + "." + columns.GetString(1) + " " + columns.GetString(2) + " " + columns.GetString(3) + " " +
                    columns.GetString(4) + " " + columns.GetString(5) + "\n";
        }
    }
    return text;
}

int Version(Connection& connection) {
    return DbMigrator::GetCurrentVersion(connection);
}

// One test parameter for each step list. The steps are held as a function pointer, so each call
// builds a new list that a test may cut or alter.
struct SchemaList {
    const char* name;
    std::vector<Migration> (*steps)();
    int latest;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SchemaList. Without it a failure would print the struct as raw bytes.
void PrintTo(const SchemaList& value, std::ostream* out) {
    *out << value.name;
}

// Each TEST_P below runs once for each schema list. GoogleTest builds a new fixture for each run,
// so file names may repeat between tests.
class BothSchemas : public ::testing::TestWithParam<SchemaList> {
protected:
    TempFolder folder_;
};

TEST_P(BothSchemas, FreshFileRunsEveryStep) {
    auto connection = Connection::Open(folder_ / "fresh.db");
    DbMigrator(GetParam().steps()).Run(connection);
    EXPECT_EQ(Version(connection), GetParam().latest);
    auto rows = connection.Prepare("SELECT COUNT(*) FROM schema_version");
    rows.Step();
    EXPECT_EQ(rows.GetInt32(0), 1) << "schema_version holds exactly one row";
    // The version lives in the schema_version table, and SQLite's own user_version in the file
    // header has to stay at its default of 0.
    auto userVersion = connection.Prepare("PRAGMA user_version");
    userVersion.Step();
    EXPECT_EQ(userVersion.GetInt32(0), 0);
    auto violations = connection.Prepare("PRAGMA foreign_key_check");
    EXPECT_FALSE(violations.Step());
}

// A file migrated in one go supplies the reference fingerprint. Then, for each step below the
// latest, a separate file is stopped there, closed, reopened and upgraded, and must end with the
// same fingerprint.
TEST_P(BothSchemas, UpgradeFromEveryIntermediateStepEndsLikeAFreshFile) {
    std::string fresh;
    {
        auto connection = Connection::Open(folder_ / "reference.db");
        DbMigrator(GetParam().steps()).Run(connection);
        fresh = SchemaFingerprint(connection);
    }
    for (int step = 0; step < GetParam().latest; ++step) {
        SCOPED_TRACE("starting at step " + std::to_string(step));
        const auto path = folder_ / ("from-" + std::to_string(step) + ".db");
        {
            auto connection = Connection::Open(path);
            // At step 0 the list is empty, and the version must still read as 0 afterwards.
            DbMigrator(FirstSteps(GetParam().steps(), step)).Run(connection);
            EXPECT_EQ(Version(connection), step);
        }
        // Opening the file again makes the upgrade start from what was stored on disk, not from
        // state left in the first connection.
        auto connection = Connection::Open(path);
        DbMigrator(GetParam().steps()).Run(connection);
        EXPECT_EQ(Version(connection), GetParam().latest);
        EXPECT_EQ(SchemaFingerprint(connection), fresh);
    }
}

TEST_P(BothSchemas, NewerDatabaseIsRefusedAndLeftUntouched) {
    const auto path = folder_ / "newer.db";
    {
        auto connection = Connection::Open(path);
        DbMigrator(GetParam().steps()).Run(connection);
        // Raising the stored number by one is enough to imitate a file from a later release, since
        // the tables themselves stay as they were.
        connection.Execute("UPDATE schema_version SET version = version + 1;");
    }
    auto connection = Connection::Open(path);
    const std::string before = SchemaFingerprint(connection);
    try {
        DbMigrator(FirstSteps(GetParam().steps(), GetParam().latest)).Run(connection);
        FAIL() << "a newer schema must be refused";
    } catch (const SchemaTooNewError& error) {
        // For the project list, which ends at step 13, the error must report 14 as found and 13 as
        // known.
        EXPECT_EQ(error.FoundVersion(), GetParam().latest + 1);
        EXPECT_EQ(error.KnownVersion(), GetParam().latest);
        EXPECT_NE(std::string(error.what()).find("newer version of Orrinvale"), std::string::npos);
    }
    // The fingerprint covers definitions but no rows, so the version number needs its own check to
    // show that the refusal wrote nothing.
    EXPECT_EQ(Version(connection), GetParam().latest + 1);
    EXPECT_EQ(SchemaFingerprint(connection), before);
}

// The last argument turns the parameter's name into the test suffix, which must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemas, BothSchemas,
                         ::testing::Values(SchemaList{"App", &AppMigrations, kAppSchemaVersion},
                                           SchemaList{"Project", &ProjectMigrations, kProjectSchemaVersion}),
                         [](const auto& info) { return std::string(info.param.name); });

class DbMigratorTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

// Step 3 creates a table and then fails. Steps 1 and 2 must stay committed, while table three and
// version 3 must both be gone. A second run then has to resume at step 3.
TEST_F(DbMigratorTest, FailingStepRollsBackWithItsVersionAndKeepsEarlierSteps) {
    auto connection = Connection::Open(folder_ / "fail.db");
    bool fixed = false;
    std::vector<Migration> steps = {
        {1, [](Connection& c) { c.Execute("CREATE TABLE one (x);"); }},
        {2, [](Connection& c) { c.Execute("CREATE TABLE two (x);"); }},
        {3,
         [&](Connection& c) {
             c.Execute("CREATE TABLE three (x);");
             // The flag is captured by reference, so even copies of this step see the change made
             // before the second run.
             if (!fixed) c.Execute("INSERT INTO missing VALUES (1);");
         }},
        {4, [](Connection& c) { c.Execute("CREATE TABLE four (x);"); }},
    };
    EXPECT_THROW(DbMigrator(steps).Run(connection), DatabaseError);
    EXPECT_EQ(Version(connection), 2);
    EXPECT_FALSE(connection.InTransaction());
    auto tables = [&] {
        std::string names;
        // Ordering by rowid lists the tables in the order they were created, which also shows the
        // order in which the steps ran.
        auto statement = connection.Prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'schema_version' ORDER BY rowid");
        while (statement.Step()) names += statement.GetString(0) + " ";
        return names;
    };
    EXPECT_EQ(tables(), "one two ");

    fixed = true;
    // Running step 1 or 2 again would throw here, because their CREATE TABLE statements have no IF
    // NOT EXISTS.
    DbMigrator(steps).Run(connection);
    EXPECT_EQ(Version(connection), 4);
    EXPECT_EQ(tables(), "one two three four ");
}

TEST_F(DbMigratorTest, EmptyVersionTableStartsFromTheFirstStep) {
    auto connection = Connection::Open(folder_ / "empty-version.db");
    // A version table without a row must count as version 0, not as an error or as an up-to-date
    // file.
    connection.Execute("CREATE TABLE schema_version (version INTEGER NOT NULL);");
    DbMigrator(ProjectMigrations()).Run(connection);
    EXPECT_EQ(Version(connection), kProjectSchemaVersion);
}

TEST_F(DbMigratorTest, CurrentVersionIsTheFirstRow) {
    auto connection = Connection::Open(folder_ / "two-rows.db");
    connection.Execute(
        "CREATE TABLE schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version VALUES (3); INSERT INTO schema_version VALUES (1);");
    // Of the two rows, 3 was inserted first and is the one returned; the later 1 is ignored.
    EXPECT_EQ(Version(connection), 3);
}

TEST_F(DbMigratorTest, AppAtStepFiveGainsLaterColumnsWithDefaultsInOrder) {
    auto connection = Connection::Open(folder_ / "settings.db");
    DbMigrator(FirstSteps(AppMigrations(), 5)).Run(connection);
    // The row is inserted before the later steps run, so its new columns can only be filled by
    // those steps and their defaults.
    connection.Execute("INSERT INTO app_settings (theme) VALUES ('dark');");
    DbMigrator(AppMigrations()).Run(connection);

    auto row = connection.Prepare(
        "SELECT show_word_count, spellcheck_enabled, spellcheck_grammar, spellcheck_dialect, "
        "spellcheck_quote_style, spellcheck_dialogue, seeded_guide, theme FROM app_settings");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.GetInt32(0), 1);
    EXPECT_EQ(row.GetInt32(1), 1);
    EXPECT_EQ(row.GetInt32(2), 1);
    EXPECT_TRUE(row.IsNull(3));
    EXPECT_EQ(row.GetString(4), "auto");
    EXPECT_EQ(row.GetString(5), "relaxed");
    EXPECT_TRUE(row.IsNull(6));
    EXPECT_EQ(row.GetString(7), "dark");

    std::string tail;
    // cid counts from 0, so this reads from the 28th column to the end. The seven names must match
    // in order, and an extra trailing column would fail as well.
    auto columns = connection.Prepare("SELECT name FROM pragma_table_info('app_settings') WHERE cid >= 27");
    while (columns.Step()) tail += columns.GetString(0) + " ";
    EXPECT_EQ(tail,
              "show_word_count spellcheck_enabled spellcheck_grammar spellcheck_dialect spellcheck_quote_style "
              "spellcheck_dialogue seeded_guide ");
}

TEST_F(DbMigratorTest, AppStepFourRestoresTheSeededTemplateTexts) {
    auto connection = Connection::Open(folder_ / "settings.db");
    DbMigrator(FirstSteps(AppMigrations(), 3)).Run(connection);
    // Emptying the array after step 3 makes the later steps do visible work: its length has to go
    // from 0 back to 7.
    connection.Execute("UPDATE template SET content = '[]' WHERE id = 0;");
    DbMigrator(AppMigrations()).Run(connection);
    auto row = connection.Prepare("SELECT json_array_length(content) FROM template WHERE id = 0");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.GetInt32(0), 7);
}

TEST_F(DbMigratorTest, ProjectAtStepEightKeepsPinsAsMarkersWithDefaults) {
    auto connection = Connection::Open(folder_ / "world.orrinvale");
    DbMigrator(FirstSteps(ProjectMigrations(), 8)).Run(connection);
    // The two items get ids 1 and 2 in an empty table, and the location rows rely on exactly those
    // ids.
    connection.Execute(
        "INSERT INTO world_item (type_id, name) VALUES (2, 'Realm'), (2, 'Town');"
        "INSERT INTO location (id, position, created_on) VALUES (1, 1, 't'), (2, 2, 't');"
        "INSERT INTO location_map (location_id, image_path, image_width, image_height, created_on)"
        " VALUES (1, 'a.png', 10, 10, 't');"
        "INSERT INTO map_pin (location_map_id, target_location_id, x, y, created_on) VALUES (1, 2, 0.5, 0.25, 't');");
    DbMigrator(ProjectMigrations()).Run(connection);

    auto row = connection.Prepare(
        "SELECT x, y, shape, fill_opacity, border_width, border_style, corners, points, frame, label_mode "
        "FROM map_marker");
    ASSERT_TRUE(row.Step());
    EXPECT_DOUBLE_EQ(row.GetDouble(0), 0.5);
    EXPECT_DOUBLE_EQ(row.GetDouble(1), 0.25);
    // These are shape, fill_opacity, border_width, border_style and corners, read from result
    // columns 2 to 6.
    const int expected[] = {0, 20, 2, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(row.GetInt32(2 + i), expected[i]) << "column " << 2 + i;
    EXPECT_TRUE(row.IsNull(7));
    EXPECT_EQ(row.GetInt32(8), 3);
    EXPECT_EQ(row.GetInt32(9), 1);

    // The index keeps its old pin name but must now belong to map_marker.
    auto index = connection.Prepare("SELECT tbl_name FROM sqlite_master WHERE name = 'idx_map_pin_target'");
    ASSERT_TRUE(index.Step());
    EXPECT_EQ(index.GetString(0), "map_marker");
}

TEST_F(DbMigratorTest, ProjectAtStepNineRunsOnlyTheLaterSteps) {
    auto connection = Connection::Open(folder_ / "world.orrinvale");
    DbMigrator(FirstSteps(ProjectMigrations(), 9)).Run(connection);
    std::vector<int> ran;
    std::vector<Migration> steps = ProjectMigrations();
    for (auto& step : steps) {
        // The init-capture copies the original function before the wrapper replaces it. Capturing
        // step.Up by reference would make the wrapper call itself without end.
        step.Up = [&ran, up = step.Up, version = step.Version](Connection& c) {
            EXPECT_TRUE(c.InTransaction());
            ran.push_back(version);
            up(c);
        };
    }
    DbMigrator(steps).Run(connection);
    // Nine steps were already applied, so only 10 to 13 may run, in ascending order.
    EXPECT_EQ(ran, (std::vector<int>{10, 11, 12, 13}));
}

TEST_F(DbMigratorTest, AppDatabaseIsCreatedInWalModeAndExistingFilesKeepTheirMode) {
    const auto fresh = folder_ / "settings.db";
    MigrateAppDatabase(fresh);
    {
        auto connection = Connection::Open(fresh);
        // WAL mode is stored in the database file, so a new connection still reports it after the
        // migrating one has closed.
        EXPECT_EQ(std::get<std::string>(connection.ExecuteScalar("PRAGMA journal_mode;")), "wal");
        EXPECT_EQ(Version(connection), kAppSchemaVersion);
    }
    const auto older = folder_ / "older.db";
    {
        auto connection = Connection::Open(older);
        // This file is made without MigrateAppDatabase, so it has SQLite's default journal mode,
        // delete, and must keep it through the upgrade.
        DbMigrator(FirstSteps(AppMigrations(), 6)).Run(connection);
    }
    MigrateAppDatabase(older);
    auto connection = Connection::Open(older);
    EXPECT_EQ(std::get<std::string>(connection.ExecuteScalar("PRAGMA journal_mode;")), "delete");
    EXPECT_EQ(Version(connection), kAppSchemaVersion);
}

}  // namespace
}  // namespace orv::storage
