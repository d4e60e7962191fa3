// Reads and writes the world_item rows that every kind of world-building item shares, and the item's backlinks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "storage/WorldConnectionManager.h"
#include "wire/contracts/Backlink.h"
#include "wire/contracts/ReferenceTarget.h"
#include "wire/contracts/WorldItemEnums.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Every operation addresses an item by its id and its kind together, so an id of another kind counts as missing.
// The kind's own store writes these rows in the unit that the item's save opened, so both land together.
class WorldItemStore {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit WorldItemStore(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // Answers the new item's id. A parent must be an item of the same kind (the schema refuses anything else).
    std::int32_t Insert(UnitOfWork& work, wire::WorldItemType type, const std::string& name,
                        std::optional<std::int32_t> parentId) const;
    // True when the item exists, even when the name is unchanged.
    bool UpdateName(UnitOfWork& work, std::int32_t id, wire::WorldItemType type, const std::string& name) const;
    bool UpdateParent(UnitOfWork& work, std::int32_t id, wire::WorldItemType type,
                      std::optional<std::int32_t> parentId) const;
    // Every item of the kind, ordered by name without regard to ASCII case.
    std::vector<wire::ReferenceTarget> GetSummariesByType(UnitOfWork& work, wire::WorldItemType type) const;
    // Reference fields that point at the item, then markers on location maps that point at it.
    std::vector<wire::Backlink> GetBacklinks(UnitOfWork& work, std::int32_t id) const;
    // The item's row in its kind's table, its fields, references to it and its subtree go by the schema's cascades.
    bool Delete(UnitOfWork& work, std::int32_t id, wire::WorldItemType type) const;

    // The same row writes on a connection and transaction the caller holds, for the stores and the tree helper that
    // are reached without a connection manager. Writes refuse a transaction that is not live on the connection.
    static std::int32_t Insert(Connection& connection, const Transaction& transaction, wire::WorldItemType type,
                               const std::string& name, std::optional<std::int32_t> parentId);
    static bool UpdateName(Connection& connection, const Transaction& transaction, std::int32_t id,
                           wire::WorldItemType type, const std::string& name);
    static bool UpdateParent(Connection& connection, const Transaction& transaction, std::int32_t id,
                             wire::WorldItemType type, std::optional<std::int32_t> parentId);
    static bool Delete(Connection& connection, std::int32_t id, wire::WorldItemType type);

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
