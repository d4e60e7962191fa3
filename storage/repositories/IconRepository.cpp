// The icon rows, read in one column order by one row reader.
#include "storage/repositories/IconRepository.h"

#include <utility>

#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// Looks up and stores icon rows inside the caller's unit of work. Both lookups append their own
// WHERE clause to this shared SELECT, bind its values and hand the statement to FirstIcon, which
// steps it once and passes the row to IconRow. IconRow reads by index, so this column order and
// its indexes must change together. Insert goes the other way and returns the record with its new
// id.
constexpr std::string_view kSelectIcon = "SELECT id, name, file_name, source, created_on FROM icon ";

wire::Icon IconRow(const Statement& row) {
    wire::Icon icon;
    icon.Id = row.GetInt32(0);
    icon.Name = row.GetString(1);
    icon.FileName = row.GetString(2);
    icon.Source = row.GetString(3);
    icon.CreatedOn = ReadTimestamp(row.GetString(4));
    return icon;
}

// No row gives nullopt. Rows after the first are not looked at, which suits lookups by id or by
// the unique pair.
std::optional<wire::Icon> FirstIcon(Statement& select) {
    if (!select.Step()) return std::nullopt;
    return IconRow(select);
}

}  // namespace

IconRepository::IconRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

std::optional<wire::Icon> IconRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    auto select = work.GetConnection().Prepare(std::string(kSelectIcon) + "WHERE id = @id;");
    select.Bind("@id", id);
    return FirstIcon(select);
}

std::optional<wire::Icon> IconRepository::GetBySourceAndName(UnitOfWork& work, std::string_view source,
                                                             std::string_view name) const {
    auto select = work.GetConnection().Prepare(std::string(kSelectIcon) + "WHERE source = @source AND name = @name;");
    select.Bind("@source", source).Bind("@name", name);
    return FirstIcon(select);
}

wire::Icon IconRepository::Insert(UnitOfWork& work, wire::Icon icon) const {
    auto& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO icon (name, file_name, source, created_on) VALUES (@name, @fileName, @source, @createdOn);");
    insert.Bind("@name", icon.Name)
        .Bind("@fileName", icon.FileName)
        .Bind("@source", icon.Source)
        .Bind("@createdOn", ToTimestampText(icon.CreatedOn));
    insert.ExecuteNonQuery();
    // Read on the connection that ran the insert, before another insert there can replace the
    // value.
    icon.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return icon;
}

}  // namespace orv::storage
