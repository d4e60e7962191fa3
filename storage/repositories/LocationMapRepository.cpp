// The location map rows: one parameter list shared by insert and update, one row reader.
#include "storage/repositories/LocationMapRepository.h"

#include <utility>

#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// Stores and reads the image map of a location, with the location id as the key of each lookup and
// change. Insert and Update both bind their common values through this function and then add the
// one timestamp that differs: created_on from the record, updated_on from the clock. The same
// @locationId is a column value in the INSERT but the WHERE key in the UPDATE. Reads go through
// LocationMapRow, while UpdateScale touches only the two scale columns. The changing methods
// report through the affected row count whether the location had a map.
void AddLocationMapParameters(Statement& statement, const wire::LocationMap& map) {
    statement.Bind("@locationId", map.LocationId)
        .Bind("@imagePath", map.ImagePath)
        .Bind("@imageWidth", map.ImageWidth)
        .Bind("@imageHeight", map.ImageHeight)
        .Bind("@scaleValue", map.ScaleValue)
        .Bind("@scaleUnit", map.ScaleUnit);
}

// The indexes follow the column list in GetByLocationId: id is 0 and updated_on is 8. A column
// added in the middle of that list shifts the later indexes here.
wire::LocationMap LocationMapRow(const Statement& row) {
    wire::LocationMap map;
    map.Id = row.GetInt32(0);
    map.LocationId = row.GetInt32(1);
    map.ImagePath = row.GetString(2);
    map.ImageWidth = row.GetInt32(3);
    map.ImageHeight = row.GetInt32(4);
    map.ScaleValue = row.GetOptionalDouble(5);
    map.ScaleUnit = row.GetOptionalString(6);
    map.CreatedOn = ReadTimestamp(row.GetString(7));
    map.UpdatedOn = ReadOptionalTimestamp(row, 8);
    map.Tiled = false;
    return map;
}

}  // namespace

LocationMapRepository::LocationMapRepository(std::shared_ptr<WorldConnectionManager> worlds)
    : worlds_(std::move(worlds)) {}

std::optional<wire::LocationMap> LocationMapRepository::GetByLocationId(UnitOfWork& work,
                                                                        std::int32_t locationId) const {
    auto select = work.GetConnection().Prepare(
        "SELECT id, location_id, image_path, image_width, image_height, scale_value, scale_unit, created_on, "
        "updated_on FROM location_map WHERE location_id = @locationId;");
    select.Bind("@locationId", locationId);
    if (!select.Step()) return std::nullopt;
    return LocationMapRow(select);
}

// Yields the location ids alone, in ascending order because of the set. An empty table gives an
// empty set.
std::set<std::int32_t> LocationMapRepository::GetLocationIdsWithMaps(UnitOfWork& work) const {
    auto select = work.GetConnection().Prepare("SELECT location_id FROM location_map;");
    std::set<std::int32_t> ids;
    while (select.Step()) ids.insert(select.GetInt32(0));
    return ids;
}

wire::LocationMap LocationMapRepository::Insert(UnitOfWork& work, wire::LocationMap map) const {
    auto& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO location_map (location_id, image_path, image_width, image_height, scale_value, scale_unit, "
        "created_on) VALUES (@locationId, @imagePath, @imageWidth, @imageHeight, @scaleValue, @scaleUnit, "
        "@createdOn);");
    AddLocationMapParameters(insert, map);
    // Bound apart from the shared list because the UPDATE has no @createdOn. The caller supplies
    // the creation time; it is not taken from the clock.
    insert.Bind("@createdOn", ToTimestampText(map.CreatedOn));
    insert.ExecuteNonQuery();
    map.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return map;
}

bool LocationMapRepository::Update(UnitOfWork& work, const wire::LocationMap& map) const {
    auto update = work.GetConnection().Prepare(
        "UPDATE location_map SET image_path = @imagePath, image_width = @imageWidth, image_height = @imageHeight, "
        "scale_value = @scaleValue, scale_unit = @scaleUnit, updated_on = @updatedOn "
        "WHERE location_id = @locationId;");
    // The row is found by map.LocationId. Neither map.Id nor map.CreatedOn is written or compared.
    AddLocationMapParameters(update, map);
    // The stamp goes to the row only. The caller's record is const and keeps its old UpdatedOn, so
    // the new value has to be read back.
    update.Bind("@updatedOn", NowTimestampText());
    return update.ExecuteNonQuery() > 0;
}

bool LocationMapRepository::UpdateScale(UnitOfWork& work, std::int32_t locationId, std::optional<double> value,
                                        const std::optional<std::string>& unit) const {
    auto update = work.GetConnection().Prepare(
        "UPDATE location_map SET scale_value = @scaleValue, scale_unit = @scaleUnit WHERE location_id = @locationId;");
    // Value and unit are written together, so a caller changing one must pass the current value of
    // the other.
    update.Bind("@scaleValue", value).Bind("@scaleUnit", unit).Bind("@locationId", locationId);
    return update.ExecuteNonQuery() > 0;
}

bool LocationMapRepository::DeleteByLocationId(UnitOfWork& work, std::int32_t locationId) const {
    auto remove = work.GetConnection().Prepare("DELETE FROM location_map WHERE location_id = @locationId;");
    remove.Bind("@locationId", locationId);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
