// Storyline rows, their order and their book links, inside the caller's unit of work.
#include "storage/repositories/StorylineRepository.h"

#include <stdexcept>
#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"
#include "storage/repositories/BookLinks.h"
#include "storage/PositionNormalizer.h"

namespace orv::storage {

namespace {

// In the order of the record's stored fields; ReadStoryline relies on it.
constexpr const char* kColumns = "id, name, description, position, created_on, updated_on";

// Reads the row the statement stands on without stepping it, so GetAll and GetById must step
// first. The name, description and update time may be NULL; position and created_on are read as
// present.
wire::Storyline ReadStoryline(const Statement& row) {
    wire::Storyline storyline;
    storyline.Id = row.GetInt32(0);
    storyline.Name = row.GetOptionalString(1);
    storyline.Description = row.GetOptionalString(2);
    storyline.Position = row.GetDouble(3);
    storyline.CreatedOn = ReadTimestamp(row.GetString(4));
    storyline.UpdatedOn = ReadOptionalTimestamp(row, 5);
    return storyline;
}

}  // namespace

StorylineRepository::StorylineRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {
    // Tests the member, since the parameter was emptied by the move in the initializer.
    if (!worlds_) throw InvalidOperationError("StorylineRepository needs the project connection manager");
}

UnitOfWork StorylineRepository::BeginWork(WorkKind kind) const {
    return worlds_->BeginWork(kind);
}

std::vector<wire::Storyline> StorylineRepository::GetAll(UnitOfWork& work) const {
    // Shares its column list with GetById, so that ReadStoryline's fixed indexes fit both
    // statements.
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kColumns + " FROM storyline ORDER BY position;");
    std::vector<wire::Storyline> storylines;
    while (select.Step()) storylines.push_back(ReadStoryline(select));
    return storylines;
}

std::optional<wire::Storyline> StorylineRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kColumns + " FROM storyline WHERE id = @id;");
    select.Bind("@id", id);
    // Columns can be read only after a step that found a row, so a missing id has to leave here.
    if (!select.Step()) return std::nullopt;
    return ReadStoryline(select);
}

double StorylineRepository::GetMaxPosition(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare("SELECT COALESCE(MAX(position), 0) FROM storyline;");
    // The result needs no check: an aggregate without GROUP BY gives one row even for an empty
    // table, and COALESCE makes its NULL maximum 0.
    select.Step();
    return select.GetDouble(0);
}

wire::Storyline StorylineRepository::Insert(UnitOfWork& work, wire::Storyline storyline) const {
    // Comes before the statement is prepared, so the check is done before anything is written.
    RequireFinite(storyline.Position);
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());
    auto insert = connection.Prepare(
        "INSERT INTO storyline (name, description, position, created_on) "
        "VALUES (@name, @description, @position, @createdOn);");
    insert.Bind("@name", storyline.Name)
        .Bind("@description", storyline.Description)
        .Bind("@position", storyline.Position)
        .Bind("@createdOn", ToTimestampText(storyline.CreatedOn));
    insert.ExecuteNonQuery();
    // Must directly follow the insert, as a later insert on the same connection would replace this
    // id.
    storyline.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return storyline;
}

// Writes both fields from the record whether they changed or not, so the caller has to pass the
// full pair, usually from a fresh read. The record's own UpdatedOn is ignored and does not receive
// the new time.
bool StorylineRepository::Update(UnitOfWork& work, const wire::Storyline& storyline) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto update = work.GetConnection().Prepare(
        "UPDATE storyline SET name = @name, description = @description, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@name", storyline.Name)
        .Bind("@description", storyline.Description)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", storyline.Id);
    return update.ExecuteNonQuery() > 0;
}

// Leaves the description alone, so a rename needs no earlier read of the row, as Update would.
bool StorylineRepository::UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto update =
        work.GetConnection().Prepare("UPDATE storyline SET name = @name, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@name", name).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

wire::MoveResult StorylineRepository::UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const {
    // Infinity and NaN end here as a failed result, before the connection is touched; Insert
    // instead hands such a position to RequireFinite.
    if (!IsFinitePosition(position)) return ToMoveResult(false, {});
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());
    auto change =
        connection.Prepare("UPDATE storyline SET position = @position, updated_on = @updatedOn WHERE id = @id;");
    change.Bind("@position", position).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    const bool changed = change.ExecuteNonQuery() > 0;
    std::vector<ItemPosition> renumbered;
    // An unknown id moved nothing, so the order of the others needs no look.
    if (changed) {
        // Runs after the update so that the list includes the storyline at its new place. If ids 3
        // and 7 both stand at position 2, the id decides and 3 comes first. Renumbering sets no
        // updated_on, so neighbours do not look edited.
        renumbered = PositionNormalizer::NormalizeIfDegenerate(
            connection, work.GetTransaction(), "SELECT id, position FROM storyline ORDER BY position, id;",
            "UPDATE storyline SET position = @position WHERE id = @id;");
    }
    // The list is empty unless the normalizer renumbered; otherwise it carries the new positions,
    // which replace those the caller knew, including the one it asked for.
    return ToMoveResult(changed, renumbered);
}

bool StorylineRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto remove = work.GetConnection().Prepare("DELETE FROM storyline WHERE id = @id;");
    remove.Bind("@id", id);
    // True only if this call removed the storyline; deleting the same id again gives false.
    return remove.ExecuteNonQuery() > 0;
}

std::vector<std::int32_t> StorylineRepository::GetBookIds(UnitOfWork& work, std::int32_t id) const {
    // The enum value picks the link table in the helpers; SetBookIds must name the same one, or it
    // would replace links that are not read here.
    return GetBookLinks(work, BookLinkTable::Storyline, id);
}

void StorylineRepository::SetBookIds(UnitOfWork& work, std::int32_t id,
                                     const std::optional<std::vector<std::int32_t>>& bookIds) const {
    ReplaceBookLinks(work, BookLinkTable::Storyline, id, bookIds);
}

}  // namespace orv::storage
