// Steps of a project database: world items and their forms, the manuscript, storylines, maps, dictionary.
#include "storage/schema/ProjectMigrations.h"

#include <string_view>

namespace orv::storage {
namespace {

// Builds the step list that takes a project database from empty to its present schema. Step 1
// creates the shared world_item table, its per-kind tables, the manuscript and the storylines;
// later steps add tables and columns to what earlier ones left. ProjectMigrations turns each entry
// of kSteps into a Migration, whose function DbMigrator calls inside a transaction if the recorded
// version is lower. The steps thus depend on their order: 5 makes map_pin, 6 extends it and 9
// renames it to map_marker, the name that any step after 9 has to use.
struct Step {
    // Compared with the number in schema_version, so it must be above 0, the value recorded for a
    // new database. A number must not be used twice: after the first of two steps numbered 14
    // commits, Run reads 14 before the second and passes over it. Gaps do no harm in themselves,
    // but a number filled in later, below the recorded version, is skipped on that database, so a
    // new step takes a number above the last one.
    int version;
    // One or more statements that run within the runner's transaction, so the text may not contain
    // its own BEGIN or COMMIT. SQLite sets two conditions for ADD COLUMN: a NOT NULL column needs
    // a non-null default, such as 4096 for max_size, and a column with REFERENCES must default to
    // NULL while foreign keys are enforced, as icon_id does. An index takes over its column's
    // collation: world_item.name ignores ASCII case, so the glossary entries Elf and elf collide
    // in ux_glossary_word, while two characters may share a name because that index covers type 5
    // alone.
    std::string_view sql;
};

// The composite keys (id, type_id) and (id, target_type_id) let foreign keys check that a parent and a reference
// target are items of the right kind; the cascades remove every dependent row, so no store deletes them itself.
constexpr Step kSteps[] = {
    {1, R"sql(
CREATE TABLE world_item_type (
    id INTEGER PRIMARY KEY,
    key TEXT NOT NULL UNIQUE
);
INSERT INTO world_item_type (id, key) VALUES
    (1, 'character'), (2, 'location'), (3, 'magic_system'), (4, 'note'), (5, 'glossary_entry');
CREATE TABLE field_type (
    id INTEGER PRIMARY KEY,
    key TEXT NOT NULL UNIQUE
);
INSERT INTO field_type (id, key) VALUES
    (0, 'text_input'), (1, 'text_area'), (2, 'rich_text'), (3, 'dropdown'), (4, 'text_list'), (5, 'toggle'),
    (6, 'image'), (7, 'reference'), (8, 'reference_multiple');
CREATE TABLE world_item (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    type_id INTEGER NOT NULL REFERENCES world_item_type (id),
    name TEXT NOT NULL COLLATE NOCASE,
    parent_item_id INTEGER,
    UNIQUE (id, type_id),
    FOREIGN KEY (parent_item_id, type_id) REFERENCES world_item (id, type_id) ON DELETE CASCADE
);
CREATE INDEX idx_world_item_type_name ON world_item (type_id, name);
CREATE INDEX idx_world_item_parent ON world_item (parent_item_id);
CREATE UNIQUE INDEX ux_glossary_word ON world_item (name) WHERE type_id = 5;

CREATE TABLE book (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title TEXT NOT NULL,
    subtitle TEXT,
    summary TEXT,
    genre TEXT,
    series TEXT,
    volume_number REAL,
    current_draft_id INTEGER,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE TABLE draft (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    book_id INTEGER NOT NULL REFERENCES book (id) ON DELETE CASCADE,
    copyright TEXT,
    dedication TEXT,
    foreword TEXT,
    introduction TEXT,
    default_chapter_image_path TEXT,
    default_chapter_image_placement INTEGER NOT NULL DEFAULT 0,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_draft_book_id ON draft (book_id);
CREATE TABLE title_page (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    draft_id INTEGER NOT NULL UNIQUE REFERENCES draft (id) ON DELETE CASCADE,
    title TEXT,
    subtitle TEXT,
    series TEXT,
    author TEXT,
    image_path TEXT,
    image_placement INTEGER NOT NULL DEFAULT 0,
    image_size INTEGER NOT NULL DEFAULT 1,
    footnote TEXT,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_title_page_draft_id ON title_page (draft_id);
CREATE TABLE chapter (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title TEXT NOT NULL,
    subtitle TEXT,
    header_image_path TEXT,
    header_image_placement INTEGER,
    draft_id INTEGER NOT NULL REFERENCES draft (id) ON DELETE CASCADE,
    position REAL NOT NULL,
    type INTEGER NOT NULL DEFAULT 0,
    content TEXT,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_chapter_draft_position ON chapter (draft_id, position);
CREATE TABLE scene (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    chapter_id INTEGER NOT NULL REFERENCES chapter (id) ON DELETE CASCADE,
    position REAL NOT NULL,
    content TEXT NOT NULL DEFAULT '',
    last_cursor_position INTEGER NOT NULL DEFAULT 0,
    word_count_target INTEGER,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_scene_chapter_position ON scene (chapter_id, position);
CREATE TABLE scene_snapshot (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    scene_id INTEGER NOT NULL REFERENCES scene (id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    created_on TEXT NOT NULL
);
CREATE INDEX idx_scene_snapshot_scene_id ON scene_snapshot (scene_id);

CREATE TABLE character (
    id INTEGER PRIMARY KEY REFERENCES world_item (id) ON DELETE CASCADE,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE TABLE location (
    id INTEGER PRIMARY KEY REFERENCES world_item (id) ON DELETE CASCADE,
    position REAL NOT NULL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE TABLE magic_system (
    id INTEGER PRIMARY KEY REFERENCES world_item (id) ON DELETE CASCADE,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE TABLE note (
    id INTEGER PRIMARY KEY REFERENCES world_item (id) ON DELETE CASCADE,
    content TEXT,
    last_cursor_position INTEGER NOT NULL DEFAULT 0,
    position REAL NOT NULL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE TABLE glossary_entry (
    id INTEGER PRIMARY KEY REFERENCES world_item (id) ON DELETE CASCADE,
    definition TEXT,
    language TEXT,
    part_of_speech TEXT,
    pronunciation TEXT,
    etymology TEXT,
    usage_example TEXT,
    created_on TEXT NOT NULL,
    updated_on TEXT
);

CREATE TABLE field (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    owner_item_id INTEGER NOT NULL REFERENCES world_item (id) ON DELETE CASCADE,
    label TEXT NOT NULL COLLATE NOCASE,
    type_id INTEGER NOT NULL REFERENCES field_type (id),
    position REAL NOT NULL,
    value TEXT,
    choices TEXT,
    well_known_key TEXT,
    inverse_label TEXT,
    target_type_id INTEGER REFERENCES world_item_type (id),
    UNIQUE (owner_item_id, label),
    UNIQUE (id, target_type_id)
);
CREATE INDEX idx_field_owner_position ON field (owner_item_id, position);
CREATE TABLE reference (
    field_id INTEGER NOT NULL,
    target_item_id INTEGER NOT NULL,
    target_type_id INTEGER NOT NULL,
    PRIMARY KEY (field_id, target_item_id),
    FOREIGN KEY (field_id, target_type_id) REFERENCES field (id, target_type_id) ON DELETE CASCADE,
    FOREIGN KEY (target_item_id, target_type_id) REFERENCES world_item (id, type_id) ON DELETE CASCADE
);
CREATE INDEX idx_reference_target ON reference (target_item_id);

CREATE TABLE storyline (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    description TEXT,
    position REAL NOT NULL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE TABLE storyline_book (
    storyline_id INTEGER NOT NULL REFERENCES storyline (id) ON DELETE CASCADE,
    book_id INTEGER NOT NULL REFERENCES book (id) ON DELETE CASCADE,
    PRIMARY KEY (storyline_id, book_id)
);
CREATE TABLE plot (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    storyline_id INTEGER NOT NULL REFERENCES storyline (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    archetype TEXT,
    summary TEXT,
    position REAL NOT NULL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_plot_storyline_position ON plot (storyline_id, position);
CREATE TABLE plot_book (
    plot_id INTEGER NOT NULL REFERENCES plot (id) ON DELETE CASCADE,
    book_id INTEGER NOT NULL REFERENCES book (id) ON DELETE CASCADE,
    PRIMARY KEY (plot_id, book_id)
);
CREATE TABLE plot_event (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    plot_id INTEGER NOT NULL REFERENCES plot (id) ON DELETE CASCADE,
    description TEXT,
    is_completed INTEGER NOT NULL DEFAULT 0,
    position REAL NOT NULL,
    position_x REAL,
    position_y REAL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_plot_event_plot_position ON plot_event (plot_id, position);
CREATE TABLE plot_event_character (
    plot_event_id INTEGER NOT NULL REFERENCES plot_event (id) ON DELETE CASCADE,
    character_id INTEGER NOT NULL REFERENCES character (id) ON DELETE CASCADE,
    PRIMARY KEY (plot_event_id, character_id)
);
CREATE TABLE plot_event_connection (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    source_plot_event_id INTEGER NOT NULL REFERENCES plot_event (id) ON DELETE CASCADE,
    target_plot_event_id INTEGER NOT NULL REFERENCES plot_event (id) ON DELETE CASCADE,
    label TEXT,
    source_handle TEXT,
    target_handle TEXT
);

CREATE TABLE image_metadata (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    filename TEXT NOT NULL UNIQUE,
    label TEXT,
    position REAL NOT NULL DEFAULT 0,
    crop_left REAL NOT NULL DEFAULT 0,
    crop_top REAL NOT NULL DEFAULT 0,
    crop_width REAL NOT NULL DEFAULT 0,
    crop_height REAL NOT NULL DEFAULT 0,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE TABLE favorite_name (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    created_on TEXT NOT NULL
);
)sql"},
    {2, R"sql(
CREATE TABLE map (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    draft_id INTEGER NOT NULL REFERENCES draft (id) ON DELETE CASCADE,
    caption TEXT,
    image_path TEXT,
    page_span INTEGER NOT NULL DEFAULT 0,
    position REAL NOT NULL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_map_draft_position ON map (draft_id, position);
)sql"},
    {3, R"sql(
INSERT INTO world_item_type (id, key) VALUES (6, 'organization');
CREATE TABLE organization (
    id INTEGER PRIMARY KEY REFERENCES world_item (id) ON DELETE CASCADE,
    position REAL NOT NULL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
)sql"},
    {4, R"sql(
CREATE TABLE location_map (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    location_id INTEGER NOT NULL UNIQUE REFERENCES location (id) ON DELETE CASCADE,
    image_path TEXT NOT NULL,
    image_width INTEGER NOT NULL,
    image_height INTEGER NOT NULL,
    scale_value REAL,
    scale_unit TEXT,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
)sql"},
    {5, R"sql(
CREATE TABLE map_pin (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    location_map_id INTEGER NOT NULL REFERENCES location_map (id) ON DELETE CASCADE,
    target_location_id INTEGER NOT NULL REFERENCES location (id) ON DELETE CASCADE,
    x REAL NOT NULL,
    y REAL NOT NULL,
    color TEXT,
    size INTEGER,
    label_mode INTEGER NOT NULL DEFAULT 1,
    created_on TEXT NOT NULL,
    updated_on TEXT,
    UNIQUE (location_map_id, target_location_id)
);
CREATE INDEX idx_map_pin_target ON map_pin (target_location_id);
)sql"},
    {6, R"sql(
CREATE TABLE icon (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    file_name TEXT NOT NULL,
    source TEXT NOT NULL,
    created_on TEXT NOT NULL,
    UNIQUE (source, name)
);
ALTER TABLE map_pin ADD COLUMN icon_id INTEGER REFERENCES icon (id) ON DELETE SET NULL;
ALTER TABLE map_pin ADD COLUMN frame INTEGER NOT NULL DEFAULT 3;
ALTER TABLE map_pin ADD COLUMN label_text TEXT;
)sql"},
    {7, R"sql(
ALTER TABLE map ADD COLUMN location_id INTEGER REFERENCES location (id) ON DELETE SET NULL;
ALTER TABLE map ADD COLUMN show_pins INTEGER NOT NULL DEFAULT 1;
ALTER TABLE map ADD COLUMN show_labels INTEGER NOT NULL DEFAULT 1;
ALTER TABLE map ADD COLUMN show_scale_bar INTEGER NOT NULL DEFAULT 1;
ALTER TABLE map ADD COLUMN pin_size INTEGER NOT NULL DEFAULT 2;
ALTER TABLE map ADD COLUMN tone INTEGER NOT NULL DEFAULT 0;
ALTER TABLE map ADD COLUMN brightness INTEGER NOT NULL DEFAULT 0;
ALTER TABLE map ADD COLUMN contrast INTEGER NOT NULL DEFAULT 0;
)sql"},
    {8, "ALTER TABLE map ADD COLUMN max_size INTEGER NOT NULL DEFAULT 4096;"},
    // The index keeps its old name idx_map_pin_target after the rename.
    {9, R"sql(
ALTER TABLE map_pin RENAME TO map_marker;
ALTER TABLE map_marker ADD COLUMN shape INTEGER NOT NULL DEFAULT 0;
ALTER TABLE map_marker ADD COLUMN points TEXT;
ALTER TABLE map_marker ADD COLUMN fill_opacity INTEGER NOT NULL DEFAULT 20;
ALTER TABLE map_marker ADD COLUMN border_width INTEGER NOT NULL DEFAULT 2;
ALTER TABLE map_marker ADD COLUMN border_style INTEGER NOT NULL DEFAULT 0;
ALTER TABLE map_marker ADD COLUMN corners INTEGER NOT NULL DEFAULT 0;
ALTER TABLE map ADD COLUMN show_regions INTEGER NOT NULL DEFAULT 1;
)sql"},
    {10, "ALTER TABLE draft ADD COLUMN hidden_front_matter TEXT NOT NULL DEFAULT '';"},
    {11, R"sql(
CREATE TABLE back_matter_section (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    draft_id INTEGER NOT NULL REFERENCES draft (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    content TEXT,
    position REAL NOT NULL,
    hidden INTEGER NOT NULL DEFAULT 0,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
CREATE INDEX idx_back_matter_section_draft_position ON back_matter_section (draft_id, position);
)sql"},
    {12, R"sql(
CREATE TABLE shared_back_matter_section (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    content TEXT,
    position REAL NOT NULL,
    created_on TEXT NOT NULL,
    updated_on TEXT
);
ALTER TABLE back_matter_section ADD COLUMN shared_section_id INTEGER
    REFERENCES shared_back_matter_section (id) ON DELETE CASCADE;
CREATE INDEX idx_back_matter_section_shared ON back_matter_section (shared_section_id);
)sql"},
    {13, R"sql(
CREATE TABLE dictionary_word (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    word TEXT NOT NULL UNIQUE,
    created_on TEXT NOT NULL
);
)sql"},
};

}  // namespace

// Touches no database; the SQL waits for Run, which takes a new database through all 13 steps and
// one recorded at 11 through 12 and 13 only. In the resulting schema the kind travels with each
// reference: if field 7 has target type 2, the row (7, 12, 2) is accepted only if item 12 is
// itself of type 2. With an item of type 1 that row fails the world_item key, and (7, 12, 1) fails
// the field key. A field without a target type can have no reference rows, since target_type_id is
// NOT NULL there.
std::vector<Migration> ProjectMigrations() {
    // Built afresh on each call, so a caller can move the list into a DbMigrator, which takes it
    // by value, without affecting another caller.
    std::vector<Migration> migrations;
    // Keeps the array's ascending order, though DbMigrator sorts again by number. The order
    // carries real dependencies: step 7 alters the map table of step 2, step 12 adds a column to
    // the table of step 11, and an item of type 6 can refer to its kind only after step 3 has
    // inserted it. Each step commits separately, so if step 12 fails on a database at version 9,
    // steps 10 and 11 stay and the next run starts at 12.
    for (const Step& step : kSteps) {
        // The function holds a copy of the view and no reference to step, and the literal behind
        // the view lasts for the whole program, so it can run long after this loop. No parameters
        // are bound, so a step's text has to be complete in itself. An exception from Execute
        // leaves Run before the version is updated. The checks and cascades in these tables act
        // only while SQLite's foreign_keys setting is on for the connection, and a step cannot
        // switch it, because that setting does not change inside a transaction.
        migrations.push_back({step.version, [sql = step.sql](Connection& connection) { connection.Execute(sql); }});
    }
    // The highest number in this list is what DbMigrator takes as the newest known version, so a
    // database recorded at 14 is refused while the list ends at 13. kProjectSchemaVersion states
    // the same number by hand, so a new step changes both.
    return migrations;
}

}  // namespace orv::storage
