// Keeps the events of the plots of the open project: the rows of `plot_event`, with their order and canvas point.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "storage/UnitOfWork.h"
#include "storage/WorldConnectionManager.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/PlotEvent.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// Every operation runs in the caller's unit of work. An event's order within its plot and its point on the
// canvas are independent of each other.
class PlotEventRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit PlotEventRepository(std::shared_ptr<WorldConnectionManager> worlds);

    UnitOfWork BeginWork(WorkKind kind) const;

    // Ordered by position.
    std::vector<wire::PlotEvent> GetByPlot(UnitOfWork& work, std::int32_t plotId) const;
    // The events of every plot of the storyline, by plot id then position.
    std::vector<wire::PlotEvent> GetByStoryline(UnitOfWork& work, std::int32_t storylineId) const;
    // 0 for a plot without events.
    double GetMaxPosition(UnitOfWork& work, std::int32_t plotId) const;
    // A plot that does not exist fails on the foreign key; non-finite numbers are refused before anything is written.
    wire::PlotEvent Insert(UnitOfWork& work, wire::PlotEvent event) const;
    // Description and completed flag only.
    bool Update(UnitOfWork& work, const wire::PlotEvent& event) const;
    // Reorder within the event's own plot; that plot is renumbered 1..n when neighbours have collapsed.
    wire::MoveResult UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const;
    // Each coordinate is stored as given, absent as NULL; a coordinate that is not a finite number is refused and
    // changes nothing (false).
    bool UpdateCanvasPosition(UnitOfWork& work, std::int32_t id, std::optional<double> x,
                              std::optional<double> y) const;
    // Connections that start or end at the event go by the schema's cascades.
    bool Delete(UnitOfWork& work, std::int32_t id) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
