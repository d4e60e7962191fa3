// A fresh world database for the world item and form field tests: items of every kind, forms, location maps.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "storage/Timestamps.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/FormFieldStore.h"
#include "storage/repositories/WorldItemStore.h"
#include "support/TempFolder.h"

namespace orv::storage::testing {

using wire::FieldType;
using wire::WorldItemType;

// The name defaults to an empty text. ReferenceField passes just ids, so the fields it builds
// identify their targets by id.
inline wire::ReferenceTarget Target(std::int32_t id, std::string name = {}) {
    wire::ReferenceTarget target;
    target.Id = id;
    target.Name = std::move(name);
    return target;
}

// The type is stored as its number, as the wire format holds it. Without a value the field's Value
// stays absent, which is not the same as an empty text.
inline wire::FormField Field(std::string label, FieldType type = FieldType::TextInput,
                             std::optional<std::string> value = std::nullopt) {
    wire::FormField field;
    field.Label = std::move(label);
    field.Type = static_cast<std::int32_t>(type);
    field.Value = std::move(value);
    return field;
}

inline wire::FormField ReferenceField(std::string label, FieldType type, WorldItemType targetType,
                                      std::vector<std::int32_t> targets,
                                      std::optional<std::string> inverseLabel = std::nullopt) {
    auto field = Field(std::move(label), type);
    field.TargetTypeId = static_cast<std::int32_t>(targetType);
    field.InverseLabel = std::move(inverseLabel);
    // The list is created even when there are no ids, so a reference field without targets has an
    // empty list and not an absent one.
    field.Targets.emplace();
    for (const auto id : targets) field.Targets->emplace_back(Target(id));
    return field;
}

// The helpers that write open their own connection or unit and finish it before they return, so
// later reads see the rows. SQLite allows one writer at a time, so call them while no other write
// unit is open.
class WorldItemTestWorld {
public:
    WorldItemTestWorld() {
        // The folder has to exist before Create, since SQLite makes a database file but not the
        // directories above it.
        std::filesystem::create_directories(folder_ / "World");
        manager_->Create(folder_ / "World" / "World.orrinvale");
    }
    // The body of a destructor runs before the members are destroyed, so the database is closed
    // while its temporary folder still exists.
    ~WorldItemTestWorld() { manager_->Close(); }

    Connection Open() { return manager_->OpenConnection(); }
    const std::shared_ptr<WorldConnectionManager>& Manager() const { return manager_; }

    // The world_item row and the row of the kind's own table, in one unit as the kinds' stores write them.
    std::int32_t AddItem(WorldItemType type, const std::string& name, std::optional<std::int32_t> parent = {}) {
        const WorldItemStore items(manager_);
        auto work = items.BeginWork(WorkKind::Write);
        const auto id = items.Insert(work, type, name, parent);
        std::string sql;
        // Notes, locations and organizations have a position column, the other kinds do not. The
        // position is the item's id, so items added later stand after earlier ones and no two
        // share a position: the item with id 3 gets position 3.
        switch (type) {
            case WorldItemType::Location:
            case WorldItemType::Organization:
            case WorldItemType::Note:
                sql = std::string("INSERT INTO ") + TableOf(type) +
                      " (id, position, created_on) VALUES (@id, @id, @createdOn);";
                break;
            default:
                sql = std::string("INSERT INTO ") + TableOf(type) + " (id, created_on) VALUES (@id, @createdOn);";
        }
        // The second insert runs on the unit's own connection, so both rows are committed
        // together. If either insert throws, the commit below is not reached.
        auto own = work.GetConnection().Prepare(sql);
        own.Bind("@id", id).Bind("@createdOn", NowTimestampText()).ExecuteNonQuery();
        work.Commit();
        return id;
    }

    // Saves the item's whole form; answers the list with the new ids written in.
    wire::List<wire::FormField> SaveForm(std::int32_t owner, std::vector<wire::FormField> fields) {
        // The list must be created in place, because an absent list has nothing to append to.
        wire::List<wire::FormField> list(std::in_place);
        for (auto& field : fields) list->emplace_back(std::move(field));
        const FieldStore store(manager_);
        auto work = store.BeginWork(WorkKind::Write);
        store.Reconcile(work, owner, list);
        work.Commit();
        return list;
    }

    // Just the row is written. It names an image path, but no image file is made.
    std::int32_t AddLocationMap(std::int32_t location) {
        return Insert(
            "INSERT INTO location_map (location_id, image_path, image_width, image_height, created_on) "
            "VALUES (" +
            std::to_string(location) + ", 'Images/map.png', 100, 100, '" + NowTimestampText() + "');");
    }
    std::int32_t AddMarker(std::int32_t locationMap, std::int32_t target) {
        return Insert("INSERT INTO map_marker (location_map_id, target_location_id, x, y, created_on) VALUES (" +
                      std::to_string(locationMap) + ", " + std::to_string(target) + ", 0.5, 0.5, '" +
                      NowTimestampText() + "');");
    }
    std::int32_t Insert(const std::string& sql) {
        // SQLite keeps the last inserted row id per connection, so it has to be read from the
        // connection that ran the statement. After an UPDATE the answer says nothing about the row
        // that was changed.
        auto connection = Open();
        connection.Execute(sql);
        return static_cast<std::int32_t>(connection.LastInsertRowId());
    }
    // The first column of the first row as text ("NULL" for NULL).
    std::string Scalar(const std::string& sql) {
        // Reads through a new connection and therefore sees committed data only. Numbers come back
        // as text, so a count of three is "3", and a query without a result gives "no row" instead
        // of failing.
        auto connection = Open();
        auto statement = connection.Prepare(sql);
        if (!statement.Step()) return "no row";
        return statement.IsNull(0) ? "NULL" : statement.GetString(0);
    }

    static const char* TableOf(WorldItemType type) {
        switch (type) {
            case WorldItemType::Character:
                return "character";
            case WorldItemType::Location:
                return "location";
            case WorldItemType::MagicSystem:
                return "magic_system";
            case WorldItemType::Note:
                return "note";
            case WorldItemType::GlossaryEntry:
                return "glossary_entry";
            case WorldItemType::Organization:
                return "organization";
        }
        // Reached just for a value outside the listed kinds. The empty name makes the SQL built
        // from it invalid, so the mistake shows as an error.
        return "";
    }

private:
    // Declared before the manager and so destroyed after it.
    orv::testing::TempFolder folder_;
    std::shared_ptr<WorldConnectionManager> manager_ = std::make_shared<WorldConnectionManager>();
};

}  // namespace orv::storage::testing
