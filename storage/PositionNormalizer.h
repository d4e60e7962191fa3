// Renumbers a sibling set 1..n inside the caller's transaction when two neighbours' positions have collapsed.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "storage/Connection.h"
#include "wire/contracts/MoveResult.h"

namespace orv::storage {

// One sibling after renumbering.
struct ItemPosition {
    std::int32_t Id = 0;
    double Position = 0;
    bool operator==(const ItemPosition&) const = default;
};

// Neighbours closer than this can no longer take a position between them reliably.
inline constexpr double kMinPositionGap = 1e-9;

class PositionNormalizer {
public:
    // selectSql returns (id, position) of the whole sibling set ordered by position, then id; updateSql sets
    // position = @position where id = @id. Answers every sibling with its new position, or nothing when the set
    // was not renumbered. Runs in the caller's transaction, which must be open on the connection.
    static std::vector<ItemPosition> NormalizeIfDegenerate(Connection& connection, const Transaction& transaction,
                                                           std::string_view selectSql, std::string_view updateSql,
                                                           std::span<const DbParameter> parameters = {});
};

// The answer of a reorder: whether the row was there, and the siblings renumbered along the way (none is an empty
// list, never an absent one).
wire::MoveResult ToMoveResult(bool success, const std::vector<ItemPosition>& renumbered);

}  // namespace orv::storage
