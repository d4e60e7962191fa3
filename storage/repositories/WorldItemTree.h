// The tree of world items of one kind (notes, locations, organizations): sibling positions and moves that keep the
// tree free of cycles.
#pragma once

#include <cstdint>
#include <optional>

#include "storage/Connection.h"
#include "storage/UnitOfWork.h"
#include "wire/contracts/MoveResult.h"
#include "wire/contracts/WorldItemEnums.h"

namespace orv::storage {

// A kind whose items nest, with the table of its own rows (which holds `position` and `updated_on`).
struct TreeKind {
    wire::WorldItemType Type;
    const char* Table;
};

class WorldItemTree {
public:
    // The largest position among the children of the parent (the top-level items when absent); 0 when none.
    static double GetMaxPosition(Connection& connection, TreeKind kind, std::optional<std::int32_t> parentId);
    // True when the item is the new parent or one of its ancestors. The walk ends on damaged data that already
    // holds a cycle, because each ancestor is visited once.
    static bool IsSelfOrAncestor(Connection& connection, std::int32_t id, std::int32_t newParentId);
    // Re-parents and repositions the item, then renumbers the new siblings when two came closer than the minimum
    // gap; the siblings it left keep their positions. A move that would put the item under itself or under one of
    // its descendants is refused with success false and writes nothing.
    static wire::MoveResult Move(UnitOfWork& work, TreeKind kind, std::int32_t id,
                                 std::optional<std::int32_t> newParentId, double newPosition);
};

// Positions are compared and renumbered as numbers; NaN or an infinity would break every later order.
void RequireFinitePosition(double position);

}  // namespace orv::storage
