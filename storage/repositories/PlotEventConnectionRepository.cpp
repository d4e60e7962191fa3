// Connection rows between plot events, inside the caller's unit of work.
#include "storage/repositories/PlotEventConnectionRepository.h"

#include <string>
#include <utility>

#include "storage/StorageError.h"

namespace orv::storage {

// Reads, adds and removes connection rows, each of which points from a source event to a target
// event. Reading reaches the storyline through the source event and its plot, since the row itself
// stores no storyline. Both writes call RequireTransaction before preparing their statement, while
// the read does not. There is no update: a row is only inserted or deleted here.
PlotEventConnectionRepository::PlotEventConnectionRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {
    // Checked once here because BeginWork dereferences the pointer without testing it.
    if (!worlds_) throw InvalidOperationError("PlotEventConnectionRepository needs the project connection manager");
}

UnitOfWork PlotEventConnectionRepository::BeginWork(WorkKind kind) const {
    return worlds_->BeginWork(kind);
}

std::vector<wire::PlotEventConnection> PlotEventConnectionRepository::GetByStoryline(UnitOfWork& work,
                                                                                     std::int32_t storylineId) const {
    // Both joins follow the source event, so a connection from an event in storyline 1 to one in
    // storyline 2 is returned for 1 and not for 2.
    auto select = work.GetConnection().Prepare(
        "SELECT c.id, c.source_plot_event_id, c.target_plot_event_id, c.label, c.source_handle, c.target_handle "
        "FROM plot_event_connection c "
        "JOIN plot_event e ON e.id = c.source_plot_event_id "
        "JOIN plot p ON p.id = e.plot_id "
        "WHERE p.storyline_id = @storylineId;");
    select.Bind("@storylineId", storylineId);
    std::vector<wire::PlotEventConnection> connections;
    while (select.Step()) {
        wire::PlotEventConnection connection;
        connection.Id = select.GetInt32(0);
        connection.SourcePlotEventId = select.GetInt32(1);
        connection.TargetPlotEventId = select.GetInt32(2);
        connection.Label = select.GetOptionalString(3);
        connection.SourceHandle = select.GetOptionalString(4);
        connection.TargetHandle = select.GetOptionalString(5);
        connections.push_back(std::move(connection));
    }
    return connections;
}

wire::PlotEventConnection PlotEventConnectionRepository::Insert(UnitOfWork& work,
                                                                wire::PlotEventConnection connection) const {
    Connection& db = work.GetConnection();
    RequireTransaction(db, work.GetTransaction());
    auto insert = db.Prepare(
        "INSERT INTO plot_event_connection (source_plot_event_id, target_plot_event_id, label, source_handle, "
        "target_handle) VALUES (@sourcePlotEventId, @targetPlotEventId, @label, @sourceHandle, @targetHandle);");
    insert.Bind("@sourcePlotEventId", connection.SourcePlotEventId)
        .Bind("@targetPlotEventId", connection.TargetPlotEventId)
        .Bind("@label", connection.Label)
        .Bind("@sourceHandle", connection.SourceHandle)
        .Bind("@targetHandle", connection.TargetHandle);
    insert.ExecuteNonQuery();
    // Must be read before any other insert on this connection, since that would replace the last
    // row id. The stored id is 64-bit and is narrowed to the record's 32-bit field.
    connection.Id = static_cast<std::int32_t>(db.LastInsertRowId());
    return connection;
}

bool PlotEventConnectionRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto remove = work.GetConnection().Prepare("DELETE FROM plot_event_connection WHERE id = @id;");
    remove.Bind("@id", id);
    // The affected row count is the answer: an id without a row gives 0 and so false.
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
