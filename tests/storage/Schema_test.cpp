// Both schemas as built: every foreign key and its delete rule, cascades on real data, kind checks, seeds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/Connection.h"
#include "storage/StorageError.h"
#include "support/TempFolder.h"
#include "storage/schema/AppMigrations.h"
#include "storage/schema/ProjectMigrations.h"

namespace orv::storage {
namespace {

using orv::testing::TempFolder;

// Each key becomes one line of text such as "chapter(draft_id)->draft(id) CASCADE". A set makes
// the result independent of the order in which tables and keys are listed. Tables without foreign
// keys add nothing.
std::set<std::string> ForeignKeys(Connection& connection) {
    std::set<std::string> keys;
    auto tables = connection.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.Step()) {
        const std::string table = tables.GetString(0);
        auto list = connection.Prepare(
            "SELECT \"table\", group_concat(\"from\"), group_concat(\"to\"), on_delete "
            "FROM (SELECT * FROM pragma_foreign_key_list(@table) ORDER BY id, seq) GROUP BY id");
        list.Bind("@table", table);
        while (list.Step()) {
            keys.insert(table + "(" + list.GetString(1) + ")->" + list.GetString(0) + "(" + list.GetString(2) + ") " +
                        list.GetString(3));
        }
    }
    return keys;
}

// An empty result becomes -1, which no COUNT can produce, so it cannot be mistaken for zero rows.
// The value must be an integer: std::get throws for text or a real number.
std::int64_t Scalar(Connection& connection, const std::string& sql) {
    auto value = connection.ExecuteScalar(sql);
    if (std::holds_alternative<std::monostate>(value)) return -1;
    return std::get<std::int64_t>(value);
}

// Each test gets a new project file brought to the latest schema by the real step list, so the
// tests see the tables as the migrations leave them. It holds only the rows that the steps
// themselves insert.
class ProjectSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection_.emplace(Connection::Open(folder_ / "world.orrinvale"));
        DbMigrator(ProjectMigrations()).Run(*connection_);
    }
    // Valid only after SetUp has filled the optional.
    Connection& Db() { return *connection_; }
    TempFolder folder_;
    std::optional<Connection> connection_;
};

TEST_F(ProjectSchemaTest, EveryForeignKeyAndDeleteRule) {
    // The whole set is compared, so a missing key, an extra one or a changed delete rule fails
    // alike. Owned rows go with their parent through CASCADE. The optional links from a map to its
    // location and from a marker to its icon are cleared by SET NULL. NO ACTION on the type tables
    // refuses to delete a type still in use. The two-column keys carry the type along with the id,
    // so both ends must agree on the kind of item.
    const std::set<std::string> expected = {
        "back_matter_section(draft_id)->draft(id) CASCADE",
        "back_matter_section(shared_section_id)->shared_back_matter_section(id) CASCADE",
        "chapter(draft_id)->draft(id) CASCADE",
        "character(id)->world_item(id) CASCADE",
        "draft(book_id)->book(id) CASCADE",
        "field(owner_item_id)->world_item(id) CASCADE",
        "field(target_type_id)->world_item_type(id) NO ACTION",
        "field(type_id)->field_type(id) NO ACTION",
        "glossary_entry(id)->world_item(id) CASCADE",
        "location(id)->world_item(id) CASCADE",
        "location_map(location_id)->location(id) CASCADE",
        "magic_system(id)->world_item(id) CASCADE",
        "map(draft_id)->draft(id) CASCADE",
        "map(location_id)->location(id) SET NULL",
        "map_marker(icon_id)->icon(id) SET NULL",
        "map_marker(location_map_id)->location_map(id) CASCADE",
        "map_marker(target_location_id)->location(id) CASCADE",
        "note(id)->world_item(id) CASCADE",
        "organization(id)->world_item(id) CASCADE",
        "plot(storyline_id)->storyline(id) CASCADE",
        "plot_book(book_id)->book(id) CASCADE",
        "plot_book(plot_id)->plot(id) CASCADE",
        "plot_event(plot_id)->plot(id) CASCADE",
        "plot_event_character(character_id)->character(id) CASCADE",
        "plot_event_character(plot_event_id)->plot_event(id) CASCADE",
        "plot_event_connection(source_plot_event_id)->plot_event(id) CASCADE",
        "plot_event_connection(target_plot_event_id)->plot_event(id) CASCADE",
        "reference(field_id,target_type_id)->field(id,target_type_id) CASCADE",
        "reference(target_item_id,target_type_id)->world_item(id,type_id) CASCADE",
        "scene(chapter_id)->chapter(id) CASCADE",
        "scene_snapshot(scene_id)->scene(id) CASCADE",
        "storyline_book(book_id)->book(id) CASCADE",
        "storyline_book(storyline_id)->storyline(id) CASCADE",
        "title_page(draft_id)->draft(id) CASCADE",
        "world_item(parent_item_id,type_id)->world_item(id,type_id) CASCADE",
        "world_item(type_id)->world_item_type(id) NO ACTION",
    };
    EXPECT_EQ(ForeignKeys(Db()), expected);
}

TEST_F(ProjectSchemaTest, RegistriesAndTables) {
    EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM world_item_type"), 6);
    EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM field_type"), 9);
    // The id is checked as well as the count because rows refer to the types by number: the test
    // data below uses 6 for its organization.
    EXPECT_EQ(Scalar(Db(), "SELECT id FROM world_item_type WHERE key = 'organization'"), 6);
    EXPECT_EQ(Scalar(Db(), "SELECT id FROM field_type WHERE key = 'reference_multiple'"), 8);
    std::string tables;
    // SQLite's internal tables, such as the one behind AUTOINCREMENT, are filtered out so that
    // only the schema's own tables are compared.
    auto list = Db().Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name");
    while (list.Step()) tables += list.GetString(0) + " ";
    // The loop adds a space after each name, so the expected text needs one at its end too. The
    // former map_pin table must not appear here.
    EXPECT_EQ(tables,
              "back_matter_section book chapter character dictionary_word draft favorite_name field field_type "
              "glossary_entry icon image_metadata location location_map magic_system map map_marker note organization "
              "plot plot_book "
              "plot_event plot_event_character plot_event_connection reference scene scene_snapshot schema_version "
              "shared_back_matter_section storyline storyline_book title_page world_item world_item_type ");
}

TEST_F(ProjectSchemaTest, ColumnDefaults) {
    struct Case {
        const char* table;
        const char* column;
        const char* defaultValue;
    };
    const Case cases[] = {
        {"draft", "hidden_front_matter", "''"},
        {"draft", "default_chapter_image_placement", "0"},
        {"title_page", "image_size", "1"},
        {"chapter", "type", "0"},
        {"scene", "content", "''"},
        {"scene", "last_cursor_position", "0"},
        {"map", "page_span", "0"},
        {"map", "show_pins", "1"},
        {"map", "pin_size", "2"},
        {"map", "max_size", "4096"},
        {"map", "show_regions", "1"},
        {"map_marker", "label_mode", "1"},
        {"map_marker", "frame", "3"},
        {"map_marker", "fill_opacity", "20"},
        {"map_marker", "border_width", "2"},
        {"back_matter_section", "hidden", "0"},
        {"plot_event", "is_completed", "0"},
        {"note", "last_cursor_position", "0"},
        {"image_metadata", "crop_height", "0"},
    };
    for (const Case& c : cases) {
        auto statement = Db().Prepare("SELECT dflt_value FROM pragma_table_info(@table) WHERE name = @column");
        statement.Bind("@table", c.table).Bind("@column", c.column);
        // No row means that the column itself does not exist. The assertion ends the test there,
        // because the next line needs a row to read.
        ASSERT_TRUE(statement.Step()) << c.table << "." << c.column;
        EXPECT_EQ(statement.GetString(0), c.defaultValue) << c.table << "." << c.column;
    }
}

// A small world touching every cascade chain.
constexpr const char* kWorld = R"sql(
INSERT INTO book (id, title, created_on) VALUES (1, 'Book', 't');
INSERT INTO draft (id, name, book_id, created_on) VALUES (1, 'Draft 1', 1, 't');
INSERT INTO title_page (draft_id, created_on) VALUES (1, 't');
INSERT INTO chapter (id, title, draft_id, position, created_on) VALUES (1, 'One', 1, 1, 't');
INSERT INTO scene (id, name, chapter_id, position, created_on) VALUES (1, 'Scene 1', 1, 1, 't');
INSERT INTO scene_snapshot (scene_id, content, created_on) VALUES (1, '{}', 't');
INSERT INTO shared_back_matter_section (id, name, position, created_on) VALUES (1, 'About', 1, 't');
INSERT INTO back_matter_section (draft_id, name, position, shared_section_id, created_on)
    VALUES (1, 'About', 1, 1, 't');
INSERT INTO world_item (id, type_id, name, parent_item_id) VALUES
    (1, 1, 'Ada', NULL), (2, 2, 'Realm', NULL), (3, 2, 'Town', 2), (4, 6, 'Guild', NULL), (5, 4, 'Note', NULL);
INSERT INTO character (id, created_on) VALUES (1, 't');
INSERT INTO location (id, position, created_on) VALUES (2, 1, 't'), (3, 1, 't');
INSERT INTO organization (id, position, created_on) VALUES (4, 1, 't');
INSERT INTO note (id, position, created_on) VALUES (5, 1, 't');
INSERT INTO field (id, owner_item_id, label, type_id, position, target_type_id) VALUES (1, 4, 'Headquarters', 7, 1, 2);
INSERT INTO field (id, owner_item_id, label, type_id, position, target_type_id) VALUES (2, 4, 'Leader', 7, 2, 1);
INSERT INTO reference (field_id, target_item_id, target_type_id) VALUES (1, 3, 2), (2, 1, 1);
INSERT INTO map (id, draft_id, position, location_id, created_on) VALUES (1, 1, 1, 3, 't');
INSERT INTO location_map (id, location_id, image_path, image_width, image_height, created_on)
    VALUES (1, 2, 'realm.png', 100, 100, 't');
INSERT INTO icon (id, name, file_name, source, created_on) VALUES (1, 'tower', 'tower.svg', 'builtin', 't');
INSERT INTO map_marker (location_map_id, target_location_id, x, y, icon_id, created_on) VALUES (1, 3, 0.5, 0.5, 1, 't');
INSERT INTO storyline (id, name, position, created_on) VALUES (1, 'Main', 1, 't');
INSERT INTO storyline_book (storyline_id, book_id) VALUES (1, 1);
INSERT INTO plot (id, storyline_id, name, position, created_on) VALUES (1, 1, 'Quest', 1, 't');
INSERT INTO plot_book (plot_id, book_id) VALUES (1, 1);
INSERT INTO plot_event (id, plot_id, position, created_on) VALUES (1, 1, 1, 't'), (2, 1, 2, 't');
INSERT INTO plot_event_connection (source_plot_event_id, target_plot_event_id) VALUES (1, 2);
INSERT INTO plot_event_character (plot_event_id, character_id) VALUES (1, 1);
)sql";

// One deletion run against the sample world, with the counts that must hold afterwards. The counts
// include rows that have to survive, so a cascade that goes too far fails as well.
struct CascadeCase {
    const char* name;
    const char* deletion;
    // Pairs of a query that returns one integer and the value expected from it.
    std::vector<std::pair<const char*, std::int64_t>> expectations;
};

void PrintTo(const CascadeCase& value, std::ostream* out) {
    *out << value.name;
}

// The migrated database comes from ProjectSchemaTest and only the parameter access is added.
// TestWithParam would not fit here, since it brings in a second ::testing::Test base.
class CascadeTest : public ProjectSchemaTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(CascadeTest, DeletingAParentLeavesNoOrphan) {
    // The inserts name parents before their children, because these keys are checked as each
    // statement ends. Item ids are fixed in the script so that the deletions can name them.
    Db().Execute(kWorld);
    Db().Execute(GetParam().deletion);
    // This scans the whole database, so it also finds orphans in tables that the case does not
    // count.
    auto violations = Db().Prepare("PRAGMA foreign_key_check");
    // The message is built only when the check fails, and at that point the statement stands on a
    // row whose first column names the table with the orphan.
    EXPECT_FALSE(violations.Step()) << "orphan in " << violations.GetString(0);
    for (const auto& [query, expected] : GetParam().expectations) {
        EXPECT_EQ(Scalar(Db(), query), expected) << query;
    }
}

// Deleting the book removes its draft, chapter, scene and snapshot in turn, but the storyline
// loses only its link row. Deleting item 2 also takes its child, item 3. The reference to item 3
// goes, the one to item 1 stays, so 1 is left, and the map that showed item 3 survives with a null
// location. Deleting the organization drops both fields and their references, leaving 4 of 5
// items. Removing one plot event drops the connection but keeps the event at its other end.
INSTANTIATE_TEST_SUITE_P(
    Chains, CascadeTest,
    ::testing::Values(CascadeCase{"Book",
                                  "DELETE FROM book WHERE id = 1",
                                  {{"SELECT COUNT(*) FROM draft", 0},
                                   {"SELECT COUNT(*) FROM title_page", 0},
                                   {"SELECT COUNT(*) FROM chapter", 0},
                                   {"SELECT COUNT(*) FROM scene", 0},
                                   {"SELECT COUNT(*) FROM scene_snapshot", 0},
                                   {"SELECT COUNT(*) FROM map", 0},
                                   {"SELECT COUNT(*) FROM back_matter_section", 0},
                                   {"SELECT COUNT(*) FROM storyline_book", 0},
                                   {"SELECT COUNT(*) FROM plot_book", 0},
                                   {"SELECT COUNT(*) FROM storyline", 1},
                                   {"SELECT COUNT(*) FROM shared_back_matter_section", 1}}},
                      CascadeCase{"LocationWithSubLocation",
                                  "DELETE FROM world_item WHERE id = 2",
                                  {{"SELECT COUNT(*) FROM world_item WHERE type_id = 2", 0},
                                   {"SELECT COUNT(*) FROM location", 0},
                                   {"SELECT COUNT(*) FROM location_map", 0},
                                   {"SELECT COUNT(*) FROM map_marker", 0},
                                   {"SELECT COUNT(*) FROM reference", 1},
                                   {"SELECT COUNT(*) FROM map", 1},
                                   {"SELECT COUNT(*) FROM map WHERE location_id IS NULL", 1}}},
                      CascadeCase{"OnlySubLocation",
                                  "DELETE FROM world_item WHERE id = 3",
                                  {{"SELECT COUNT(*) FROM location", 1},
                                   {"SELECT COUNT(*) FROM location_map", 1},
                                   {"SELECT COUNT(*) FROM map_marker", 0},
                                   {"SELECT COUNT(*) FROM reference WHERE target_item_id = 3", 0}}},
                      CascadeCase{"Organization",
                                  "DELETE FROM world_item WHERE id = 4",
                                  {{"SELECT COUNT(*) FROM organization", 0},
                                   {"SELECT COUNT(*) FROM field", 0},
                                   {"SELECT COUNT(*) FROM reference", 0},
                                   {"SELECT COUNT(*) FROM world_item", 4}}},
                      CascadeCase{"Character",
                                  "DELETE FROM world_item WHERE id = 1",
                                  {{"SELECT COUNT(*) FROM character", 0},
                                   {"SELECT COUNT(*) FROM plot_event_character", 0},
                                   {"SELECT COUNT(*) FROM reference", 1},
                                   {"SELECT COUNT(*) FROM plot_event", 2}}},
                      CascadeCase{"Storyline",
                                  "DELETE FROM storyline WHERE id = 1",
                                  {{"SELECT COUNT(*) FROM plot", 0},
                                   {"SELECT COUNT(*) FROM plot_event", 0},
                                   {"SELECT COUNT(*) FROM plot_event_connection", 0},
                                   {"SELECT COUNT(*) FROM plot_book", 0},
                                   {"SELECT COUNT(*) FROM plot_event_character", 0},
                                   {"SELECT COUNT(*) FROM storyline_book", 0}}},
                      CascadeCase{
                          "PlotEventAtOneEndOfAConnection",
                          "DELETE FROM plot_event WHERE id = 2",
                          {{"SELECT COUNT(*) FROM plot_event_connection", 0}, {"SELECT COUNT(*) FROM plot_event", 1}}},
                      CascadeCase{"Icon",
                                  "DELETE FROM icon WHERE id = 1",
                                  {{"SELECT COUNT(*) FROM map_marker", 1},
                                   {"SELECT COUNT(*) FROM map_marker WHERE icon_id IS NULL", 1}}},
                      CascadeCase{"SharedBackMatterSection",
                                  "DELETE FROM shared_back_matter_section WHERE id = 1",
                                  {{"SELECT COUNT(*) FROM back_matter_section", 0}, {"SELECT COUNT(*) FROM draft", 1}}},
                      CascadeCase{"Scene",
                                  "DELETE FROM scene WHERE id = 1",
                                  {{"SELECT COUNT(*) FROM scene_snapshot", 0}, {"SELECT COUNT(*) FROM chapter", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// No trigger is needed to keep kinds apart: the type is part of the two-column keys, so a mismatch
// is simply a parent row that does not exist.
TEST_F(ProjectSchemaTest, KindRulesAreEnforcedByForeignKeys) {
    Db().Execute(kWorld);
    struct Case {
        const char* name;
        const char* sql;
    };
    // The first case needs a parent (2, 6), but item 2 has type 2. In the second, field 1 targets
    // type 2, so the pair (1, 1) is not found in field. The third matches the field with (1, 2)
    // but then fails on world_item, where item 1 has type 1. The last names a type outside the six
    // registered ones.
    const Case refused[] = {
        {"child of another kind", "INSERT INTO world_item (type_id, name, parent_item_id) VALUES (6, 'Cell', 2)"},
        {"reference to another kind than the field's target",
         "INSERT INTO reference (field_id, target_item_id, target_type_id) VALUES (1, 1, 1)"},
        {"reference that lies about the target's kind",
         "INSERT INTO reference (field_id, target_item_id, target_type_id) VALUES (1, 1, 2)"},
        {"unknown item type", "INSERT INTO world_item (type_id, name) VALUES (9, 'Nothing')"},
    };
    for (const Case& c : refused) {
        try {
            Db().Execute(c.sql);
            // This records the failure without leaving the test, so the remaining statements are
            // still tried.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const DatabaseError& error) {
            // The specific code matters: a unique, check or not-null failure would also throw
            // DatabaseError, and would prove nothing about the kinds.
            EXPECT_EQ(error.Code(), SQLITE_CONSTRAINT_FOREIGNKEY) << c.name;
        }
    }
    // The same parent accepts a child of its own kind, which shows that the first refusal came
    // from the type and not from nesting as such.
    Db().Execute("INSERT INTO world_item (type_id, name, parent_item_id) VALUES (2, 'Village', 2)");
}

TEST_F(ProjectSchemaTest, GlossaryWordsAndLabelsIgnoreLetterCase) {
    Db().Execute("INSERT INTO world_item (type_id, name) VALUES (5, 'Aether');");
    // This differs from the stored name only in letter case, so it counts as a duplicate within
    // type 5.
    EXPECT_THROW(Db().Execute("INSERT INTO world_item (type_id, name) VALUES (5, 'AETHER');"), DatabaseError);
    // The same word is allowed for an item of another type. The refused insert left no row, so
    // this item gets id 2, and the field inserts below depend on that id as their owner.
    Db().Execute("INSERT INTO world_item (type_id, name) VALUES (1, 'AETHER');");
    Db().Execute("INSERT INTO field (owner_item_id, label, type_id, position) VALUES (2, 'Role', 0, 1);");
    // Labels of one owner are compared without regard to case as well, so 'role' collides with
    // 'Role' even at another position.
    EXPECT_THROW(Db().Execute("INSERT INTO field (owner_item_id, label, type_id, position) VALUES (2, 'role', 0, 2);"),
                 DatabaseError);
}

// The counterpart of the project fixture for the application's own database: a new file for each
// test, migrated through the full application step list.
class AppSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection_.emplace(Connection::Open(folder_ / "settings.db"));
        DbMigrator(AppMigrations()).Run(*connection_);
    }
    Connection& Db() { return *connection_; }
    TempFolder folder_;
    std::optional<Connection> connection_;
};

TEST_F(AppSchemaTest, ForeignKeysAndSettingsDefaults) {
    // The set holds a single key, so any other foreign key added to the application schema has to
    // be listed here too.
    EXPECT_EQ(ForeignKeys(Db()), (std::set<std::string>{"writing_stats_by_day(world_id)->world(id) CASCADE"}));
    EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM app_settings"), 0) << "no step inserts the settings row";
    // Inserting a row without naming any column lets SQLite fill in the defaults. The reads below
    // therefore check the values a new row really gets, not just the text of the definitions.
    Db().Execute("INSERT INTO app_settings DEFAULT VALUES;");
    auto row = Db().Prepare(
        "SELECT snapshot_count, snapshot_timeout_minutes, ui_scale, auto_indent, line_height, zoom, "
        "remember_cursor_position, window_state, auto_update, show_word_count, spellcheck_quote_style, "
        "spellcheck_dialogue FROM app_settings");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.GetInt32(0), 10);
    EXPECT_EQ(row.GetInt32(1), 5);
    EXPECT_DOUBLE_EQ(row.GetDouble(2), 1.0);
    EXPECT_EQ(row.GetInt32(3), 1);
    EXPECT_DOUBLE_EQ(row.GetDouble(4), 1.6);
    EXPECT_DOUBLE_EQ(row.GetDouble(5), 1.0);
    EXPECT_EQ(row.GetInt32(6), 1);
    EXPECT_EQ(row.GetInt32(7), 0);
    EXPECT_EQ(row.GetInt32(8), 1);
    EXPECT_EQ(row.GetInt32(9), 1);
    EXPECT_EQ(row.GetString(10), "auto");
    EXPECT_EQ(row.GetString(11), "relaxed");
}

// The same date is accepted for two different worlds and refused the second time for one world, so
// uniqueness rests on the pair and not on the date alone.
TEST_F(AppSchemaTest, WritingStatsAreUniquePerDayAndWorldAndGoWithTheirWorld) {
    Db().Execute(
        "INSERT INTO world (id, name, folder_path, created_on) VALUES (1, 'A', '/a', 't'), (2, 'B', '/b', 't');"
        "INSERT INTO writing_stats_by_day (date, world_id, created_on) VALUES ('2026-01-01', 1, 't');"
        "INSERT INTO writing_stats_by_day (date, world_id, created_on) VALUES ('2026-01-01', 2, 't');");
    EXPECT_THROW(
        Db().Execute("INSERT INTO writing_stats_by_day (date, world_id, created_on) VALUES ('2026-01-01', 1, 't');"),
        DatabaseError);
    // The name is new but the folder path '/a' already belongs to world 1, so the path alone must
    // be unique.
    EXPECT_THROW(Db().Execute("INSERT INTO world (name, folder_path, created_on) VALUES ('C', '/a', 't');"),
                 DatabaseError);
    // World 1 takes its one day of statistics along, and the row of world 2 is the one that
    // remains.
    Db().Execute("DELETE FROM world WHERE id = 1;");
    EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM writing_stats_by_day"), 1);
}

TEST_F(AppSchemaTest, TemplatesAreSeededAsJsonArraysOfFieldDefinitions) {
    struct Case {
        int id;
        int fields;
        // The keys of the last array entry, joined by commas in their stored order. A reordered
        // key fails as well as a missing one.
        const char* keysOfLast;
    };
    // The last entry of template 3 has two more keys than the others, because it describes a
    // reference and has to name its target type and inverse label.
    const Case cases[] = {
        {0, 7, "wellKnownKey,label,type,choices,value"},
        {1, 6, "wellKnownKey,label,type,choices,value"},
        {2, 5, "wellKnownKey,label,type,choices,value"},
        {3, 8, "wellKnownKey,label,type,choices,value,targetTypeId,inverseLabel"},
    };
    EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM template"), 4);
    for (const Case& c : cases) {
        // The path '$[#-1]' picks the last array element, and json_each then gives one row for
        // each of its keys. Validity is read in the same row, and 1 means that the content parses
        // as JSON.
        auto row = Db().Prepare(
            "SELECT json_valid(content), json_array_length(content), "
            "(SELECT group_concat(key) FROM json_each(content, '$[#-1]')) FROM template WHERE id = @id");
        row.Bind("@id", c.id);
        ASSERT_TRUE(row.Step()) << c.id;
        EXPECT_EQ(row.GetInt32(0), 1) << c.id;
        EXPECT_EQ(row.GetInt32(1), c.fields) << c.id;
        EXPECT_EQ(row.GetString(2), c.keysOfLast) << c.id;
    }
    // "choices" is a string holding a JSON array of its own.
    auto roles = Db().Prepare(
        "SELECT json_extract(json_extract(content, '$[2].choices'), '$[9]'), "
        "json_array_length(json_extract(content, '$[2].choices')), json_extract(content, '$[6].label') "
        "FROM template WHERE id = 0");
    ASSERT_TRUE(roles.Step());
    // Index 9 is the tenth and last choice, which agrees with the length of 10 checked next.
    EXPECT_EQ(roles.GetString(0), "Comic Relief");
    EXPECT_EQ(roles.GetInt32(1), 10);
    // Entry 6 is the last of the seven in template 0. Its label must hold a plain ampersand once
    // the JSON is decoded.
    EXPECT_EQ(roles.GetString(2), "Motivations & Goals");

    // json_each turns the array of template 3 into rows, and the type filter keeps the reference
    // fields, types 7 and 8. Each gives its target type and inverse label, so a field that targets
    // type 1 reads "1:Leader of". Six of the eight entries pass the filter, and the expected text
    // follows their order in the array.
    auto targets = Db().Prepare(
        "SELECT group_concat(json_extract(value, '$.targetTypeId') || ':' || json_extract(value, '$.inverseLabel'))"
        " FROM template, json_each(template.content) WHERE template.id = 3 AND json_extract(value, '$.type') >= 7");
    ASSERT_TRUE(targets.Step());
    EXPECT_EQ(targets.GetString(0), "1:Leader of,1:Member of,2:Headquarters of,2:Territory of,6:Ally of,6:Rival of");
    // The pattern has no space after the colon, so it matches compact JSON only. All four
    // templates must contain at least one value written out as null instead of leaving the key
    // away.
    EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM template WHERE content LIKE '%\"value\":null%'"), 4);
}

}  // namespace
}  // namespace orv::storage
