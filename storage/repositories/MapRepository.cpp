// The book map rows: one parameter list shared by insert and update, each operation in the caller's unit of work.
#include "storage/repositories/MapRepository.h"

#include <algorithm>

#include "storage/Connection.h"
#include "storage/PositionNormalizer.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// Every column but id, draft_id and the timestamps, bound from the field of the same name.
void AddMapParameters(Statement& statement, const wire::Map& map) {
    // RequireFinite runs while the values are being bound, so a NaN position throws before
    // ExecuteNonQuery and neither insert nor update writes the row. A new map setting needs a
    // place here, in both SQL texts, in kSelectByDraft and in MapRow.
    statement.Bind("@caption", map.Caption)
        .Bind("@imagePath", map.ImagePath)
        .Bind("@pageSpan", map.PageSpan)
        .Bind("@position", RequireFinite(map.Position))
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

// Reads by index in the order of kSelectByDraft. That order differs from the INSERT's: the
// timestamps are 6 and 7, ahead of location_id at 8.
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

// The id breaks ties between equal positions. Maps 5 at 2.0, 9 at 1.5 and 3 at 2.0 come back as 9,
// 3, 5.
constexpr const char* kSelectByDraft =
    "SELECT id, draft_id, caption, image_path, page_span, position, created_on, updated_on, location_id, "
    "show_pins, show_labels, show_scale_bar, pin_size, tone, brightness, contrast, max_size, show_regions "
    "FROM map WHERE draft_id = @draftId ORDER BY position, id;";

std::vector<wire::Map> ReadDraft(Connection& connection, std::int32_t draftId) {
    auto select = connection.Prepare(kSelectByDraft);
    select.Bind("@draftId", draftId);
    std::vector<wire::Map> maps;
    while (select.Step()) maps.push_back(MapRow(select));
    return maps;
}

}  // namespace

MapRepository::MapRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

// A read that may also write: a draft holding a non-finite position is renumbered within the
// caller's unit of work, and then read again. With finite positions it is one SELECT and no more.
std::vector<wire::Map> MapRepository::GetByDraftId(UnitOfWork& work, std::int32_t draftId) const {
    std::vector<wire::Map> maps = ReadDraft(work.GetConnection(), draftId);
    // A non-finite position stored before such values were refused cannot be sent to the page: renumber first.
    if (std::ranges::any_of(maps, [](const wire::Map& map) { return !IsFinitePosition(map.Position); })) {
        // The span passed below only points at this local, so it has to stay alive until the call
        // returns.
        const DbParameter draft{"@draftId", static_cast<std::int64_t>(draftId)};
        // The SELECT sorts as kSelectByDraft does, so the normalizer meets the maps in the order
        // ReadDraft returned them. It gives id first and position second, and the UPDATE takes the
        // parameters @position and @id.
        PositionNormalizer::NormalizeIfDegenerate(
            work, "SELECT id, position FROM map WHERE draft_id = @draftId ORDER BY position, id;",
            "UPDATE map SET position = @position WHERE id = @id;", std::span(&draft, 1));
        // The records read earlier still hold the old positions, so the list is replaced as a
        // whole.
        maps = ReadDraft(work.GetConnection(), draftId);
    }
    return maps;
}

wire::Map MapRepository::Insert(UnitOfWork& work, wire::Map map) const {
    Connection& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO map (draft_id, caption, image_path, page_span, position, location_id, show_pins, show_labels, "
        "show_scale_bar, pin_size, tone, brightness, contrast, max_size, show_regions, created_on) VALUES "
        "(@draftId, @caption, @imagePath, @pageSpan, @position, @locationId, @showPins, @showLabels, @showScaleBar, "
        "@pinSize, @tone, @brightness, @contrast, @maxSize, @showRegions, @createdOn);");
    AddMapParameters(insert, map);
    // These two are bound only on insert. The draft and the creation time are fixed from then on,
    // as none of the updates here writes them.
    insert.Bind("@draftId", map.DraftId).Bind("@createdOn", ToTimestampText(map.CreatedOn));
    insert.ExecuteNonQuery();
    // The map parameter is the method's own copy, so the new id reaches the caller through the
    // returned record alone.
    map.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return map;
}

bool MapRepository::Update(UnitOfWork& work, const wire::Map& map) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(
        "UPDATE map SET caption = @caption, image_path = @imagePath, page_span = @pageSpan, position = @position, "
        "location_id = @locationId, show_pins = @showPins, show_labels = @showLabels, show_scale_bar = "
        "@showScaleBar, pin_size = @pinSize, tone = @tone, brightness = @brightness, contrast = @contrast, "
        "max_size = @maxSize, show_regions = @showRegions, updated_on = @updatedOn WHERE id = @id;");
    // Every setting is overwritten from the record, so it should hold the row's current values
    // wherever no change is meant. A differing DraftId has no effect.
    AddMapParameters(update, map);
    update.Bind("@updatedOn", NowTimestampText()).Bind("@id", map.Id);
    return update.ExecuteNonQuery() > 0;
}

// Changes the image path and the stamp without needing a full record, so the caption, position and
// display settings in the row cannot be overwritten by stale values.
bool MapRepository::UpdateImagePath(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& path) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE map SET image_path = @path, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@path", path).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// Removes the row by id and returns false if there was none. The positions of the draft's other
// maps are not changed; a gap does not disturb their order.
bool MapRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto remove = connection.Prepare("DELETE FROM map WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

}  // namespace orv::storage
