// The world_item rows shared by every kind of world-building item, and what points at an item.
#include "storage/repositories/WorldItemStore.h"

#include <utility>

namespace orv::storage {

namespace {

// The enum's number is what type_id stores, so renumbering the enum would change the kind of
// existing rows.
std::int32_t TypeId(wire::WorldItemType type) {
    return static_cast<std::int32_t>(type);
}

}  // namespace

WorldItemStore::WorldItemStore(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

// Passes the unit's own connection and transaction to the static overload, so the row belongs to
// the same unit as the caller's other writes.
std::int32_t WorldItemStore::Insert(UnitOfWork& work, wire::WorldItemType type, const std::string& name,
                                    std::optional<std::int32_t> parentId) const {
    return Insert(work.GetConnection(), work.GetTransaction(), type, name, parentId);
}

bool WorldItemStore::UpdateName(UnitOfWork& work, std::int32_t id, wire::WorldItemType type,
                                const std::string& name) const {
    return UpdateName(work.GetConnection(), work.GetTransaction(), id, type, name);
}

bool WorldItemStore::UpdateParent(UnitOfWork& work, std::int32_t id, wire::WorldItemType type,
                                  std::optional<std::int32_t> parentId) const {
    return UpdateParent(work.GetConnection(), work.GetTransaction(), id, type, parentId);
}

// The static overload takes no transaction, so only the connection is handed on.
bool WorldItemStore::Delete(UnitOfWork& work, std::int32_t id, wire::WorldItemType type) const {
    return Delete(work.GetConnection(), id, type);
}

std::int32_t WorldItemStore::Insert(Connection& connection, const Transaction& transaction, wire::WorldItemType type,
                                    const std::string& name, std::optional<std::int32_t> parentId) {
    // Checked before the statement is prepared, so a refused transaction leaves the table
    // untouched.
    RequireTransaction(connection, transaction);
    auto insert = connection.Prepare(
        "INSERT INTO world_item (type_id, name, parent_item_id) VALUES (@typeId, @name, @parentItemId);");
    // An absent parent is bound as NULL, which marks a top-level item.
    insert.Bind("@typeId", TypeId(type)).Bind("@name", name).Bind("@parentItemId", parentId);
    insert.ExecuteNonQuery();
    // Read straight after the insert, since a further insert on this connection would replace the
    // value.
    return static_cast<std::int32_t>(connection.LastInsertRowId());
}

bool WorldItemStore::UpdateName(Connection& connection, const Transaction& transaction, std::int32_t id,
                                wire::WorldItemType type, const std::string& name) {
    RequireTransaction(connection, transaction);
    // The kind in the WHERE clause makes an id of another kind match no row, and the answer is
    // then false.
    auto update = connection.Prepare("UPDATE world_item SET name = @name WHERE id = @id AND type_id = @typeId;");
    update.Bind("@name", name).Bind("@id", id).Bind("@typeId", TypeId(type));
    return update.ExecuteNonQuery() > 0;
}

// Only sets the column and does not look for cycles. WorldItemTree::Move runs IsSelfOrAncestor
// before calling this; another caller that re-parents an existing item needs the same check.
bool WorldItemStore::UpdateParent(Connection& connection, const Transaction& transaction, std::int32_t id,
                                  wire::WorldItemType type, std::optional<std::int32_t> parentId) {
    RequireTransaction(connection, transaction);
    auto update = connection.Prepare(
        "UPDATE world_item SET parent_item_id = @parentItemId WHERE id = @id AND type_id = @typeId;");
    update.Bind("@parentItemId", parentId).Bind("@id", id).Bind("@typeId", TypeId(type));
    return update.ExecuteNonQuery() > 0;
}

std::vector<wire::ReferenceTarget> WorldItemStore::GetSummariesByType(UnitOfWork& work,
                                                                      wire::WorldItemType type) const {
    // The name column's NOCASE collation orders without regard to ASCII case.
    auto select =
        work.GetConnection().Prepare("SELECT id, name FROM world_item WHERE type_id = @typeId ORDER BY name ASC;");
    select.Bind("@typeId", TypeId(type));
    std::vector<wire::ReferenceTarget> items;
    // No row of the kind gives an empty list, not an error.
    while (select.Step()) {
        wire::ReferenceTarget item;
        item.Id = select.GetInt32(0);
        item.Name = select.GetString(1);
        items.push_back(std::move(item));
    }
    return items;
}

// Runs two queries and appends their rows to one list. Each half is sorted by owner name on its
// own, so the list as a whole is not.
std::vector<wire::Backlink> WorldItemStore::GetBacklinks(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    std::vector<wire::Backlink> links;
    {
        // Walks from the reference to its field and on to the item that owns the field. An item
        // that points here through two fields gives two links, ordered by label.
        auto select = connection.Prepare(
            "SELECT o.id, o.name, o.type_id, f.label, f.inverse_label FROM reference r "
            "JOIN field f ON f.id = r.field_id "
            "JOIN world_item o ON o.id = f.owner_item_id "
            "WHERE r.target_item_id = @targetItemId "
            "ORDER BY o.name ASC, f.label ASC;");
        select.Bind("@targetItemId", id);
        while (select.Step()) {
            wire::Backlink link;
            link.OwnerId = select.GetInt32(0);
            link.OwnerName = select.GetString(1);
            link.OwnerTypeId = select.GetInt32(2);
            link.FieldLabel = select.GetString(3);
            // The inverse label may be NULL, unlike the field's own label, which is read as
            // required text.
            link.InverseLabel = select.GetOptionalString(4);
            link.FromMapMarker = false;
            links.push_back(std::move(link));
        }
    }
    {
        // For a marker the owner is the location whose map carries it, reached through
        // location_map. Two markers on that map give two links.
        auto select = connection.Prepare(
            "SELECT o.id, o.name, o.type_id FROM map_marker m "
            "JOIN location_map lm ON lm.id = m.location_map_id "
            "JOIN world_item o ON o.id = lm.location_id "
            "WHERE m.target_location_id = @targetItemId "
            "ORDER BY o.name ASC;");
        select.Bind("@targetItemId", id);
        while (select.Step()) {
            wire::Backlink link;
            link.OwnerId = select.GetInt32(0);
            link.OwnerName = select.GetString(1);
            link.OwnerTypeId = select.GetInt32(2);
            // A marker has no field to take a label from, so it gets this fixed one, and
            // InverseLabel keeps its default.
            link.FieldLabel = "Map marker";
            link.FromMapMarker = true;
            links.push_back(std::move(link));
        }
    }
    return links;
}

// False means that no item has this id and kind. The item's own row is enough to make the count
// positive, so the answer does not depend on what the cascades remove.
bool WorldItemStore::Delete(Connection& connection, std::int32_t id, wire::WorldItemType type) {
    auto remove = connection.Prepare("DELETE FROM world_item WHERE id = @id AND type_id = @typeId;");
    remove.Bind("@id", id).Bind("@typeId", TypeId(type));
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
