// The library index of worlds: one statement per operation on the application database.
#include "storage/repositories/WorldRepository.h"

#include "storage/Connection.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// MapWorld reads these columns by number, so the two change together. Callers append their own
// clause, which has to begin with a space.
constexpr const char* kColumns = "SELECT id, name, folder_path, created_on, last_opened_on FROM world";

wire::World MapWorld(const Statement& row) {
    wire::World world;
    world.Id = row.GetInt32(0);
    world.Name = row.GetString(1);
    world.FolderPath = row.GetString(2);
    world.CreatedOn = ReadUtcTimestamp(row.GetString(3));
    // NULL means that no opening has been recorded, and the field then stays empty.
    if (!row.IsNull(4)) world.LastOpenedOn = ReadUtcTimestamp(row.GetString(4));
    // The table has no column for this flag, and nothing here looks at the disk.
    world.IsMissing = false;
    return world;
}

// Expects a statement whose parameters are already bound, and reads the first row at most.
std::optional<wire::World> ReadOne(Statement& select) {
    if (!select.Step()) return std::nullopt;
    return MapWorld(select);
}

}  // namespace

// The pool is kept as a reference, so it has to outlive the repository; the path is the
// repository's own.
WorldRepository::WorldRepository(std::filesystem::path settingsDatabasePath, ConnectionPool& pool)
    : path_(std::move(settingsDatabasePath)), pool_(pool) {}

// Each call takes a connection from the pool and hands it to the unit. The operations below all
// run on a unit passed to them and open nothing themselves.
UnitOfWork WorldRepository::BeginWork(WorkKind kind) const {
    return UnitOfWork(pool_.Open(path_), kind);
}

std::vector<wire::World> WorldRepository::GetAll(UnitOfWork& work) const {
    Connection& connection = work.GetConnection();
    // NOCASE gives alpha, Beta, gamma, where a plain byte order would put Beta first.
    auto select = connection.Prepare(std::string(kColumns) + " ORDER BY name COLLATE NOCASE ASC;");
    std::vector<wire::World> worlds;
    while (select.Step()) worlds.push_back(MapWorld(select));
    return worlds;
}

std::optional<wire::World> WorldRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto select = connection.Prepare(std::string(kColumns) + " WHERE id = @id;");
    select.Bind("@id", id);
    return ReadOne(select);
}

std::optional<wire::World> WorldRepository::GetByFolderPath(UnitOfWork& work, const std::string& folderPath) const {
    Connection& connection = work.GetConnection();
    auto select = connection.Prepare(std::string(kColumns) + " WHERE folder_path = @folderPath;");
    // The path is passed on as given, without normalizing it, so it has to be written the way it
    // was stored.
    select.Bind("@folderPath", folderPath);
    return ReadOne(select);
}

wire::World WorldRepository::Insert(UnitOfWork& work, wire::World world) const {
    Connection& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO world (name, folder_path, created_on, last_opened_on) "
        "VALUES (@name, @folderPath, @createdOn, @lastOpenedOn);");
    // A missing name or folder path is stored as empty text, while the returned record keeps it
    // missing.
    insert.Bind("@name", world.Name.value_or(std::string()));
    insert.Bind("@folderPath", world.FolderPath.value_or(std::string()));
    insert.Bind("@createdOn", ToTimestampText(world.CreatedOn));
    if (world.LastOpenedOn) {
        insert.Bind("@lastOpenedOn", ToTimestampText(*world.LastOpenedOn));
    } else {
        // Binds an explicit NULL, which MapWorld reads back as an absent time.
        insert.Bind("@lastOpenedOn", nullptr);
    }
    insert.ExecuteNonQuery();
    // Fills the id into the local copy, which is returned without reading the row again.
    world.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return world;
}

bool WorldRepository::UpdateLastOpenedOn(UnitOfWork& work, std::int32_t id, const json::DateTime& time) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE world SET last_opened_on = @lastOpenedOn WHERE id = @id;");
    update.Bind("@lastOpenedOn", ToTimestampText(time)).Bind("@id", id);
    // True when the world exists, even if the stored time was already the same.
    return update.ExecuteNonQuery() > 0;
}

bool WorldRepository::UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE world SET name = @name WHERE id = @id;");
    update.Bind("@name", name).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool WorldRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    // Removes only the entry in the index; the world's folder is not touched here.
    auto remove = connection.Prepare("DELETE FROM world WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

int WorldRepository::RebaseWorldPaths(UnitOfWork& work, const std::string& oldText, const std::string& newText) const {
    Connection& connection = work.GetConnection();
    // Without a WHERE clause the statement covers the whole table. From "/old" to "/new",
    // "/old/w1" becomes "/new/w1" and "/other/w2" keeps its text. SQLite leaves the text as it is
    // when the old text is empty.
    auto update = connection.Prepare("UPDATE world SET folder_path = REPLACE(folder_path, @old, @new);");
    update.Bind("@old", oldText).Bind("@new", newText);
    // The count includes rows whose path stayed the same, so it tells how many worlds are indexed,
    // not how many moved.
    return update.ExecuteNonQuery();
}

}  // namespace orv::storage
