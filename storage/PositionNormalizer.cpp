// Detecting collapsed sibling positions and renumbering the set.
#include "storage/PositionNormalizer.h"

#include "storage/StorageError.h"

namespace orv::storage {

std::vector<ItemPosition> PositionNormalizer::NormalizeIfDegenerate(Connection& connection,
                                                                    const Transaction& transaction,
                                                                    std::string_view selectSql,
                                                                    std::string_view updateSql,
                                                                    std::span<const DbParameter> parameters) {
    if (!transaction.IsActiveOn(connection)) {
        throw InvalidOperationError("Positions are renumbered only inside the caller's transaction");
    }
    std::vector<ItemPosition> siblings;
    {
        auto select = connection.Prepare(selectSql);
        for (const auto& parameter : parameters) select.Bind(parameter.Name, parameter.Value);
        while (select.Step()) siblings.push_back({select.GetInt32(0), select.GetDouble(1)});
    }
    if (siblings.size() < 2) return {};

    bool degenerate = false;
    for (std::size_t i = 1; i < siblings.size() && !degenerate; ++i) {
        degenerate = siblings[i].Position - siblings[i - 1].Position < kMinPositionGap;
    }
    if (!degenerate) return {};

    auto update = connection.Prepare(updateSql);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        siblings[i].Position = static_cast<double>(i + 1);
        update.Bind("@id", siblings[i].Id).Bind("@position", siblings[i].Position);
        update.ExecuteNonQuery();
        update.Reset();
    }
    return siblings;
}

wire::MoveResult ToMoveResult(bool success, const std::vector<ItemPosition>& renumbered) {
    wire::MoveResult result;
    result.Success = success;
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
