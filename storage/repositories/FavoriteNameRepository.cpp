// The favourite name rows of the open project.
#include "storage/repositories/FavoriteNameRepository.h"

#include "json/DateTime.h"
#include "storage/Timestamps.h"

namespace orv::storage {

// Lists, adds and deletes favourite names by plain SQL on the connection of the unit passed in.
// The connection manager kept here serves only to begin such a unit, which a caller does before
// using the other methods.
FavoriteNameRepository::FavoriteNameRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {}

std::vector<wire::FavoriteName> FavoriteNameRepository::GetAll(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare("SELECT id, name, created_on FROM favorite_name ORDER BY name;");
    std::vector<wire::FavoriteName> names;
    while (select.Step()) {
        wire::FavoriteName name;
        name.Id = select.GetInt32(0);
        name.Name = select.GetString(1);
        name.CreatedOn = ReadTimestamp(select.GetString(2));
        names.push_back(std::move(name));
    }
    return names;
}

wire::FavoriteName FavoriteNameRepository::Add(UnitOfWork& work, const std::string& name) const {
    // Kept as a reference because the new id must be read from the same connection that ran the
    // insert.
    auto& connection = work.GetConnection();
    auto insert = connection.Prepare("INSERT INTO favorite_name (name, created_on) VALUES (@name, @createdOn);");
    insert.Bind("@name", name).Bind("@createdOn", NowTimestampText());
    insert.ExecuteNonQuery();
    // Built from the argument and the new id, without reading the row back.
    wire::FavoriteName stored;
    stored.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    stored.Name = name;
    // The answer carries the time taken again after the insert, not the stored text.
    stored.CreatedOn = json::DateTime::UtcNow();
    return stored;
}

// Removes one row by id, so other rows with the same name stay; false means the id was not found.
bool FavoriteNameRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    auto remove = work.GetConnection().Prepare("DELETE FROM favorite_name WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
