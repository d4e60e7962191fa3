// Positions and moves inside the tree of one kind of world item.
#include "storage/repositories/WorldItemTree.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "storage/PositionNormalizer.h"
#include "storage/Timestamps.h"
#include "storage/repositories/WorldItemStore.h"

namespace orv::storage {

void RequireFinitePosition(double position) {
    RequireFinite(position);
}

double WorldItemTree::GetMaxPosition(Connection& connection, TreeKind kind, std::optional<std::int32_t> parentId) {
    // SQL cannot bind a table name, so it is joined into the text and has to come from a constant
    // in the code. IS matches NULL with NULL, where = would find no top-level items.
    auto select = connection.Prepare(std::string("SELECT COALESCE(MAX(i.position), 0) FROM ") + kind.Table +
                                     " i JOIN world_item w ON w.id = i.id "
                                     "WHERE w.type_id = @typeId AND w.parent_item_id IS @parentItemId;");
    select.Bind("@typeId", static_cast<std::int32_t>(kind.Type)).Bind("@parentItemId", parentId);
    // An aggregate without GROUP BY yields one row even for no children, so the result of Step
    // needs no test.
    select.Step();
    return select.GetDouble(0);
}

bool WorldItemTree::IsSelfOrAncestor(Connection& connection, std::int32_t id, std::int32_t newParentId) {
    // UNION, not UNION ALL: a row already seen is not walked again, so a stored cycle cannot loop forever.
    auto select = connection.Prepare(
        "WITH RECURSIVE ancestor(id) AS ("
        " SELECT @parentItemId"
        " UNION"
        " SELECT w.parent_item_id FROM world_item w JOIN ancestor a ON w.id = a.id"
        " WHERE w.parent_item_id IS NOT NULL) "
        "SELECT EXISTS (SELECT 1 FROM ancestor WHERE id = @id);");
    // The walk starts at the new parent itself, which also covers a move under oneself. With 9
    // under 5 under 2, moving 2 below 9 visits 9, 5 and 2, finds 2 and answers true.
    select.Bind("@parentItemId", newParentId).Bind("@id", id);
    select.Step();
    return select.GetBool(0);
}

wire::MoveResult WorldItemTree::Move(UnitOfWork& work, TreeKind kind, std::int32_t id,
                                     std::optional<std::int32_t> newParentId, double newPosition) {
    // Comes before any read or write, so a refused position leaves the tree as it was.
    RequireFinitePosition(newPosition);
    Connection& connection = work.GetConnection();
    // A move to the top level has no ancestors to check.
    if (newParentId && IsSelfOrAncestor(connection, id, *newParentId)) return ToMoveResult(false, {});

    // False when the id is missing or of another kind; the position is then left alone and nothing
    // is renumbered.
    const bool moved = WorldItemStore::UpdateParent(connection, work.GetTransaction(), id, kind.Type, newParentId);
    std::vector<ItemPosition> renumbered;
    if (moved) {
        auto update = connection.Prepare(std::string("UPDATE ") + kind.Table +
                                         " SET position = @position, updated_on = @updatedOn WHERE id = @id;");
        update.Bind("@position", newPosition).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
        update.ExecuteNonQuery();

        const DbParameter parameters[] = {
            {"@typeId", static_cast<std::int64_t>(kind.Type)},
            {"@parentItemId", newParentId ? DbValue(static_cast<std::int64_t>(*newParentId)) : DbValue()},
        };
        // Runs after the new position is stored, so the moved item is among the siblings examined.
        // Ordering by id as well gives equal positions a fixed order.
        renumbered = PositionNormalizer::NormalizeIfDegenerate(
            connection, work.GetTransaction(),
            std::string("SELECT i.id, i.position FROM ") + kind.Table +
                " i JOIN world_item w ON w.id = i.id WHERE w.type_id = @typeId AND w.parent_item_id IS @parentItemId "
                "ORDER BY i.position, i.id;",
            std::string("UPDATE ") + kind.Table + " SET position = @position WHERE id = @id;", parameters);
    }
    return ToMoveResult(moved, renumbered);
}

}  // namespace orv::storage
