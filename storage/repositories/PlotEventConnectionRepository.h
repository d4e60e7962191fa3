// Keeps the arrows drawn between plot events on the storyline canvas: the rows of `plot_event_connection`.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/UnitOfWork.h"
#include "storage/WorldConnectionManager.h"
#include "wire/records/PlotEventConnection.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

class PlotEventConnectionRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit PlotEventConnectionRepository(std::shared_ptr<WorldConnectionManager> worlds);

    UnitOfWork BeginWork(WorkKind kind) const;

    // A connection belongs to the storyline of its source event only; in no particular order.
    std::vector<wire::PlotEventConnection> GetByStoryline(UnitOfWork& work, std::int32_t storylineId) const;
    // Any two existing events may be joined; an event that does not exist fails on the foreign key. The record's
    // own id is ignored.
    wire::PlotEventConnection Insert(UnitOfWork& work, wire::PlotEventConnection connection) const;
    bool Delete(UnitOfWork& work, std::int32_t id) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
