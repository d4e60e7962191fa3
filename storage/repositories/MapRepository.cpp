// The book map rows: one parameter list shared by insert and update.
#include "storage/repositories/MapRepository.h"

#include "storage/Connection.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// Every column but id, draft_id and the timestamps, bound from the field of the same name.
void AddMapParameters(Statement& statement, const wire::Map& map) {
    statement.Bind("@caption", map.Caption)
        .Bind("@imagePath", map.ImagePath)
        .Bind("@pageSpan", map.PageSpan)
        .Bind("@position", map.Position)
        .Bind("@locationId", map.LocationId)
        .Bind("@showPins", map.ShowPins)
        .Bind("@showLabels", map.ShowLabels)
        .Bind("@showScaleBar", map.ShowScaleBar)
        .Bind("@pinSize", map.PinSize)
        .Bind("@tone", map.Tone)
        .Bind("@brightness", map.Brightness)
        .Bind("@contrast", map.Contrast)
        .Bind("@maxSize", map.MaxSize)
        .Bind("@showRegions", map.ShowRegions);
}

wire::Map MapRow(const Statement& row) {
    wire::Map map;
    map.Id = row.GetInt32(0);
    map.DraftId = row.GetInt32(1);
    map.Caption = row.GetOptionalString(2);
    map.ImagePath = row.GetOptionalString(3);
    map.PageSpan = row.GetInt32(4);
    map.Position = row.GetDouble(5);
    map.CreatedOn = ReadTimestamp(row.GetString(6));
    map.UpdatedOn = ReadOptionalTimestamp(row, 7);
    map.LocationId = row.GetOptionalInt32(8);
    // Any value but 0 is on: the flags are read as written by older versions too.
    map.ShowPins = row.GetInt64(9) != 0;
    map.ShowLabels = row.GetInt64(10) != 0;
    map.ShowScaleBar = row.GetInt64(11) != 0;
    map.PinSize = row.GetInt32(12);
    map.Tone = row.GetInt32(13);
    map.Brightness = row.GetInt32(14);
    map.Contrast = row.GetInt32(15);
    map.MaxSize = row.GetInt32(16);
    map.ShowRegions = row.GetInt64(17) != 0;
    return map;
}

}  // namespace

MapRepository::MapRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

std::vector<wire::Map> MapRepository::GetByDraftId(std::int32_t draftId) const {
    auto connection = worlds_->OpenConnection();
    auto select = connection.Prepare(
        "SELECT id, draft_id, caption, image_path, page_span, position, created_on, updated_on, location_id, "
        "show_pins, show_labels, show_scale_bar, pin_size, tone, brightness, contrast, max_size, show_regions "
        "FROM map WHERE draft_id = @draftId ORDER BY position, id;");
    select.Bind("@draftId", draftId);
    std::vector<wire::Map> maps;
    while (select.Step()) maps.push_back(MapRow(select));
    return maps;
}

wire::Map MapRepository::Insert(wire::Map map) const {
    auto connection = worlds_->OpenConnection();
    auto insert = connection.Prepare(
        "INSERT INTO map (draft_id, caption, image_path, page_span, position, location_id, show_pins, show_labels, "
        "show_scale_bar, pin_size, tone, brightness, contrast, max_size, show_regions, created_on) VALUES "
        "(@draftId, @caption, @imagePath, @pageSpan, @position, @locationId, @showPins, @showLabels, @showScaleBar, "
        "@pinSize, @tone, @brightness, @contrast, @maxSize, @showRegions, @createdOn);");
    AddMapParameters(insert, map);
    insert.Bind("@draftId", map.DraftId).Bind("@createdOn", ToTimestampText(map.CreatedOn));
    insert.ExecuteNonQuery();
    map.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return map;
}

bool MapRepository::Update(const wire::Map& map) const {
    auto connection = worlds_->OpenConnection();
    auto update = connection.Prepare(
        "UPDATE map SET caption = @caption, image_path = @imagePath, page_span = @pageSpan, position = @position, "
        "location_id = @locationId, show_pins = @showPins, show_labels = @showLabels, show_scale_bar = "
        "@showScaleBar, pin_size = @pinSize, tone = @tone, brightness = @brightness, contrast = @contrast, "
        "max_size = @maxSize, show_regions = @showRegions, updated_on = @updatedOn WHERE id = @id;");
    AddMapParameters(update, map);
    update.Bind("@updatedOn", NowTimestampText()).Bind("@id", map.Id);
    return update.ExecuteNonQuery() > 0;
}

bool MapRepository::UpdateImagePath(std::int32_t id, const std::optional<std::string>& path) const {
    auto connection = worlds_->OpenConnection();
    auto update = connection.Prepare("UPDATE map SET image_path = @path, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@path", path).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool MapRepository::Delete(std::int32_t id) const {
    auto connection = worlds_->OpenConnection();
    auto remove = connection.Prepare("DELETE FROM map WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
