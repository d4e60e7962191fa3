// The map marker rows: one column list and row reader for every read, one finite check for every coordinate written.
#include "storage/repositories/MapMarkerRepository.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/Timestamps.h"
#include "wire/records/MapPointText.h"

namespace orv::storage {

namespace {

// Stores pins and regions in one table and reads them back with the names of their target and
// icon. Reads add a WHERE clause to this SELECT and turn rows into records through MapMarkerRow,
// whose indexes follow this column order. The inner join on world_item means a marker is returned
// only with its target row, while the left join keeps markers that have no icon. Writes that carry
// coordinates pass the finite checks before a statement is prepared. The updates are split by
// purpose, each writing its own group of columns and stamping updated_on.
constexpr std::string_view kSelectMarker =
    "SELECT m.id, m.location_map_id, m.target_location_id, m.x, m.y, m.color, m.size, m.label_mode, m.created_on, "
    "m.updated_on, w.name, m.icon_id, m.frame, m.label_text, i.name, i.source, m.shape, m.points, m.fill_opacity, "
    "m.border_width, m.border_style, m.corners FROM map_marker m "
    "JOIN world_item w ON w.id = m.target_location_id LEFT JOIN icon i ON i.id = m.icon_id ";

// Joined columns sit between the marker's own: the target name is index 10, the icon name and
// source are 14 and 15. Move a column in kSelectMarker and its index here must move too.
wire::MapMarker MapMarkerRow(const Statement& row) {
    wire::MapMarker marker;
    marker.Id = row.GetInt32(0);
    marker.LocationMapId = row.GetInt32(1);
    marker.TargetLocationId = row.GetInt32(2);
    marker.X = row.GetDouble(3);
    marker.Y = row.GetDouble(4);
    marker.Color = row.GetOptionalString(5);
    marker.Size = row.GetOptionalInt32(6);
    marker.LabelMode = row.GetInt32(7);
    marker.CreatedOn = ReadTimestamp(row.GetString(8));
    marker.UpdatedOn = ReadOptionalTimestamp(row, 9);
    marker.TargetName = row.GetString(10);
    marker.IconId = row.GetOptionalInt32(11);
    marker.Frame = row.GetInt32(12);
    marker.LabelText = row.GetOptionalString(13);
    // Optional because the left join yields NULL for both icon columns when the marker has no
    // matching icon.
    marker.IconName = row.GetOptionalString(14);
    marker.IconSource = row.GetOptionalString(15);
    marker.Shape = row.GetInt32(16);
    // The whole outline lives in one text column. FormatPoints writes it and ParsePoints reads it,
    // so the two must agree on the format.
    marker.Points = wire::ParsePoints(row.GetOptionalString(17));
    marker.FillOpacity = row.GetInt32(18);
    marker.BorderWidth = row.GetInt32(19);
    marker.BorderStyle = row.GetInt32(20);
    marker.Corners = row.GetInt32(21);
    return marker;
}

// SQLite would store NaN as NULL and fail on a NOT NULL column, or keep an infinity that no drawing can place.
void RequireFinite(double x, double y) {
    // The qualifier is needed: inside this unnamed namespace the plain name finds only the local
    // overloads, which hide the single-value check. For x = 0.5 and y = NaN the first call passes
    // and the second throws.
    storage::RequireFinite(x, "x");
    storage::RequireFinite(y, "y");
}

void RequireFinite(const wire::List<wire::MapPoint>& points) {
    // A null list is a marker without an outline and has nothing to check.
    if (!points) return;
    for (const auto& point : *points) {
        // Null entries are skipped, not refused. In a list of (0.2, 0.3), null, (NaN, 0.1) the
        // third entry is the one that throws.
        if (point) RequireFinite(point->X, point->Y);
    }
}

}  // namespace

MapMarkerRepository::MapMarkerRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

// Ordering by id keeps the result stable from call to call. A map without markers gives an empty
// vector.
std::vector<wire::MapMarker> MapMarkerRepository::GetByLocationMapId(UnitOfWork& work,
                                                                     std::int32_t locationMapId) const {
    auto select = work.GetConnection().Prepare(std::string(kSelectMarker) +
                                               "WHERE m.location_map_id = @locationMapId ORDER BY m.id;");
    select.Bind("@locationMapId", locationMapId);
    std::vector<wire::MapMarker> markers;
    while (select.Step()) markers.push_back(MapMarkerRow(select));
    return markers;
}

std::optional<wire::MapMarker> MapMarkerRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    auto select = work.GetConnection().Prepare(std::string(kSelectMarker) + "WHERE m.id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return MapMarkerRow(select);
}

wire::MapMarker MapMarkerRepository::Insert(UnitOfWork& work, wire::MapMarker marker) const {
    // The anchor and the outline are checked separately because they are stored separately: x and
    // y as numbers, the points as text.
    RequireFinite(marker.X, marker.Y);
    RequireFinite(marker.Points);
    auto& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO map_marker (location_map_id, target_location_id, x, y, color, size, label_mode, created_on, "
        "icon_id, frame, label_text, shape, points, fill_opacity, border_width, border_style, corners) VALUES "
        "(@locationMapId, @targetLocationId, @x, @y, @color, @size, @labelMode, @createdOn, @iconId, @frame, "
        "@labelText, @shape, @points, @fillOpacity, @borderWidth, @borderStyle, @corners);");
    insert.Bind("@locationMapId", marker.LocationMapId)
        .Bind("@targetLocationId", marker.TargetLocationId)
        .Bind("@x", marker.X)
        .Bind("@y", marker.Y)
        .Bind("@color", marker.Color)
        .Bind("@size", marker.Size)
        .Bind("@labelMode", marker.LabelMode)
        .Bind("@createdOn", ToTimestampText(marker.CreatedOn))
        .Bind("@iconId", marker.IconId)
        .Bind("@frame", marker.Frame)
        .Bind("@labelText", marker.LabelText)
        .Bind("@shape", marker.Shape)
        .Bind("@points", wire::FormatPoints(marker.Points))
        .Bind("@fillOpacity", marker.FillOpacity)
        .Bind("@borderWidth", marker.BorderWidth)
        .Bind("@borderStyle", marker.BorderStyle)
        .Bind("@corners", marker.Corners);
    insert.ExecuteNonQuery();
    marker.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    // Only Id is filled in. TargetName, IconName and IconSource come back as the caller passed
    // them, since the joins run only on reads; GetById returns the stored names.
    return marker;
}

// Overwrites the icon, frame, color, size and label columns as a group, so a caller changing one
// must pass the current values of the rest. Position, outline, fill, border and corners stay as
// they are.
bool MapMarkerRepository::UpdateStyle(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> iconId,
                                      std::int32_t frame, const std::optional<std::string>& color,
                                      std::optional<std::int32_t> size, std::int32_t labelMode,
                                      const std::optional<std::string>& labelText) const {
    auto update = work.GetConnection().Prepare(
        "UPDATE map_marker SET icon_id = @iconId, frame = @frame, color = @color, size = @size, "
        "label_mode = @labelMode, label_text = @labelText, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@iconId", iconId)
        .Bind("@frame", frame)
        .Bind("@color", color)
        .Bind("@size", size)
        .Bind("@labelMode", labelMode)
        .Bind("@labelText", labelText)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// Moves x and y only. The stored points keep their values, so moving an outline along with its
// anchor takes UpdateOutline.
bool MapMarkerRepository::UpdatePosition(UnitOfWork& work, std::int32_t id, double x, double y) const {
    RequireFinite(x, y);
    auto update =
        work.GetConnection().Prepare("UPDATE map_marker SET x = @x, y = @y, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@x", x).Bind("@y", y).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool MapMarkerRepository::UpdateOutline(UnitOfWork& work, std::int32_t id, std::int32_t shape,
                                        const wire::List<wire::MapPoint>& points, double x, double y) const {
    // Both checks come before the single UPDATE, so a bad point in the outline also keeps the new
    // shape and anchor from being written. Shape, points and anchor change together or not at all.
    RequireFinite(x, y);
    RequireFinite(points);
    auto update = work.GetConnection().Prepare(
        "UPDATE map_marker SET shape = @shape, points = @points, x = @x, y = @y, updated_on = @updatedOn "
        "WHERE id = @id;");
    update.Bind("@shape", shape)
        .Bind("@points", wire::FormatPoints(points))
        .Bind("@x", x)
        .Bind("@y", y)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

// The counterpart of UpdateStyle for regions. Both write color, size, label mode and label text,
// so the later call wins on those. This one adds fill, border and corners, and leaves icon_id and
// frame alone.
bool MapMarkerRepository::UpdateRegionStyle(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& color,
                                            std::int32_t fillOpacity, std::int32_t borderWidth,
                                            std::int32_t borderStyle, std::int32_t corners,
                                            std::optional<std::int32_t> size, std::int32_t labelMode,
                                            const std::optional<std::string>& labelText) const {
    auto update = work.GetConnection().Prepare(
        "UPDATE map_marker SET color = @color, fill_opacity = @fillOpacity, border_width = @borderWidth, "
        "border_style = @borderStyle, corners = @corners, size = @size, label_mode = @labelMode, "
        "label_text = @labelText, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@color", color)
        .Bind("@fillOpacity", fillOpacity)
        .Bind("@borderWidth", borderWidth)
        .Bind("@borderStyle", borderStyle)
        .Bind("@corners", corners)
        .Bind("@size", size)
        .Bind("@labelMode", labelMode)
        .Bind("@labelText", labelText)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool MapMarkerRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    auto remove = work.GetConnection().Prepare("DELETE FROM map_marker WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

// Collects the ids above the location and looks for the ancestor among them. With parents 7 to 4
// to 1, a call for location 7 and ancestor 1 starts from 4, adds 1 and stops there because 1 has
// no parent; the count is 1 and the result true. Swapping the arguments starts from nothing and
// gives false.
bool MapMarkerRepository::IsDescendantOf(UnitOfWork& work, std::int32_t locationId, std::int32_t ancestorId) const {
    // UNION, not UNION ALL: an id already walked is not walked again, so a parent cycle ends the recursion.
    auto select = work.GetConnection().Prepare(
        "WITH RECURSIVE ancestors(id) AS ("
        "SELECT parent_item_id FROM world_item WHERE id = @locationId AND parent_item_id IS NOT NULL "
        "UNION SELECT w.parent_item_id FROM world_item w JOIN ancestors a ON w.id = a.id "
        "WHERE w.parent_item_id IS NOT NULL) "
        "SELECT COUNT(*) FROM ancestors WHERE id = @ancestorId;");
    select.Bind("@locationId", locationId).Bind("@ancestorId", ancestorId);
    // COUNT returns a row even when nothing matched, so an unknown or top-level location arrives
    // here as 0. UNION keeps the ids distinct, so the count never exceeds 1.
    return select.Step() && select.GetInt64(0) > 0;
}

}  // namespace orv::storage
