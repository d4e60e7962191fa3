// The note rows: a world_item of kind note joined with its own row of text, cursor and position.
#include "storage/repositories/NoteRepository.h"

#include <utility>

#include "storage/Timestamps.h"
#include "storage/repositories/WorldItemStore.h"
#include "storage/repositories/WorldItemTree.h"

namespace orv::storage {

namespace {

// Stores a note as two rows sharing one id: the world_item row holds its name, parent and kind,
// the note row its text, cursor, position and timestamps. Reads join the two and filter on the
// kind, and ReadNote turns each row into a record. Writes go to whichever side owns the column:
// text updates touch the note table directly, while renames and deletes pass through the shared
// item store and moves through the shared tree code. Each method works on the connection of the
// unit it is given, so both halves of a change belong to the same unit.
constexpr TreeKind kNotes{wire::WorldItemType::Note, "note"};
constexpr auto kNoteType = static_cast<std::int32_t>(wire::WorldItemType::Note);

// Columns id, name, parent, position, created, updated, then optionally content and cursor.
wire::Note ReadNote(const Statement& row, bool withContent) {
    wire::Note note;
    note.Id = row.GetInt32(0);
    note.Name = row.GetString(1);
    note.ParentNoteId = row.GetOptionalInt32(2);
    note.Position = row.GetDouble(3);
    // Notes keep the UTC kind of their stored timestamps.
    note.CreatedOn = ReadUtcTimestamp(row.GetString(4));
    // Insert does not write updated_on, so a null here is expected; the record then keeps its
    // default.
    if (!row.IsNull(5)) note.UpdatedOn = ReadUtcTimestamp(row.GetString(5));
    // Columns 6 and 7 exist only in the select of GetById. GetSummaries must pass false, because
    // its statement stops at column 5.
    if (withContent) {
        note.Content = row.GetOptionalString(6);
        note.LastCursorPosition = row.GetInt32(7);
    }
    return note;
}

// Needed because a rename changes only world_item, while the timestamp lives in the note row.
void StampUpdated(Connection& connection, std::int32_t id) {
    auto stamp = connection.Prepare("UPDATE note SET updated_on = @updatedOn WHERE id = @id;");
    stamp.Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    stamp.ExecuteNonQuery();
}

}  // namespace

// The parameter is moved into worlds_ first, and items_ then copies from the member. This relies
// on worlds_ being declared before items_ in the class, since members are initialised in
// declaration order.
NoteRepository::NoteRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)), items_(worlds_) {}

std::vector<wire::Note> NoteRepository::GetSummaries(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare(
        "SELECT w.id, w.name, w.parent_item_id, n.position, n.created_on, n.updated_on "
        "FROM world_item w JOIN note n ON n.id = w.id WHERE w.type_id = @typeId ORDER BY n.position ASC;");
    select.Bind("@typeId", kNoteType);
    std::vector<wire::Note> notes;
    while (select.Step()) notes.push_back(ReadNote(select, false));
    return notes;
}

std::optional<wire::Note> NoteRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    auto select = work.GetConnection().Prepare(
        "SELECT w.id, w.name, w.parent_item_id, n.position, n.created_on, n.updated_on, n.content, "
        "n.last_cursor_position FROM world_item w JOIN note n ON n.id = w.id "
        "WHERE w.id = @id AND w.type_id = @typeId;");
    select.Bind("@id", id).Bind("@typeId", kNoteType);
    if (!select.Step()) return std::nullopt;
    return ReadNote(select, true);
}

double NoteRepository::GetMaxPosition(UnitOfWork& work, std::optional<std::int32_t> parentId) const {
    return WorldItemTree::GetMaxPosition(work.GetConnection(), kNotes, parentId);
}

wire::Note NoteRepository::Insert(UnitOfWork& work, wire::Note note) const {
    RequireFinitePosition(note.Position);
    // The shared row comes first because it supplies the id that the note row reuses and that
    // every join here depends on. An absent name is passed on as an empty string, but the returned
    // record keeps it absent.
    const std::int32_t id = items_.Insert(work, wire::WorldItemType::Note,
                                                           note.Name.value_or(std::string()), note.ParentNoteId);
    auto insert = work.GetConnection().Prepare(
        "INSERT INTO note (id, content, last_cursor_position, position, created_on) "
        "VALUES (@id, @content, @lastCursorPosition, @position, @createdOn);");
    insert.Bind("@id", id)
        .Bind("@content", note.Content)
        .Bind("@lastCursorPosition", note.LastCursorPosition)
        .Bind("@position", note.Position)
        .Bind("@createdOn", ToTimestampText(note.CreatedOn));
    insert.ExecuteNonQuery();
    note.Id = id;
    return note;
}

bool NoteRepository::UpdateContent(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& content,
                                   std::int32_t cursorPosition) const {
    auto update = work.GetConnection().Prepare(
        "UPDATE note SET content = @content, last_cursor_position = @lastCursorPosition, updated_on = @updatedOn "
        "WHERE id = @id;");
    update.Bind("@content", content)
        .Bind("@lastCursorPosition", cursorPosition)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool NoteRepository::UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const {
    const bool changed = items_.UpdateName(work, id, wire::WorldItemType::Note, name);
    // Stamps only after a successful rename, so an id that matched no note leaves the timestamps
    // alone.
    if (changed) StampUpdated(work.GetConnection(), id);
    return changed;
}

wire::MoveResult NoteRepository::Move(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> newParentId,
                                      double newPosition) const {
    return WorldItemTree::Move(work, kNotes, id, newParentId, newPosition);
}

bool NoteRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    return items_.Delete(work, id, wire::WorldItemType::Note);
}

}  // namespace orv::storage
