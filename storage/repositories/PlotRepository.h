// Keeps the plots of the storylines of the open project: the rows of `plot` and their book links in `plot_book`.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/UnitOfWork.h"
#include "storage/WorldConnectionManager.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Plot.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Every operation runs in the caller's unit of work. A missing row is never an error: reads answer nothing,
// updates and deletes false, a move a failed MoveResult.
class PlotRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit PlotRepository(std::shared_ptr<WorldConnectionManager> worlds);

    UnitOfWork BeginWork(WorkKind kind) const;

    // Every plot of the project by storyline id, then position; BookIds stays absent.
    std::vector<wire::Plot> GetAll(UnitOfWork& work) const;
    std::vector<wire::Plot> GetByStoryline(UnitOfWork& work, std::int32_t storylineId) const;
    std::optional<wire::Plot> GetById(UnitOfWork& work, std::int32_t id) const;
    // 0 for a storyline without plots.
    double GetMaxPosition(UnitOfWork& work, std::int32_t storylineId) const;
    // Stores storyline, name, archetype, summary, position and CreatedOn; answers the record with its new id. A
    // storyline that does not exist fails on the foreign key.
    wire::Plot Insert(UnitOfWork& work, wire::Plot plot) const;
    // Name, archetype and summary only.
    bool Update(UnitOfWork& work, const wire::Plot& plot) const;
    bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const;
    // To any storyline (possibly its own); only the target storyline is renumbered. A storyline that does not
    // exist fails on the foreign key; a position that is not a finite number is refused and changes nothing.
    wire::MoveResult Move(UnitOfWork& work, std::int32_t id, std::int32_t storylineId, double position) const;
    bool Delete(UnitOfWork& work, std::int32_t id) const;

    std::vector<std::int32_t> GetBookIds(UnitOfWork& work, std::int32_t id) const;
    void SetBookIds(UnitOfWork& work, std::int32_t id, const std::optional<std::vector<std::int32_t>>& bookIds) const;
    // Drops the links of the storyline's plots to every book not in the list (all of them for an absent or empty
    // list); plots of other storylines are not touched.
    void CleanupOrphanedBookIds(UnitOfWork& work, std::int32_t storylineId,
                                const std::optional<std::vector<std::int32_t>>& keepBookIds) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
