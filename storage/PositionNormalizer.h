// Sibling positions: the finite-value rule every stored position or coordinate obeys, the move of one row to a
// caller's position, and the renumbering of a sibling set 1..n when two neighbours' positions have collapsed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "storage/Connection.h"
#include "storage/UnitOfWork.h"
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

// SQLite stores ±infinity as given (and NaN as NULL), and a list that holds one can no longer be written as JSON,
// so no store writes a position or coordinate that fails this test.
bool IsFinitePosition(double value) noexcept;
// An absent coordinate is fine; a present one must be finite.
inline bool IsFinitePosition(const std::optional<double>& value) noexcept {
    return !value || IsFinitePosition(*value);
}
// Throws ArgumentError naming what (for example "position", "x") unless the value is finite; answers the value so
// that it can be bound in place: .Bind("@position", RequireFinite(position)).
double RequireFinite(double value, std::string_view what = "position");

class PositionNormalizer {
public:
    // selectSql returns (id, position) of the whole sibling set ordered by position, then id; updateSql sets
    // position = @position where id = @id. Answers every sibling with its new position, or nothing when the set
    // was not renumbered. A set holding a non-finite position (written before such values were refused) counts as
    // collapsed, even alone, so that the next write repairs it. Runs in the caller's transaction, which must be open
    // on the connection.
    static std::vector<ItemPosition> NormalizeIfDegenerate(Connection& connection, const Transaction& transaction,
                                                           std::string_view selectSql, std::string_view updateSql,
                                                           std::span<const DbParameter> parameters = {});
    static std::vector<ItemPosition> NormalizeIfDegenerate(UnitOfWork& work, std::string_view selectSql,
                                                           std::string_view updateSql,
                                                           std::span<const DbParameter> parameters = {});
};

// How a store moves one of its rows: changeSql sets position = @position, updated_on = @updatedOn (and any parent
// column from changeParameters) where id = @id; siblingsSql and renumberSql are the normalizer's two statements
// over the moved row's set after the move, and may use @id.
struct RowMove {
    std::string_view ChangeSql;
    std::span<const DbParameter> ChangeParameters;
    std::string_view SiblingsSql;
    std::string_view RenumberSql;
};

// Moves the row in the unit and renumbers its set when collapsed. A non-finite position is refused before anything
// is written, with the answer of a missing row: a failed move and no renumbering.
wire::MoveResult MoveToPosition(UnitOfWork& work, std::int32_t id, double position, const RowMove& move);

// The answer of a reorder: whether the row was there, and the siblings renumbered along the way (none is an empty
// list, never an absent one).
wire::MoveResult ToMoveResult(bool success, const std::vector<ItemPosition>& renumbered);

}  // namespace orv::storage
