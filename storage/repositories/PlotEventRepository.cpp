// Plot event rows, their order within a plot and their canvas points, inside the caller's unit of work.
#include "storage/repositories/PlotEventRepository.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "base/Errors.h"
#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"
#include "storage/PositionNormalizer.h"

namespace orv::storage {

namespace {

// In the order of the record's fields; ReadEvent relies on it.
constexpr const char* kColumns =
    "e.id, e.plot_id, e.description, e.is_completed, e.position, e.position_x, e.position_y, e.created_on, "
    "e.updated_on";

// Reads by column number, so a column added to or moved within kColumns needs the same change
// here. Both selects share that list, which lets one reader serve them.
wire::PlotEvent ReadEvent(const Statement& row) {
    wire::PlotEvent event;
    event.Id = row.GetInt32(0);
    event.PlotId = row.GetInt32(1);
    event.Description = row.GetOptionalString(2);
    // Any stored value but 0 is completed, whatever wrote it.
    event.IsCompleted = row.GetInt64(3) != 0;
    event.Position = row.GetDouble(4);
    // Either coordinate may be null on its own; an absent one is kept apart from a real 0.
    event.PositionX = row.GetOptionalDouble(5);
    event.PositionY = row.GetOptionalDouble(6);
    event.CreatedOn = ReadTimestamp(row.GetString(7));
    event.UpdatedOn = ReadOptionalTimestamp(row, 8);
    return event;
}

std::vector<wire::PlotEvent> ReadEvents(Statement& select) {
    std::vector<wire::PlotEvent> events;
    while (select.Step()) events.push_back(ReadEvent(select));
    return events;
}

}  // namespace

PlotEventRepository::PlotEventRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {
    // Fails at construction, because every later BeginWork dereferences the pointer unchecked.
    if (!worlds_) throw InvalidOperationError("PlotEventRepository needs the project connection manager");
}

UnitOfWork PlotEventRepository::BeginWork(WorkKind kind) const {
    return worlds_->BeginWork(kind);
}

std::vector<wire::PlotEvent> PlotEventRepository::GetByPlot(UnitOfWork& work, std::int32_t plotId) const {
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kColumns +
                                               " FROM plot_event e WHERE e.plot_id = @plotId ORDER BY e.position;");
    select.Bind("@plotId", plotId);
    return ReadEvents(select);
}

std::vector<wire::PlotEvent> PlotEventRepository::GetByStoryline(UnitOfWork& work, std::int32_t storylineId) const {
    // Positions are comparable only within one plot, so the plot id sorts first. With events at 1
    // and 2 in plot 3 and one at 1 in plot 5, the result is both events of plot 3, then the one of
    // plot 5.
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kColumns +
                                               " FROM plot_event e JOIN plot p ON p.id = e.plot_id "
                                               "WHERE p.storyline_id = @storylineId ORDER BY e.plot_id, e.position;");
    select.Bind("@storylineId", storylineId);
    return ReadEvents(select);
}

double PlotEventRepository::GetMaxPosition(UnitOfWork& work, std::int32_t plotId) const {
    auto select =
        work.GetConnection().Prepare("SELECT COALESCE(MAX(position), 0) FROM plot_event WHERE plot_id = @plotId;");
    select.Bind("@plotId", plotId);
    // The result of Step needs no test: an aggregate without GROUP BY yields one row even when no
    // event matches, and COALESCE turns its NULL into 0.
    select.Step();
    return select.GetDouble(0);
}

wire::PlotEvent PlotEventRepository::Insert(UnitOfWork& work, wire::PlotEvent event) const {
    // All three numbers are tested before the connection is touched. The canvas coordinates are
    // optional, and an absent one is stored as NULL. Unlike the two position updates below, which
    // answer with a failed result, a bad number here throws.
    if (!IsFinitePosition(event.Position) || !IsFinitePosition(event.PositionX) ||
        !IsFinitePosition(event.PositionY)) {
        throw base::ArgumentError("A position must be a finite number");
    }
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());
    auto insert = connection.Prepare(
        "INSERT INTO plot_event (plot_id, description, is_completed, position, position_x, position_y, created_on) "
        "VALUES (@plotId, @description, @isCompleted, @position, @positionX, @positionY, @createdOn);");
    insert.Bind("@plotId", event.PlotId)
        .Bind("@description", event.Description)
        .Bind("@isCompleted", event.IsCompleted)
        .Bind("@position", event.Position)
        .Bind("@positionX", event.PositionX)
        .Bind("@positionY", event.PositionY)
        .Bind("@createdOn", ToTimestampText(event.CreatedOn));
    insert.ExecuteNonQuery();
    // Taken straight after the insert, as another insert on the connection would replace it. Only
    // the id is changed in the returned record; the rest is what the caller passed, including
    // CreatedOn, which is not taken from the clock.
    event.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return event;
}

// The plot, the position and the canvas point in the record are ignored, so a caller holding an
// old copy cannot undo a move by saving the description. Those go through UpdatePosition and
// UpdateCanvasPosition.
bool PlotEventRepository::Update(UnitOfWork& work, const wire::PlotEvent& event) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto update = work.GetConnection().Prepare(
        "UPDATE plot_event SET description = @description, is_completed = @isCompleted, updated_on = @updatedOn "
        "WHERE id = @id;");
    update.Bind("@description", event.Description)
        .Bind("@isCompleted", event.IsCompleted)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", event.Id);
    return update.ExecuteNonQuery() > 0;
}

// Writes the new position first and checks the spacing of the plot afterwards, so the check sees
// the moved event in its new place. With events at 1, 2 and 3, moving the last to 1.5 gives 1,
// 1.5, 2. Repeated moves into the same gap keep shrinking it, which is why renumbering may be
// needed. The result carries the renumbered positions, so the caller can refresh the siblings too.
wire::MoveResult PlotEventRepository::UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const {
    if (!IsFinitePosition(position)) return ToMoveResult(false, {});
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());
    auto change =
        connection.Prepare("UPDATE plot_event SET position = @position, updated_on = @updatedOn WHERE id = @id;");
    change.Bind("@position", position).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    const bool changed = change.ExecuteNonQuery() > 0;
    std::vector<ItemPosition> renumbered;
    if (changed) {
        // The caller gives only the event, so its id is bound and the select finds the plot
        // through a subquery. In the update text @id means something else: the row being
        // renumbered.
        const DbParameter event{"@id", static_cast<std::int64_t>(id)};
        // Ordering by id after position gives events with equal positions a fixed order before
        // they are renumbered. The update sets the position alone, so siblings that only shift
        // keep their updated_on.
        renumbered = PositionNormalizer::NormalizeIfDegenerate(
            connection, work.GetTransaction(),
            "SELECT id, position FROM plot_event WHERE plot_id = (SELECT plot_id FROM plot_event WHERE id = @id) "
            "ORDER BY position, id;",
            "UPDATE plot_event SET position = @position WHERE id = @id;", std::span(&event, 1));
    }
    return ToMoveResult(changed, renumbered);
}

bool PlotEventRepository::UpdateCanvasPosition(UnitOfWork& work, std::int32_t id, std::optional<double> x,
                                               std::optional<double> y) const {
    // One bad coordinate refuses the pair: neither is written, and the order within the plot is
    // never involved.
    if (!IsFinitePosition(x) || !IsFinitePosition(y)) return false;
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto update = work.GetConnection().Prepare(
        "UPDATE plot_event SET position_x = @positionX, position_y = @positionY, updated_on = @updatedOn "
        "WHERE id = @id;");
    update.Bind("@positionX", x).Bind("@positionY", y).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool PlotEventRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto remove = work.GetConnection().Prepare("DELETE FROM plot_event WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
