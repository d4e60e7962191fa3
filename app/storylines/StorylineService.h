// Carries out what the storyline board asks: storylines with their plots and book links, plot events on the
// canvas and the connections between them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/repositories/PlotEventConnectionRepository.h"
#include "storage/repositories/PlotEventRepository.h"
#include "storage/repositories/PlotRepository.h"
#include "storage/repositories/StorylineRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/PlotEvent.h"
#include "wire/records/PlotEventConnection.h"
#include "wire/records/Storyline.h"

namespace orv::app {

// Each operation is one unit of work on the open project: its writes land together or not at all.
class StorylineService {
public:
    using Inject = host::ServiceList<storage::StorylineRepository, storage::PlotRepository,
                                     storage::PlotEventRepository, storage::PlotEventConnectionRepository>;

    StorylineService(std::shared_ptr<storage::StorylineRepository> storylines,
                     std::shared_ptr<storage::PlotRepository> plots, std::shared_ptr<storage::PlotEventRepository> events,
                     std::shared_ptr<storage::PlotEventConnectionRepository> connections);

    // Every storyline by position, each with its book ids and its own plots (by position, with their book ids).
    std::vector<wire::Storyline> GetStorylines() const;
    std::optional<wire::Storyline> GetStoryline(std::int32_t id) const;
    // Null for a blank name; otherwise appended after the last storyline, with empty book and plot lists.
    std::optional<wire::Storyline> CreateStoryline(const std::optional<std::string>& name) const;
    // Name, description and book links together; the links of its plots to books it no longer has are dropped.
    wire::FunctionResult UpdateStoryline(const wire::Storyline& storyline) const;
    wire::FunctionResult UpdateStorylineName(std::int32_t id, const std::optional<std::string>& name) const;
    wire::MoveResult ReorderStoryline(std::int32_t id, double position) const;
    wire::FunctionResult DeleteStoryline(std::int32_t id) const;

    std::optional<wire::Plot> GetPlot(std::int32_t id) const;
    // Null for a blank name; the storyline is not looked up (one that does not exist fails on the schema).
    std::optional<wire::Plot> CreatePlot(std::int32_t storylineId, const std::optional<std::string>& name) const;
    wire::FunctionResult UpdatePlot(const wire::Plot& plot) const;
    wire::FunctionResult UpdatePlotName(std::int32_t id, const std::optional<std::string>& name) const;
    wire::MoveResult MovePlot(std::int32_t id, std::int32_t storylineId, double position) const;
    wire::FunctionResult DeletePlot(std::int32_t id) const;

    std::vector<wire::PlotEvent> GetPlotEvents(std::int32_t plotId) const;
    std::vector<wire::PlotEvent> GetStorylineEvents(std::int32_t storylineId) const;
    // A position not above 0 appends after the plot's last event; any other is stored as given, without renumbering.
    wire::PlotEvent CreatePlotEvent(std::int32_t plotId, const std::optional<std::string>& description,
                                    double position) const;
    wire::FunctionResult UpdatePlotEvent(const wire::PlotEvent& event) const;
    wire::MoveResult ReorderPlotEvent(std::int32_t id, double position) const;
    wire::FunctionResult UpdatePlotEventCanvasPosition(std::int32_t id, std::optional<double> x,
                                                       std::optional<double> y) const;
    wire::FunctionResult DeletePlotEvent(std::int32_t id) const;

    std::vector<wire::PlotEventConnection> GetPlotEventConnections(std::int32_t storylineId) const;
    wire::PlotEventConnection CreatePlotEventConnection(const wire::PlotEventConnection& connection) const;
    wire::FunctionResult DeletePlotEventConnection(std::int32_t id) const;

private:
    // Fills a plot's book ids from its links.
    void FillBookIds(storage::UnitOfWork& work, wire::Plot& plot) const;

    std::shared_ptr<storage::StorylineRepository> storylines_;
    std::shared_ptr<storage::PlotRepository> plots_;
    std::shared_ptr<storage::PlotEventRepository> events_;
    std::shared_ptr<storage::PlotEventConnectionRepository> connections_;
};

}  // namespace orv::app
