// Steps of the application database: the library index, settings, statistics, field templates, dictionary.
#include "storage/schema/AppMigrations.h"

#include <string_view>

#include "storage/schema/TemplateSeeds.h"

namespace orv::storage {
namespace {

// Supplies the migration runner with the application database's history as a list of numbered,
// ready-to-run steps. Each entry of kSteps pairs a number with its SQL, and AppMigrations wraps
// that text in a function that binds the seed texts when the runner calls it, not when the list is
// built. DbMigrator then sorts the list, skips the numbers already recorded and runs the rest in
// one transaction each. Editing a step therefore has no effect on a database that has passed it; a
// schema change needs a new, higher number.
struct Step {
    // Must be above 0, because a new database is recorded at version 0 and Run skips every number
    // that is not greater.
    int version;
    std::string_view sql;
};

// A new database runs all nine steps, so step 4 rewrites the three rows that step 1 has just
// filled with the same texts. A NOT NULL column added by ALTER TABLE needs a non-null default,
// which SQLite then gives to existing settings rows.
constexpr Step kSteps[] = {
    {1, R"sql(
CREATE TABLE world (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    folder_path TEXT NOT NULL UNIQUE,
    created_on TEXT NOT NULL,
    last_opened_on TEXT
);
CREATE INDEX idx_world_folder_path ON world (folder_path);
CREATE TABLE app_settings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    theme TEXT,
    default_export_path TEXT,
    snapshot_count INTEGER NOT NULL DEFAULT 10,
    snapshot_timeout_minutes INTEGER NOT NULL DEFAULT 5,
    ui_scale REAL NOT NULL DEFAULT 1.0,
    auto_indent INTEGER NOT NULL DEFAULT 1,
    font_family TEXT,
    line_height REAL NOT NULL DEFAULT 1.6,
    zoom REAL NOT NULL DEFAULT 1.0,
    remember_cursor_position INTEGER NOT NULL DEFAULT 1,
    writing_time_goal_seconds INTEGER NOT NULL DEFAULT 0,
    words_per_day_goal INTEGER NOT NULL DEFAULT 0,
    net_words_per_day_goal INTEGER NOT NULL DEFAULT 0,
    author_first_name TEXT,
    author_last_name TEXT,
    pen_first_name TEXT,
    pen_last_name TEXT,
    author_address TEXT,
    author_phone TEXT,
    author_email TEXT,
    window_width INTEGER,
    window_height INTEGER,
    window_state INTEGER NOT NULL DEFAULT 0,
    updated_on TEXT
);
CREATE TABLE writing_stats_by_day (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    world_id INTEGER NOT NULL REFERENCES world (id) ON DELETE CASCADE,
    total_seconds INTEGER NOT NULL DEFAULT 0,
    words_written INTEGER NOT NULL DEFAULT 0,
    net_words_written INTEGER NOT NULL DEFAULT 0,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE UNIQUE INDEX idx_writing_stats_date_world ON writing_stats_by_day (date, world_id);
CREATE TABLE template (
    id INTEGER PRIMARY KEY,
    content TEXT
);
INSERT INTO template (id, content) VALUES (0, @character);
INSERT INTO template (id, content) VALUES (1, @magicSystem);
INSERT INTO template (id, content) VALUES (2, @location);
)sql"},
    {2, "ALTER TABLE app_settings ADD COLUMN installation_id TEXT;"},
    {3, "ALTER TABLE app_settings ADD COLUMN auto_update INTEGER NOT NULL DEFAULT 1;"},
    // Brings databases seeded by an earlier release to the current texts.
    {4, R"sql(
UPDATE template SET content = @character WHERE id = 0;
UPDATE template SET content = @magicSystem WHERE id = 1;
UPDATE template SET content = @location WHERE id = 2;
)sql"},
    {5, "INSERT INTO template (id, content) VALUES (3, @organization);"},
    {6, "ALTER TABLE app_settings ADD COLUMN show_word_count INTEGER NOT NULL DEFAULT 1;"},
    {7, R"sql(
CREATE TABLE dictionary_word (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    word TEXT NOT NULL UNIQUE,
    created_on TEXT NOT NULL
);
)sql"},
    {8, R"sql(
ALTER TABLE app_settings ADD COLUMN spellcheck_enabled INTEGER NOT NULL DEFAULT 1;
ALTER TABLE app_settings ADD COLUMN spellcheck_grammar INTEGER NOT NULL DEFAULT 1;
ALTER TABLE app_settings ADD COLUMN spellcheck_dialect TEXT;
ALTER TABLE app_settings ADD COLUMN spellcheck_quote_style TEXT NOT NULL DEFAULT 'auto';
ALTER TABLE app_settings ADD COLUMN spellcheck_dialogue TEXT NOT NULL DEFAULT 'relaxed';
CREATE TABLE spellcheck_disabled_rule (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    rule_id TEXT NOT NULL UNIQUE,
    created_on TEXT NOT NULL
);
)sql"},
    {9, "ALTER TABLE app_settings ADD COLUMN seeded_guide TEXT;"},
};

}  // namespace

std::vector<Migration> AppMigrations() {
    std::vector<Migration> migrations;
    for (const Step& step : kSteps) {
        // Copies the view, not the characters; these sit in string literals that live as long as
        // the program, so the function can outlast this loop.
        migrations.push_back({step.version, [sql = step.sql](Connection& connection) {
                                  // The same four values go to every step: step 1 names three of
                                  // them, step 5 only @organization and step 2 none, so Execute
                                  // has to accept names that are absent from the SQL.
                                  const DbParameter seeds[] = {
                                      {"@character", std::string(kCharacterTemplate)},
                                      {"@magicSystem", std::string(kMagicSystemTemplate)},
                                      {"@location", std::string(kLocationTemplate)},
                                      {"@organization", std::string(kOrganizationTemplate)},
                                  };
                                  connection.Execute(sql, seeds);
                              }});
    }
    return migrations;
}

}  // namespace orv::storage
