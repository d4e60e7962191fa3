// Plot rows, their moves between storylines and their book links, inside the caller's unit of work.
#include "storage/repositories/PlotRepository.h"

#include <stdexcept>
#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"
#include "storage/repositories/BookLinks.h"
#include "storage/PositionNormalizer.h"

namespace orv::storage {

namespace {

// In the order of the record's stored fields; ReadPlot relies on it.
constexpr const char* kColumns = "id, storyline_id, name, archetype, summary, position, created_on, updated_on";

// Bound to the column order of kColumns, which every select of plots here uses; change the two
// together. The book links live in plot_book and are not read, so callers fetch them with
// GetBookIds.
wire::Plot ReadPlot(const Statement& row) {
    wire::Plot plot;
    plot.Id = row.GetInt32(0);
    plot.StorylineId = row.GetInt32(1);
    plot.Name = row.GetOptionalString(2);
    plot.Archetype = row.GetOptionalString(3);
    plot.Summary = row.GetOptionalString(4);
    plot.Position = row.GetDouble(5);
    plot.CreatedOn = ReadTimestamp(row.GetString(6));
    plot.UpdatedOn = ReadOptionalTimestamp(row, 7);
    return plot;
}

std::vector<wire::Plot> ReadPlots(Statement& select) {
    std::vector<wire::Plot> plots;
    while (select.Step()) plots.push_back(ReadPlot(select));
    return plots;
}

}  // namespace

PlotRepository::PlotRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {
    // Rejects a missing manager here rather than at the first BeginWork, which uses the pointer
    // without a test.
    if (!worlds_) throw InvalidOperationError("PlotRepository needs the project connection manager");
}

UnitOfWork PlotRepository::BeginWork(WorkKind kind) const {
    return worlds_->BeginWork(kind);
}

std::vector<wire::Plot> PlotRepository::GetAll(UnitOfWork& work) const {
    // Sorting by storyline before position keeps each storyline's plots together, as positions in
    // different storylines have no relation to each other.
    auto select =
        work.GetConnection().Prepare(std::string("SELECT ") + kColumns + " FROM plot ORDER BY storyline_id, position;");
    return ReadPlots(select);
}

std::vector<wire::Plot> PlotRepository::GetByStoryline(UnitOfWork& work, std::int32_t storylineId) const {
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kColumns +
                                               " FROM plot WHERE storyline_id = @storylineId ORDER BY position;");
    select.Bind("@storylineId", storylineId);
    return ReadPlots(select);
}

std::optional<wire::Plot> PlotRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kColumns + " FROM plot WHERE id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return ReadPlot(select);
}

double PlotRepository::GetMaxPosition(UnitOfWork& work, std::int32_t storylineId) const {
    auto select = work.GetConnection().Prepare(
        "SELECT COALESCE(MAX(position), 0) FROM plot WHERE storyline_id = @storylineId;");
    select.Bind("@storylineId", storylineId);
    // Always yields a row, because MAX without GROUP BY gives one even over no plots; COALESCE
    // makes that row 0 instead of NULL.
    select.Step();
    return select.GetDouble(0);
}

wire::Plot PlotRepository::Insert(UnitOfWork& work, wire::Plot plot) const {
    // Runs before any statement is prepared, so the position is checked ahead of the write.
    RequireFinite(plot.Position);
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());
    auto insert = connection.Prepare(
        "INSERT INTO plot (storyline_id, name, archetype, summary, position, created_on) "
        "VALUES (@storylineId, @name, @archetype, @summary, @position, @createdOn);");
    insert.Bind("@storylineId", plot.StorylineId)
        .Bind("@name", plot.Name)
        .Bind("@archetype", plot.Archetype)
        .Bind("@summary", plot.Summary)
        .Bind("@position", plot.Position)
        .Bind("@createdOn", ToTimestampText(plot.CreatedOn));
    insert.ExecuteNonQuery();
    // Has to follow the insert directly, before anything else inserts on this connection. The
    // statement writes no book links; a caller that has some passes this new id to SetBookIds.
    plot.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return plot;
}

// Leaves the storyline and position alone even if the record holds other values; changing those is
// the work of Move. An absent name, archetype or summary overwrites the stored one, since all
// three are always set.
bool PlotRepository::Update(UnitOfWork& work, const wire::Plot& plot) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto update = work.GetConnection().Prepare(
        "UPDATE plot SET name = @name, archetype = @archetype, summary = @summary, updated_on = @updatedOn "
        "WHERE id = @id;");
    update.Bind("@name", plot.Name)
        .Bind("@archetype", plot.Archetype)
        .Bind("@summary", plot.Summary)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", plot.Id);
    return update.ExecuteNonQuery() > 0;
}

// For a rename without the full record: archetype and summary stay as stored, where Update would
// overwrite them.
bool PlotRepository::UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto update = work.GetConnection().Prepare("UPDATE plot SET name = @name, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@name", name).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// Sets storyline and position in one statement, so reordering within a storyline and moving to
// another take the same path. The storyline left behind merely gains a gap, which does not disturb
// its order, so it needs no renumbering.
wire::MoveResult PlotRepository::Move(UnitOfWork& work, std::int32_t id, std::int32_t storylineId,
                                      double position) const {
    // Refused before the transaction check, with a failed result and no renumbered rows, whereas
    // Insert hands its position to RequireFinite.
    if (!IsFinitePosition(position)) return ToMoveResult(false, {});
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());
    auto change = connection.Prepare(
        "UPDATE plot SET storyline_id = @storylineId, position = @position, updated_on = @updatedOn WHERE id = @id;");
    change.Bind("@storylineId", storylineId)
        .Bind("@position", position)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    const bool changed = change.ExecuteNonQuery() > 0;
    std::vector<ItemPosition> renumbered;
    // Skipped when no row matched, since the target's spacing has not changed.
    if (changed) {
        const DbParameter target{"@storylineId", static_cast<std::int64_t>(storylineId)};
        // The plot already belongs to the target storyline here, so it is counted among its rows.
        // Moved to 1.5 between plots at 1 and 2, it is read as 1, 1.5, 2. Equal positions fall
        // back to id order, which keeps a renumbering repeatable. Other plots that are shifted do
        // not get a new updated_on.
        renumbered = PositionNormalizer::NormalizeIfDegenerate(
            connection, work.GetTransaction(),
            "SELECT id, position FROM plot WHERE storyline_id = @storylineId ORDER BY position, id;",
            "UPDATE plot SET position = @position WHERE id = @id;", std::span(&target, 1));
    }
    return ToMoveResult(changed, renumbered);
}

bool PlotRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    RequireTransaction(work.GetConnection(), work.GetTransaction());
    auto remove = work.GetConnection().Prepare("DELETE FROM plot WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

std::vector<std::int32_t> PlotRepository::GetBookIds(UnitOfWork& work, std::int32_t id) const {
    return GetBookLinks(work, BookLinkTable::Plot, id);
}

void PlotRepository::SetBookIds(UnitOfWork& work, std::int32_t id,
                                const std::optional<std::vector<std::int32_t>>& bookIds) const {
    // Shares the link code with GetBookIds, the table value selecting the plot links; the meaning
    // of an absent list is decided there.
    ReplaceBookLinks(work, BookLinkTable::Plot, id, bookIds);
}

// Builds one DELETE covering all plots of the storyline, then narrows it by the kept books. For
// storyline 7 and books 4 and 9 the text ends in "AND book_id NOT IN (@bookId0, @bookId1);", with
// 7, 4 and 9 bound as values.
void PlotRepository::CleanupOrphanedBookIds(UnitOfWork& work, std::int32_t storylineId,
                                            const std::optional<std::vector<std::int32_t>>& keepBookIds) const {
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());
    std::string sql =
        "DELETE FROM plot_book WHERE plot_id IN (SELECT id FROM plot WHERE storyline_id = @storylineId)";
    std::vector<DbParameter> parameters{{"@storylineId", static_cast<std::int64_t>(storylineId)}};
    // Without this clause the statement removes every link of the storyline's plots, so an empty
    // list means keep nothing, not change nothing.
    if (keepBookIds && !keepBookIds->empty()) {
        // One numbered parameter per kept id; only the parameter names enter the statement's text.
        sql += " AND book_id NOT IN (";
        for (std::size_t i = 0; i < keepBookIds->size(); ++i) {
            const std::string name = "@bookId" + std::to_string(i);
            // The first name gets no separator, so the list has no leading comma. A repeated id
            // just adds another parameter with the same value and does not alter which links stay.
            sql += (i == 0 ? "" : ", ") + name;
            parameters.push_back({name, static_cast<std::int64_t>((*keepBookIds)[i])});
        }
        sql += ")";
    }
    sql += ";";
    connection.Execute(sql, parameters);
}

}  // namespace orv::storage
