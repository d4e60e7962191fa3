// The storyline service: listings that gather plots and book links, and edits that run as one unit of work.
#include "app/storylines/StorylineService.h"

#include <utility>

#include "app/manuscript/BookTextRules.h"
#include "json/DateTime.h"
#include "storage/StorageError.h"

namespace orv::app {

using storage::UnitOfWork;
using storage::WorkKind;

// Serves storylines, their plots, plot events and the connections between events, each call as one
// unit of work. A method begins the work on one store, passes it to every store call it makes and
// commits at the end; a store that throws skips the commit, so a half-done edit is not kept.
// Because a work begun by the storyline store is also given to the plot store, these stores must
// use the same database. Blank names are turned away before any work begins.
StorylineService::StorylineService(std::shared_ptr<storage::StorylineRepository> storylines,
                                   std::shared_ptr<storage::PlotRepository> plots,
                                   std::shared_ptr<storage::PlotEventRepository> events,
                                   std::shared_ptr<storage::PlotEventConnectionRepository> connections)
    : storylines_(std::move(storylines)),
      plots_(std::move(plots)),
      events_(std::move(events)),
      connections_(std::move(connections)) {
    // Checked once here, because the methods below dereference the stores without looking.
    if (!storylines_ || !plots_ || !events_ || !connections_) {
        throw storage::InvalidOperationError("StorylineService needs its four stores");
    }
}

// Runs in the caller's unit of work, so a plot and its book links come from the same read.
void StorylineService::FillBookIds(UnitOfWork& work, wire::Plot& plot) const {
    plot.BookIds = plots_->GetBookIds(work, plot.Id);
}

// Loads all plots with one query and sorts them into storylines in memory, then reads links once
// per storyline and once per matched plot. With 3 storylines and 10 plots that makes 30 id
// comparisons and 13 link reads.
std::vector<wire::Storyline> StorylineService::GetStorylines() const {
    auto work = storylines_->BeginWork(WorkKind::Read);
    auto storylines = storylines_->GetAll(work);
    auto plots = plots_->GetAll(work);
    for (auto& storyline : storylines) {
        storyline.BookIds = storylines_->GetBookIds(work, storyline.Id);
        // Gives a storyline without plots an empty list, which differs from an absent one.
        storyline.Plots.emplace();
        // The plots come by storyline, then position, so each storyline's own list keeps position order.
        for (auto& plot : plots) {
            if (plot.StorylineId != storyline.Id) continue;
            // Must come before the push_back, which copies the plot; links filled in afterwards
            // would be missing from the result.
            FillBookIds(work, plot);
            storyline.Plots->push_back(plot);
        }
    }
    work.Commit();
    return storylines;
}

// An unknown id gives an empty optional. Otherwise the result has the same shape as an entry of
// GetStorylines, but only this storyline's plots are queried.
std::optional<wire::Storyline> StorylineService::GetStoryline(std::int32_t id) const {
    auto work = storylines_->BeginWork(WorkKind::Read);
    auto storyline = storylines_->GetById(work, id);
    if (storyline) {
        storyline->BookIds = storylines_->GetBookIds(work, id);
        storyline->Plots.emplace();
        for (auto& plot : plots_->GetByStoryline(work, id)) {
            FillBookIds(work, plot);
            storyline->Plots->push_back(std::move(plot));
        }
    }
    work.Commit();
    return storyline;
}

// A blank name gives an empty optional and writes nothing.
std::optional<wire::Storyline> StorylineService::CreateStoryline(const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    auto work = storylines_->BeginWork(WorkKind::Write);
    wire::Storyline storyline;
    storyline.Name = name;
    // Appends at the end: a highest position of 3 gives 4. The maximum is read in the same write
    // work as the insert, so the two belong to one transaction.
    storyline.Position = storylines_->GetMaxPosition(work) + 1;
    storyline.CreatedOn = json::DateTime::UtcNow();
    // The local object is moved in and replaced by what the store returns, so the caller gets the
    // stored storyline.
    storyline = storylines_->Insert(work, std::move(storyline));
    work.Commit();
    // A new storyline has no links or plots yet, so empty lists are set without a query.
    storyline.BookIds.emplace();
    storyline.Plots.emplace();
    return storyline;
}

// Returns false both for a blank name and for an id that matches no row; the result does not tell
// them apart.
wire::FunctionResult StorylineService::UpdateStoryline(const wire::Storyline& storyline) const {
    if (IsBlank(storyline.Name)) return wire::MakeFunctionResult(false);
    // Name, description and both link steps share one transaction, so a refused book id leaves the storyline
    // exactly as it was.
    auto work = storylines_->BeginWork(WorkKind::Write);
    const bool existed = storylines_->Update(work, storyline);
    if (existed) {
        // Links are written only when the row exists. The plots are then cleaned up against the
        // very list just stored for the storyline, so both calls must get the same BookIds.
        storylines_->SetBookIds(work, storyline.Id, storyline.BookIds);
        plots_->CleanupOrphanedBookIds(work, storyline.Id, storyline.BookIds);
    }
    work.Commit();
    return wire::MakeFunctionResult(existed);
}

// Touches only the name, leaving description and links alone. Unlike UpdateStoryline, a blank name
// also returns a message. The check has to stay ahead of *name, which is read without testing the
// optional.
wire::FunctionResult StorylineService::UpdateStorylineName(std::int32_t id,
                                                           const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    auto work = storylines_->BeginWork(WorkKind::Write);
    const bool existed = storylines_->UpdateName(work, id, *name);
    work.Commit();
    return wire::MakeFunctionResult(existed);
}

// The position is a double, so an item can go between neighbours at 1 and 2 by taking 1.5. The
// value is passed on unchecked and the store's result is returned as it is.
wire::MoveResult StorylineService::ReorderStoryline(std::int32_t id, double position) const {
    auto work = storylines_->BeginWork(WorkKind::Write);
    auto result = storylines_->UpdatePosition(work, id, position);
    work.Commit();
    return result;
}

// False means no row was deleted. No plot is handled here, so what becomes of them is decided
// below this service.
wire::FunctionResult StorylineService::DeleteStoryline(std::int32_t id) const {
    auto work = storylines_->BeginWork(WorkKind::Write);
    const bool deleted = storylines_->Delete(work, id);
    work.Commit();
    return wire::MakeFunctionResult(deleted);
}

std::optional<wire::Plot> StorylineService::GetPlot(std::int32_t id) const {
    auto work = plots_->BeginWork(WorkKind::Read);
    auto plot = plots_->GetById(work, id);
    if (plot) FillBookIds(work, *plot);
    work.Commit();
    return plot;
}

// Position is counted within the given storyline, so each storyline has its own sequence. Whether
// storylineId exists is not checked here.
std::optional<wire::Plot> StorylineService::CreatePlot(std::int32_t storylineId,
                                                       const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    auto work = plots_->BeginWork(WorkKind::Write);
    wire::Plot plot;
    plot.StorylineId = storylineId;
    plot.Name = name;
    plot.Position = plots_->GetMaxPosition(work, storylineId) + 1;
    plot.CreatedOn = json::DateTime::UtcNow();
    plot = plots_->Insert(work, std::move(plot));
    work.Commit();
    // Set after the insert, so a new plot carries an empty link list as its caller expects from a
    // plot without books.
    plot.BookIds.emplace();
    return plot;
}

wire::FunctionResult StorylineService::UpdatePlot(const wire::Plot& plot) const {
    if (IsBlank(plot.Name)) return wire::MakeFunctionResult(false);
    auto work = plots_->BeginWork(WorkKind::Write);
    const bool existed = plots_->Update(work, plot);
    // Skipped for an unknown id, so no links are written for a missing plot. Row and links share
    // the transaction, and an exception from this step leaves both unchanged.
    if (existed) plots_->SetBookIds(work, plot.Id, plot.BookIds);
    work.Commit();
    return wire::MakeFunctionResult(existed);
}

// Narrower than UpdatePlot: the book links stay as they are, and a blank name returns a message.
wire::FunctionResult StorylineService::UpdatePlotName(std::int32_t id, const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    auto work = plots_->BeginWork(WorkKind::Write);
    const bool existed = plots_->UpdateName(work, id, *name);
    work.Commit();
    return wire::MakeFunctionResult(existed);
}

// Storyline and position change in one store call and one transaction, so no reader sees the plot
// in its new storyline at its old position.
wire::MoveResult StorylineService::MovePlot(std::int32_t id, std::int32_t storylineId, double position) const {
    auto work = plots_->BeginWork(WorkKind::Write);
    auto result = plots_->Move(work, id, storylineId, position);
    work.Commit();
    return result;
}

wire::FunctionResult StorylineService::DeletePlot(std::int32_t id) const {
    auto work = plots_->BeginWork(WorkKind::Write);
    const bool deleted = plots_->Delete(work, id);
    work.Commit();
    return wire::MakeFunctionResult(deleted);
}

std::vector<wire::PlotEvent> StorylineService::GetPlotEvents(std::int32_t plotId) const {
    auto work = events_->BeginWork(WorkKind::Read);
    auto events = events_->GetByPlot(work, plotId);
    work.Commit();
    return events;
}

std::vector<wire::PlotEvent> StorylineService::GetStorylineEvents(std::int32_t storylineId) const {
    auto work = events_->BeginWork(WorkKind::Read);
    auto events = events_->GetByStoryline(work, storylineId);
    work.Commit();
    return events;
}

// An event needs no text: an absent description is stored as an empty string and not refused,
// unlike a blank plot name. A position of 1.5 is kept, while 0 with a highest position of 4
// becomes 5.
wire::PlotEvent StorylineService::CreatePlotEvent(std::int32_t plotId, const std::optional<std::string>& description,
                                                  double position) const {
    auto work = events_->BeginWork(WorkKind::Write);
    wire::PlotEvent event;
    event.PlotId = plotId;
    event.Description = description.value_or(std::string());
    event.IsCompleted = false;
    // "Not greater than 0" also takes NaN to the end of the list.
    event.Position = position > 0 ? position : events_->GetMaxPosition(work, plotId) + 1;
    event.CreatedOn = json::DateTime::UtcNow();
    event = events_->Insert(work, std::move(event));
    work.Commit();
    return event;
}

// Blank text is accepted, as at creation, so false can only mean that the store found no such
// event.
wire::FunctionResult StorylineService::UpdatePlotEvent(const wire::PlotEvent& event) const {
    auto work = events_->BeginWork(WorkKind::Write);
    const bool existed = events_->Update(work, event);
    work.Commit();
    return wire::MakeFunctionResult(existed);
}

wire::MoveResult StorylineService::ReorderPlotEvent(std::int32_t id, double position) const {
    auto work = events_->BeginWork(WorkKind::Write);
    auto result = events_->UpdatePosition(work, id, position);
    work.Commit();
    return result;
}

// Canvas coordinates are separate from the list position that ReorderPlotEvent changes. Absent
// values reach the store as absent and are not turned into 0, which is a real coordinate.
wire::FunctionResult StorylineService::UpdatePlotEventCanvasPosition(std::int32_t id, std::optional<double> x,
                                                                     std::optional<double> y) const {
    auto work = events_->BeginWork(WorkKind::Write);
    const bool existed = events_->UpdateCanvasPosition(work, id, x, y);
    work.Commit();
    return wire::MakeFunctionResult(existed);
}

wire::FunctionResult StorylineService::DeletePlotEvent(std::int32_t id) const {
    auto work = events_->BeginWork(WorkKind::Write);
    const bool deleted = events_->Delete(work, id);
    work.Commit();
    return wire::MakeFunctionResult(deleted);
}

std::vector<wire::PlotEventConnection> StorylineService::GetPlotEventConnections(std::int32_t storylineId) const {
    auto work = connections_->BeginWork(WorkKind::Read);
    auto connections = connections_->GetByStoryline(work, storylineId);
    work.Commit();
    return connections;
}

// The caller's connection is not checked or altered here; the store's version is returned, so the
// caller continues with what was written.
wire::PlotEventConnection StorylineService::CreatePlotEventConnection(
    const wire::PlotEventConnection& connection) const {
    auto work = connections_->BeginWork(WorkKind::Write);
    auto stored = connections_->Insert(work, connection);
    work.Commit();
    return stored;
}

// Calls only the connection store, so the events it joined are not edited here.
wire::FunctionResult StorylineService::DeletePlotEventConnection(std::int32_t id) const {
    auto work = connections_->BeginWork(WorkKind::Write);
    const bool deleted = connections_->Delete(work, id);
    work.Commit();
    return wire::MakeFunctionResult(deleted);
}

}  // namespace orv::app
