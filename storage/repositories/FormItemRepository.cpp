// The rows of the four kinds of world item with a form: world_item, the kind's own row and the form fields.
#include "storage/repositories/FormItemRepository.h"

#include <sqlite3.h>

#include <set>
#include <stdexcept>
#include <utility>

#include "base/Errors.h"
#include "storage/Timestamps.h"
#include "storage/repositories/FormFieldStore.h"
#include "storage/repositories/WorldItemStore.h"

namespace orv::storage {

namespace {

// Each operation combines a kind's compile-time constants (Type, Table and, for trees, Parent)
// with SQL text, so one set of templates serves flat lists and trees. Inserts and updates go to
// world_item first, through items_, then to the kind's own table under the same id, then to the
// form through fields_. Reads map rows to records while a statement steps and attach the forms
// once that statement's block has ended. All steps share the caller's UnitOfWork, and committing
// it is left to the caller.
template <class Kind>
constexpr std::int32_t TypeId() {
    return static_cast<std::int32_t>(Kind::Type);
}

template <class Kind>
constexpr TreeKind Tree() {
    return TreeKind{Kind::Type, Kind::Table};
}

// Only an absent name throws; an empty string passes. The result refers into the caller's
// optional, so it must not outlive or survive a change to that record.
const std::string& RequireName(const std::optional<std::string>& name) {
    // The schema refuses a NULL name as well; this says which value was wrong before any row is written.
    if (!name) throw base::ArgumentError("A world item needs a name");
    return *name;
}

// SQLite fails a LIKE whose pattern is past the connection's limit ("pattern too complex"); a term that long is
// answered as one that matches nothing.
bool PatternTooLong(Connection& connection, const std::string& pattern) {
    // The argument -1 reads the limit and leaves it as it is.
    const int limit = sqlite3_limit(connection.Handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    // The size counts bytes and includes the two "%" signs the callers add. At a limit of 50000, a
    // term of 49998 bytes still runs and one of 49999 does not. The sign test comes first because
    // a negative limit would turn into a huge number in the cast.
    return limit >= 0 && pattern.size() > static_cast<std::size_t>(limit);
}

// The name lives in world_item but updated_on in the kind's table, so a rename needs this second
// statement. Callers run it only after the name update has matched. The table name is joined into
// the text because SQL parameters cannot stand for identifiers; it comes from the kind's constant,
// not from input.
template <class Kind>
void StampUpdated(Connection& connection, std::int32_t id) {
    auto stamp =
        connection.Prepare(std::string("UPDATE ") + Kind::Table + " SET updated_on = @updatedOn WHERE id = @id;");
    stamp.Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    stamp.ExecuteNonQuery();
}

// Columns id, name, then for trees parent and position, then created and updated when withTimestamps.
template <class Kind>
typename Kind::Record ReadRecord(const Statement& row, bool withTree, bool withTimestamps) {
    typename Kind::Record record;
    record.Id = row.GetInt32(0);
    record.Name = row.GetString(1);
    // The counter lets the timestamps follow whatever came before: with parent and position at 2
    // and 3 they sit at 4 and 5, for a flat kind at 2 and 3.
    int column = 2;
    // Flat kinds have no Parent member, so this branch must be dropped at compile time; for them
    // withTree has no effect.
    if constexpr (TreeItemKind<Kind>) {
        if (withTree) {
            record.*Kind::Parent = row.GetOptionalInt32(column++);
            record.Position = row.GetDouble(column++);
        }
    }
    if (withTimestamps) {
        record.CreatedOn = ReadTimestamp(row.GetString(column));
        record.UpdatedOn = ReadOptionalTimestamp(row, column + 1);
    }
    return record;
}

// The column order must stay in step with ReadRecord, which reads by index. The text stops before
// WHERE so that callers can add their own filter and order. The inner join leaves out a world_item
// that has no row in the kind's table.
template <class Kind>
std::string SelectColumns() {
    std::string sql = "SELECT w.id, w.name";
    if constexpr (TreeItemKind<Kind>) sql += ", w.parent_item_id, i.position";
    sql += ", i.created_on, i.updated_on FROM world_item w JOIN ";
    sql += Kind::Table;
    sql += " i ON i.id = w.id";
    return sql;
}

// Each record gets its form from one read of every field of the kind; owners without fields get an empty list.
template <class Record>
void AttachForms(const FieldStore& fields, UnitOfWork& work, wire::WorldItemType type, std::vector<Record>& records) {
    auto forms = fields.GetForType(work, type);
    for (Record& record : records) {
        auto form = forms.find(record.Id);
        if (form == forms.end()) {
            // The list is made present but empty, because an absent one means something else to
            // Update: keep the stored form.
            record.Fields.emplace();
        } else {
            // Moving empties the map's entry, so an id may occur only once in records.
            record.Fields = std::move(form->second);
        }
    }
}

// Makes one GetForOwner call per record, so the cost follows the number of search hits and not the
// number of fields stored for the whole kind.
template <class Record>
void AttachOwnForms(const FieldStore& fields, UnitOfWork& work, std::vector<Record>& records) {
    for (Record& record : records) record.Fields = fields.GetForOwner(work, record.Id);
}

}  // namespace

// The two stores are built from the member worlds_, since the parameter has already been moved
// from. This relies on worlds_ being declared before them in the class.
template <class Kind>
FormItemRepository<Kind>::FormItemRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)), fields_(worlds_), items_(worlds_) {}

template <class Kind>
std::vector<typename Kind::Record> FormItemRepository<Kind>::GetSummaries(UnitOfWork& work) const
    requires(!TreeItemKind<Kind>) {
    Connection& connection = work.GetConnection();
    std::vector<Record> records;
    {
        // The inner block ends this statement before AttachForms starts its own read.
        auto select = connection.Prepare("SELECT id, name FROM world_item WHERE type_id = @typeId ORDER BY name ASC;");
        select.Bind("@typeId", TypeId<Kind>());
        while (select.Step()) records.push_back(ReadRecord<Kind>(select, false, false));
    }
    AttachForms(fields_, work, Kind::Type, records);
    return records;
}

template <class Kind>
std::vector<typename Kind::Record> FormItemRepository<Kind>::GetAll(UnitOfWork& work) const requires
    TreeItemKind<Kind> {
    Connection& connection = work.GetConnection();
    std::vector<Record> records;
    {
        // Positions are compared across all levels, so a child at position 1 comes before its
        // parent at position 2. Code that builds a tree from the list cannot expect parents first.
        auto select = connection.Prepare(SelectColumns<Kind>() + " WHERE w.type_id = @typeId ORDER BY i.position ASC;");
        select.Bind("@typeId", TypeId<Kind>());
        while (select.Step()) records.push_back(ReadRecord<Kind>(select, true, true));
    }
    AttachForms(fields_, work, Kind::Type, records);
    return records;
}

template <class Kind>
std::optional<typename Kind::Record> FormItemRepository<Kind>::GetById(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    // Declared outside the block so that the record outlives the statement it is read from.
    std::optional<Record> record;
    {
        // The type filter makes the id of another kind's item come back as not found.
        auto select = connection.Prepare(SelectColumns<Kind>() + " WHERE w.id = @id AND w.type_id = @typeId;");
        select.Bind("@id", id).Bind("@typeId", TypeId<Kind>());
        if (!select.Step()) return std::nullopt;
        record = ReadRecord<Kind>(select, true, true);
    }
    record->Fields = fields_.GetForOwner(work, id);
    return record;
}

template <class Kind>
double FormItemRepository<Kind>::GetMaxPosition(UnitOfWork& work, std::optional<std::int32_t> parentId) const requires
    TreeItemKind<Kind> {
    return WorldItemTree::GetMaxPosition(work.GetConnection(), Tree<Kind>(), parentId);
}

// Takes the record by value and returns it with its new id and field ids; an lvalue the caller
// passed in stays unchanged, so the result is the one to use.
template <class Kind>
typename Kind::Record FormItemRepository<Kind>::Insert(UnitOfWork& work, Record record) const {
    Connection& connection = work.GetConnection();
    std::optional<std::int32_t> parent;
    if constexpr (TreeItemKind<Kind>) {
        // Runs before the first write, so a position refused here leaves no world_item row behind.
        RequireFinitePosition(record.Position);
        parent = record.*Kind::Parent;
    }
    // world_item comes first because the id it yields is the key of the kind's row and the owner
    // of the fields. For flat kinds parent is still empty here.
    const std::int32_t id =
        items_.Insert(work, Kind::Type, RequireName(record.Name), parent);
    std::string sql = std::string("INSERT INTO ") + Kind::Table;
    if constexpr (TreeItemKind<Kind>) {
        sql += " (id, position, created_on) VALUES (@id, @position, @createdOn);";
    } else {
        sql += " (id, created_on) VALUES (@id, @createdOn);";
    }
    auto insert = connection.Prepare(sql);
    insert.Bind("@id", id).Bind("@createdOn", ToTimestampText(record.CreatedOn));
    // Bound only where the statement above names @position.
    if constexpr (TreeItemKind<Kind>) insert.Bind("@position", record.Position);
    insert.ExecuteNonQuery();
    // Called even for an absent form, unlike in Update: a new item has no stored fields to lose.
    fields_.Reconcile(work, id, record.Fields);
    record.Id = id;
    return record;
}

// The record is taken by reference so that the ids of newly inserted fields reach the caller.
template <class Kind>
bool FormItemRepository<Kind>::Update(UnitOfWork& work, Record& record) const {
    Connection& connection = work.GetConnection();
    const bool matched =
        items_.UpdateName(work, record.Id, Kind::Type, RequireName(record.Name));
    // Leaves before the stamp and the form, so a missing item gets no field rows.
    if (!matched) return false;
    StampUpdated<Kind>(connection, record.Id);
    // Without this test an absent form would reach Reconcile, which deletes all fields of the
    // owner.
    if (record.Fields) fields_.Reconcile(work, record.Id, record.Fields);
    return true;
}

template <class Kind>
bool FormItemRepository<Kind>::UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const {
    Connection& connection = work.GetConnection();
    const bool matched = items_.UpdateName(work, id, Kind::Type, name);
    if (matched) StampUpdated<Kind>(connection, id);
    return matched;
}

template <class Kind>
wire::MoveResult FormItemRepository<Kind>::Move(UnitOfWork& work, std::int32_t id,
                                                std::optional<std::int32_t> newParentId,
                                                double newPosition) const requires TreeItemKind<Kind> {
    return WorldItemTree::Move(work, Tree<Kind>(), id, newParentId, newPosition);
}

template <class Kind>
bool FormItemRepository<Kind>::Delete(UnitOfWork& work, std::int32_t id) const {
    return items_.Delete(work, id, Kind::Type);
}

template <class Kind>
std::vector<typename Kind::Record> FormItemRepository<Kind>::SearchByName(UnitOfWork& work,
                                                                          const std::string& term) const {
    Connection& connection = work.GetConnection();
    std::vector<Record> records;
    // An empty term gives "%%", which matches every name of the kind.
    const std::string pattern = "%" + term + "%";
    if (PatternTooLong(connection, pattern)) return records;
    {
        auto select = connection.Prepare(
            "SELECT id, name FROM world_item WHERE type_id = @typeId AND name LIKE @pattern ORDER BY name ASC;");
        select.Bind("@typeId", TypeId<Kind>()).Bind("@pattern", pattern);
        while (select.Step()) records.push_back(ReadRecord<Kind>(select, false, false));
    }
    AttachOwnForms(fields_, work, records);
    return records;
}

std::vector<wire::Character> CharacterRepository::SearchByNameOrAlias(UnitOfWork& work, const std::string& term) const {
    Connection& connection = work.GetConnection();
    std::vector<wire::Character> records;
    const std::string pattern = "%" + term + "%";
    if (PatternTooLong(connection, pattern)) return records;
    {
        // The second half finds characters through their alias field, and ORDER BY sorts the
        // combined result. If both the name and the alias of character 7 match, both halves yield
        // the same id and name and UNION keeps one row.
        auto select = connection.Prepare(
            "SELECT id, name FROM world_item WHERE type_id = @typeId AND name LIKE @pattern "
            "UNION "
            "SELECT w.id, w.name FROM world_item w JOIN field f ON f.owner_item_id = w.id "
            "WHERE w.type_id = @typeId AND f.well_known_key = 'character.aliases' AND f.value LIKE @pattern "
            "ORDER BY name ASC;");
        // Each name occurs twice in the statement but is one parameter to SQLite, so one Bind
        // serves both halves.
        select.Bind("@typeId", TypeId<CharacterKind>()).Bind("@pattern", pattern);
        std::set<std::int32_t> seen;
        while (select.Step()) {
            // Compares the id alone, so a character is kept at its first place in name order.
            if (!seen.insert(select.GetInt32(0)).second) continue;
            records.push_back(ReadRecord<CharacterKind>(select, false, false));
        }
    }
    AttachOwnForms(Fields(), work, records);
    return records;
}

// The template bodies are in this source file, so other files can link only against the kinds
// instantiated here; a new kind needs its own line. Members whose requires clause a kind does not
// meet are left out of its instantiation.
template class FormItemRepository<CharacterKind>;
template class FormItemRepository<MagicSystemKind>;
template class FormItemRepository<LocationKind>;
template class FormItemRepository<OrganizationKind>;

}  // namespace orv::storage
