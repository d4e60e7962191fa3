// The finite-position rule, moves of one row and the renumbering of collapsed sibling sets.
#include "storage/PositionNormalizer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "storage/StorageError.h"
#include "storage/Timestamps.h"

namespace orv::storage {

// False for NaN and for both infinities; zero, negative and very large finite values pass.
bool IsFinitePosition(double value) noexcept {
    return std::isfinite(value);
}

double RequireFinite(double value, std::string_view what) {
    if (!IsFinitePosition(value)) {
        throw ArgumentError("The " + std::string(what) + " must be a finite number.");
    }
    return value;
}

// Reads the whole set in order, looks for one collapsed gap and, if there is one, rewrites every
// row to 1, 2, 3 and so on. Positions 2.0, 2.0, 5.0 become 1, 2, 3: the order stays and each gap
// is wide again.
std::vector<ItemPosition> PositionNormalizer::NormalizeIfDegenerate(Connection& connection,
                                                                    const Transaction& transaction,
                                                                    std::string_view selectSql,
                                                                    std::string_view updateSql,
                                                                    std::span<const DbParameter> parameters) {
    if (!transaction.IsActiveOn(connection)) {
        throw InvalidOperationError("Positions are renumbered only inside the caller's transaction");
    }
    // The inner scope ends the select before any update runs, so the rows are not changed under an
    // open read of them.
    std::vector<ItemPosition> siblings;
    {
        auto select = connection.Prepare(selectSql);
        for (const auto& parameter : parameters) select.Bind(parameter.Name, parameter.Value);
        while (select.Step()) siblings.push_back({select.GetInt32(0), select.GetDouble(1)});
    }
    const bool nonFinite =
        std::ranges::any_of(siblings, [](const ItemPosition& item) { return !IsFinitePosition(item.Position); });
    // An empty set or a single finite row has no gap to judge; a lone infinite position goes on
    // and becomes 1.
    if (siblings.size() < 2 && !nonFinite) return {};

    bool degenerate = nonFinite;
    for (std::size_t i = 1; i < siblings.size() && !degenerate; ++i) {
        // Equal positions give 0 and count as collapsed, as do 1 and 1.0000000005, which are 5e-10
        // apart. Two equal infinities would give NaN, which compares false, hence the separate
        // non-finite test above.
        degenerate = siblings[i].Position - siblings[i - 1].Position < kMinPositionGap;
    }
    if (!degenerate) return {};

    auto update = connection.Prepare(updateSql);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        siblings[i].Position = static_cast<double>(i + 1);
        update.Bind("@id", siblings[i].Id).Bind("@position", siblings[i].Position);
        update.ExecuteNonQuery();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next round's Bind depends on this.
        update.Reset();
    }
    return siblings;
}

// Takes the connection and the transaction from one unit; the check that they belong together
// still runs in the other overload.
std::vector<ItemPosition> PositionNormalizer::NormalizeIfDegenerate(UnitOfWork& work, std::string_view selectSql,
                                                                    std::string_view updateSql,
                                                                    std::span<const DbParameter> parameters) {
    return NormalizeIfDegenerate(work.GetConnection(), work.GetTransaction(), selectSql, updateSql, parameters);
}

wire::MoveResult MoveToPosition(UnitOfWork& work, std::int32_t id, double position, const RowMove& move) {
    if (!IsFinitePosition(position)) return ToMoveResult(false, {});
    auto change = work.GetConnection().Prepare(move.ChangeSql);
    for (const auto& parameter : move.ChangeParameters) change.Bind(parameter.Name, parameter.Value);
    change.Bind("@position", position).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    // SQLite counts a matched row even when its values stay the same, so zero means that no row
    // matched.
    const bool changed = change.ExecuteNonQuery() > 0;
    std::vector<ItemPosition> renumbered;
    if (changed) {
        // A set that is the whole table (the shared sections) has no use for the moved row's id.
        const DbParameter moved{"@id", static_cast<std::int64_t>(id)};
        // Bind throws for a name the statement lacks, so the id is passed only when the select
        // mentions it; otherwise the span is empty.
        const bool usesId = move.SiblingsSql.find("@id") != std::string_view::npos;
        renumbered = PositionNormalizer::NormalizeIfDegenerate(work, move.SiblingsSql, move.RenumberSql,
                                                               std::span(&moved, usesId ? 1 : 0));
    }
    return ToMoveResult(changed, renumbered);
}

wire::MoveResult ToMoveResult(bool success, const std::vector<ItemPosition>& renumbered) {
    wire::MoveResult result;
    result.Success = success;
    // The list must exist before the loop dereferences it, and it is created even when nothing was
    // renumbered.
    result.RenormalizedPositions.emplace();
    for (const ItemPosition& position : renumbered) {
        wire::ItemPosition item;
        item.Id = position.Id;
        item.Position = position.Position;
        result.RenormalizedPositions->push_back(item);
    }
    return result;
}

}  // namespace orv::storage
