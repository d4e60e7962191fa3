// Reads and writes the world_item rows that every kind of world-building item shares, and the item's backlinks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/Connection.h"
#include "wire/contracts/Backlink.h"
#include "wire/contracts/ReferenceTarget.h"
#include "wire/contracts/WorldItemEnums.h"

namespace orv::storage {

// Every operation addresses an item by its id and its kind together, so an id of another kind counts as missing.
// The kind's own store opens the connection and, for writes, the transaction that the item's save shares.
class WorldItemStore {
public:
    // Answers the new item's id. A parent must be an item of the same kind (the schema refuses anything else).
    static std::int32_t Insert(Connection& connection, const Transaction& transaction, wire::WorldItemType type,
                               const std::string& name, std::optional<std::int32_t> parentId);
    // True when the item exists, even when the name is unchanged.
    static bool UpdateName(Connection& connection, const Transaction& transaction, std::int32_t id,
                           wire::WorldItemType type, const std::string& name);
    static bool UpdateParent(Connection& connection, const Transaction& transaction, std::int32_t id,
                             wire::WorldItemType type, std::optional<std::int32_t> parentId);
    // Every item of the kind, ordered by name without regard to ASCII case.
    static std::vector<wire::ReferenceTarget> GetSummariesByType(Connection& connection, wire::WorldItemType type);
    // Reference fields that point at the item, then markers on location maps that point at it.
    static std::vector<wire::Backlink> GetBacklinks(Connection& connection, std::int32_t id);
    // Runs on its own; the item's row in its kind's table, its fields, references to it and its subtree go by the
    // schema's cascades.
    static bool Delete(Connection& connection, std::int32_t id, wire::WorldItemType type);
};

}  // namespace orv::storage
