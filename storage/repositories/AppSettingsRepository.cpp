// The settings row: one column list drives the select, the insert, the update and the mapping.
#include "storage/repositories/AppSettingsRepository.h"

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "storage/ChangeWatch.h"
#include "storage/Connection.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

using wire::AppSettings;

// Every member stored by Insert and Save except InstallationId and UpdatedOn, which each write differently:
// (member, column, parameter).
#define ORV_APP_SETTINGS_COLUMNS(X)                                                   \
    X(Theme, "theme", "@theme")                                                       \
    X(DefaultExportPath, "default_export_path", "@defaultExportPath")                 \
    X(SnapshotCount, "snapshot_count", "@snapshotCount")                              \
    X(SnapshotTimeoutMinutes, "snapshot_timeout_minutes", "@snapshotTimeoutMinutes")  \
    X(AutoUpdate, "auto_update", "@autoUpdate")                                       \
    X(UIScale, "ui_scale", "@uiScale")                                                \
    X(AutoIndent, "auto_indent", "@autoIndent")                                       \
    X(FontFamily, "font_family", "@fontFamily")                                       \
    X(LineHeight, "line_height", "@lineHeight")                                       \
    X(Zoom, "zoom", "@zoom")                                                          \
    X(RememberCursorPosition, "remember_cursor_position", "@rememberCursorPosition")  \
    X(ShowWordCount, "show_word_count", "@showWordCount")                             \
    X(SpellcheckEnabled, "spellcheck_enabled", "@spellcheckEnabled")                  \
    X(SpellcheckGrammar, "spellcheck_grammar", "@spellcheckGrammar")                  \
    X(SpellcheckDialect, "spellcheck_dialect", "@spellcheckDialect")                  \
    X(SpellcheckQuoteStyle, "spellcheck_quote_style", "@spellcheckQuoteStyle")        \
    X(SpellcheckDialogue, "spellcheck_dialogue", "@spellcheckDialogue")               \
    X(WritingTimeGoalSeconds, "writing_time_goal_seconds", "@writingTimeGoalSeconds") \
    X(WordsPerDayGoal, "words_per_day_goal", "@wordsPerDayGoal")                      \
    X(NetWordsPerDayGoal, "net_words_per_day_goal", "@netWordsPerDayGoal")            \
    X(AuthorFirstName, "author_first_name", "@authorFirstName")                       \
    X(AuthorLastName, "author_last_name", "@authorLastName")                          \
    X(PenFirstName, "pen_first_name", "@penFirstName")                                \
    X(PenLastName, "pen_last_name", "@penLastName")                                   \
    X(AuthorAddress, "author_address", "@authorAddress")                              \
    X(AuthorPhone, "author_phone", "@authorPhone")                                    \
    X(AuthorEmail, "author_email", "@authorEmail")

// Expands the column list into one piece of SQL text. The three uses are names ("theme,
// default_export_path, ..."), parameters ("@theme, @defaultExportPath, ...") and assignments
// ("theme = @theme, ..."). When asAssignments is set, asParameters has no effect.
std::string JoinColumns(std::string_view separator, bool asParameters, bool asAssignments) {
    std::string text;
    auto add = [&](std::string_view column, std::string_view parameter) {
        // The text is empty only before the first column, so the separator lands between entries
        // and never at either end.
        if (!text.empty()) text += separator;
        if (asAssignments) {
            text += column;
            text += " = ";
            text += parameter;
        } else {
            text += asParameters ? parameter : column;
        }
    };
#define ORV_ADD_COLUMN(member, column, parameter) add(column, parameter);
    ORV_APP_SETTINGS_COLUMNS(ORV_ADD_COLUMN)
#undef ORV_ADD_COLUMN
    return text;
}

// The three columns named here come before the listed ones, and MapAppSettings reads all of them
// by position, so a change to this order must be made there too. The text is built on the first
// call and shared by later ones.
const std::string& SelectSql() {
    static const std::string sql = "SELECT id, installation_id, updated_on, " + JoinColumns(", ", false, false) +
                                   " FROM app_settings ORDER BY id LIMIT 1;";
    return sql;
}

// Names and parameters come from the same list in the same order, so the nth value belongs to the
// nth column. Columns left out here, such as updated_on, seeded_guide and the window columns, get
// whatever the table gives an unnamed column.
const std::string& InsertSql() {
    static const std::string sql = "INSERT INTO app_settings (installation_id, " + JoinColumns(", ", false, false) +
                                   ") VALUES (@installationId, " + JoinColumns(", ", true, false) + ");";
    return sql;
}

// installation_id, seeded_guide and the window columns are not assigned, so saving the settings
// cannot overwrite what their own update methods stored.
const std::string& UpdateSql() {
    static const std::string sql =
        "UPDATE app_settings SET " + JoinColumns(", ", false, true) + ", updated_on = @updatedOn WHERE id = @id;";
    return sql;
}

// Lets an update without an id reach the same row the reads pick. On an empty table the subquery
// gives NULL, "id = NULL" matches nothing, and the update changes no row.
constexpr const char* kFirstRow = "(SELECT id FROM app_settings ORDER BY id LIMIT 1)";

// Writes one member; the two NOT NULL text columns take their defaults when the record has none.
void BindMember(Statement& statement, std::string_view parameter, const std::optional<std::string>& value) {
    // The insert and the update both name this column, and a NULL given for a named column is not
    // replaced by the column's default, so the fallback has to be supplied here.
    if (!value && parameter == "@spellcheckQuoteStyle") {
        statement.Bind(parameter, "auto");
    } else if (!value && parameter == "@spellcheckDialogue") {
        statement.Bind(parameter, "relaxed");
    } else {
        statement.Bind(parameter, value);
    }
}
// Takes the numbers and flags. An optional string fits this template too, but overload resolution
// prefers the plain function above on an equal match, so the NOT NULL fallbacks still apply to
// text.
template <class T>
void BindMember(Statement& statement, std::string_view parameter, const T& value) {
    statement.Bind(parameter, value);
}

// The member's type picks the ReadMember overload. Each takes a non-const reference, so a listed
// member of some other type fails to compile instead of being converted silently.
void ReadMember(const Statement& row, int column, std::optional<std::string>& value) {
    value = row.GetOptionalString(column);
}
void ReadMember(const Statement& row, int column, std::int32_t& value) {
    value = row.GetInt32(column);
}
void ReadMember(const Statement& row, int column, double& value) {
    value = row.GetDouble(column);
}
void ReadMember(const Statement& row, int column, bool& value) {
    value = row.GetBool(column);
}

// Binds the listed members only. The caller still has to bind what its statement adds:
// @installationId for the insert, @id and @updatedOn for the update.
void BindAll(Statement& statement, const AppSettings& settings) {
#define ORV_BIND_COLUMN(member, column, parameter) BindMember(statement, parameter, settings.member);
    ORV_APP_SETTINGS_COLUMNS(ORV_BIND_COLUMN)
#undef ORV_BIND_COLUMN
}

// Depends on the row coming from SelectSql, since the columns are found by number and not by name.
AppSettings MapAppSettings(const Statement& row) {
    AppSettings settings;
    settings.Id = row.GetInt32(0);
    settings.InstallationId = row.GetOptionalString(1);
    settings.UpdatedOn = ReadOptionalTimestamp(row, 2);
    // Columns 0 to 2 are read above, so the list starts at 3: theme is 3, default_export_path 4,
    // snapshot_count 5. The macro lines run in list order, which is also the order of the select.
    int column = 3;
#define ORV_READ_COLUMN(member, name, parameter) ReadMember(row, column++, settings.member);
    ORV_APP_SETTINGS_COLUMNS(ORV_READ_COLUMN)
#undef ORV_READ_COLUMN
    return settings;
}

// No value means the table is empty; GetOrInsert relies on that to decide whether to insert.
std::optional<AppSettings> ReadFirst(Connection& connection) {
    auto select = connection.Prepare(SelectSql());
    if (!select.Step()) return std::nullopt;
    return MapAppSettings(select);
}

// The snapshot rules last read from each settings file, with the count of the table's changes they were read at.
class KnownSnapshotRules {
public:
    // Answers only while the kept rules are still current. A file not kept yet, a change counter
    // that no longer exists and a count that has moved on all give no value, which sends the
    // caller back to the database.
    std::optional<SnapshotRules> Find(const std::string& file) {
        std::lock_guard lock(mutex_);
        const auto found = known_.find(file);
        if (found == known_.end()) return std::nullopt;
        const auto table = found->second.Table.lock();
        // Rules kept at count 7 are returned while the counter reads 7; one counted write makes it
        // 8 and the entry no longer matches. The locked pointer keeps the counter alive during the
        // comparison.
        if (!table || table->Count.load() != found->second.Seen) return std::nullopt;
        return found->second.Rules;
    }

    // The count comes from the caller, who took it before reading. Loading it here instead could
    // pair old rules with the count of a write that came after the read, and Find would then
    // return them as current.
    void Keep(const std::string& file, std::weak_ptr<const TableChanges> table, std::uint64_t seen,
              const SnapshotRules& rules) {
        std::lock_guard lock(mutex_);
        known_.insert_or_assign(file, Entry{std::move(table), seen, rules});
    }

private:
    struct Entry {
        // A weak pointer, so that a kept entry does not prolong the life of the counter.
        std::weak_ptr<const TableChanges> Table;
        std::uint64_t Seen = 0;
        SnapshotRules Rules;
    };
    // Guards known_, which repository objects on different threads may reach at the same time
    // through Known().
    std::mutex mutex_;
    std::map<std::string, Entry> known_;
};

// One store for the whole process, so repository objects opened on the same path text share what
// was read. It is created on first use, and the language makes that creation thread-safe.
KnownSnapshotRules& Known() {
    static KnownSnapshotRules known;
    return known;
}

constexpr std::string_view kSettingsTable = "app_settings";

// The new id is asked of the same connection directly after the insert, because another insert in
// between would change the answer.
std::int32_t InsertRow(Connection& connection, const AppSettings& settings) {
    auto insert = connection.Prepare(InsertSql());
    insert.Bind("@installationId", settings.InstallationId);
    BindAll(insert, settings);
    insert.ExecuteNonQuery();
    return static_cast<std::int32_t>(connection.LastInsertRowId());
}

}  // namespace

// The pool is held by reference, not owned, so it must outlive this object.
AppSettingsRepository::AppSettingsRepository(std::filesystem::path settingsDatabasePath, ConnectionPool& pool)
    : path_(std::move(settingsDatabasePath)), pool_(pool) {}

UnitOfWork AppSettingsRepository::BeginWork(WorkKind kind) const {
    return UnitOfWork(pool_.Open(path_), kind);
}

std::optional<AppSettings> AppSettingsRepository::Get(UnitOfWork& work) const {
    Connection& connection = work.GetConnection();
    return ReadFirst(connection);
}

AppSettings AppSettingsRepository::Insert(UnitOfWork& work, AppSettings settings) const {
    Connection& connection = work.GetConnection();
    settings.Id = InsertRow(connection, settings);
    return settings;
}

// The check and the insert run on the one connection of the unit, so a write unit keeps other
// writers out between them. A new row is not read back: the caller gets the defaults with the new
// id filled in.
AppSettings AppSettingsRepository::GetOrInsert(UnitOfWork& work, const AppSettings& defaults) const {
    Connection& connection = work.GetConnection();
    std::optional<AppSettings> existing = ReadFirst(connection);
    if (!existing) {
        existing = defaults;
        existing->Id = InsertRow(connection, defaults);
    }
    return *existing;
}

bool AppSettingsRepository::Save(UnitOfWork& work, const AppSettings& settings) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(UpdateSql());
    BindAll(update, settings);
    update.Bind("@id", settings.Id);
    // The time is the caller's to set; nothing is stamped here. A record without one clears the
    // stored updated_on.
    if (settings.UpdatedOn) {
        update.Bind("@updatedOn", ToTimestampText(*settings.UpdatedOn));
    } else {
        update.Bind("@updatedOn", nullptr);
    }
    return update.ExecuteNonQuery() > 0;
}

// Takes 64 bits so that the range test comes before the narrowing. A stored 4294967298 would
// narrow to 2 and pass for maximized; here it gives 0, as 4 and -1 do.
std::int32_t AppSettingsRepository::MapWindowState(std::int64_t stored) {
    return stored >= 0 && stored <= 3 ? static_cast<std::int32_t>(stored) : 0;
}

std::optional<SnapshotRules> AppSettingsRepository::GetSnapshotRules(UnitOfWork& work) const {
    Connection& connection = work.GetConnection();
    auto select =
        connection.Prepare("SELECT snapshot_count, snapshot_timeout_minutes FROM app_settings ORDER BY id LIMIT 1;");
    if (!select.Step()) return std::nullopt;
    return SnapshotRules{select.GetInt32(0), select.GetInt32(1)};
}

std::optional<SnapshotRules> AppSettingsRepository::ReadSnapshotRules() const {
    const std::string file = path_.string();
    // A hit returns without opening a connection or waiting for a writer.
    if (auto rules = Known().Find(file)) return rules;
    // A write unit, though it only reads: once it has begun, every other writer of this process has committed or
    // rolled back, so the count taken now matches what the read sees, and any later write counts past it.
    auto work = BeginWork(WorkKind::Write);
    ChangeWatch& watch = work.GetConnection().Watch();
    const std::uint64_t seen = watch.TableVersion(kSettingsTable);
    auto rules = GetSnapshotRules(work);
    work.Commit();
    // A missing row is not remembered, so an empty table is asked again on each call until a row
    // exists.
    if (rules) Known().Keep(file, watch.Table(kSettingsTable), seen, *rules);
    return rules;
}

std::optional<WindowData> AppSettingsRepository::GetWindowData(UnitOfWork& work) const {
    Connection& connection = work.GetConnection();
    auto select =
        connection.Prepare("SELECT window_width, window_height, window_state FROM app_settings ORDER BY id LIMIT 1;");
    if (!select.Step()) return std::nullopt;
    // A width or height never stored stays unset instead of turning into 0. The state is read as
    // 64 bits so that MapWindowState sees the whole stored number.
    return WindowData{select.GetOptionalInt32(0), select.GetOptionalInt32(1), MapWindowState(select.GetInt64(2))};
}

// The state is stored as given, without a range test; GetWindowData maps it on the way back. False
// means there was no row to update.
bool AppSettingsRepository::SaveWindowData(UnitOfWork& work, std::int32_t width, std::int32_t height,
                                           std::int32_t state) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(std::string("UPDATE app_settings SET window_width = @width, window_height = "
                                                 "@height, window_state = @state WHERE id = ") +
                                     kFirstRow + ";");
    update.Bind("@width", width).Bind("@height", height).Bind("@state", state);
    return update.ExecuteNonQuery() > 0;
}

// Width and height stay as they were, so a maximized window can be recorded without losing the
// size saved earlier.
bool AppSettingsRepository::SaveWindowState(UnitOfWork& work, std::int32_t state) const {
    Connection& connection = work.GetConnection();
    auto update =
        connection.Prepare(std::string("UPDATE app_settings SET window_state = @state WHERE id = ") + kFirstRow + ";");
    update.Bind("@state", state);
    return update.ExecuteNonQuery() > 0;
}

// Save skips this column, so an existing row gets its installation id changed here.
bool AppSettingsRepository::UpdateInstallationId(UnitOfWork& work, std::int32_t id,
                                                 const std::string& installationId) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE app_settings SET installation_id = @installationId WHERE id = @id;");
    update.Bind("@installationId", installationId).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// Save writes this column as well, so a settings record read before this call still carries the
// earlier dialect and would store it again.
bool AppSettingsRepository::UpdateSpellcheckDialect(UnitOfWork& work, std::int32_t id,
                                                    const std::string& dialect) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE app_settings SET spellcheck_dialect = @dialect WHERE id = @id;");
    update.Bind("@dialect", dialect).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// No value can mean either that the table is empty or that the column is NULL; the caller cannot
// tell the two apart.
std::optional<std::string> AppSettingsRepository::GetSeededGuide(UnitOfWork& work) const {
    Connection& connection = work.GetConnection();
    auto select = connection.Prepare("SELECT seeded_guide FROM app_settings ORDER BY id LIMIT 1;");
    if (!select.Step()) return std::nullopt;
    return select.GetOptionalString(0);
}

// This column is not in the shared list, so neither Get nor Save carries it; GetSeededGuide is its
// reader.
bool AppSettingsRepository::UpdateSeededGuide(UnitOfWork& work, std::int32_t id,
                                              const std::optional<std::string>& name) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE app_settings SET seeded_guide = @name WHERE id = @id;");
    update.Bind("@name", name).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
