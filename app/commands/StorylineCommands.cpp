// The StorylineCommands group: storylines, plots, plot events and the connections drawn between events.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/export/WorldExportService.h"
#include "app/storylines/StorylineService.h"
#include "wire/contracts/MovePlotRequest.h"
#include "wire/contracts/UpdatePlotEventCanvasRequest.h"

namespace orv::app {

// Exposes storylines, their plots, the events of a plot and the connections between events as
// commands. Each handler passes its arguments to one service call and returns that call's result;
// StorylineService answers them except exportPlot, which goes to WorldExportService. Changes come
// in two sizes: updateStoryline, updatePlot and updatePlotEvent take a whole record, while the
// name, position and canvas commands take an id and just the values that change.
host::BraskBuilder& AddStorylineCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<StorylineService>;
    using Name = std::optional<std::string>;
    // Deletes and moves are registered with Function as well, so they too return what the service
    // reports; a handler turned into an Action would drop that answer.
    return RegisterCommands(
        builder, Function("getStorylines", [](Service service) { return service->GetStorylines(); }),
        Function("getStoryline", [](std::int32_t id, Service service) { return service->GetStoryline(id); }),
        Function("createStoryline", [](Name name, Service service) { return service->CreateStoryline(name); }),
        Function("updateStoryline",
                 [](wire::Storyline storyline, Service service) { return service->UpdateStoryline(storyline); }),
        Function("updateStorylineName",
                 [](std::int32_t id, Name name, Service service) { return service->UpdateStorylineName(id, name); }),
        Function("reorderStoryline", [](std::int32_t id, double position,
                                        Service service) { return service->ReorderStoryline(id, position); }),
        Function("deleteStoryline", [](std::int32_t id, Service service) { return service->DeleteStoryline(id); }),
        Function("getPlot", [](std::int32_t id, Service service) { return service->GetPlot(id); }),
        Function("createPlot", [](std::int32_t storylineId, Name name,
                                  Service service) { return service->CreatePlot(storylineId, name); }),
        Function("updatePlot", [](wire::Plot plot, Service service) { return service->UpdatePlot(plot); }),
        Function("updatePlotName",
                 [](std::int32_t id, Name name, Service service) { return service->UpdatePlotName(id, name); }),
        Function("movePlot",
                 [](wire::MovePlotRequest request, Service service) {
                     // The target storyline and the position in it go down in one call, so the
                     // service can apply both together; two calls would leave the plot in the new
                     // storyline at its old position in between.
                     return service->MovePlot(request.Id, request.NewStorylineId, request.NewPosition);
                 }),
        Function("deletePlot", [](std::int32_t id, Service service) { return service->DeletePlot(id); }),
        Function("exportPlot",
                 [](std::int32_t id, std::shared_ptr<WorldExportService> exports) { return exports->ExportPlot(id); }),
        Function("getPlotEvents", [](std::int32_t plotId, Service service) { return service->GetPlotEvents(plotId); }),
        Function("getStorylineEvents",
                 [](std::int32_t storylineId, Service service) { return service->GetStorylineEvents(storylineId); }),
        Function("createPlotEvent",
                 [](std::int32_t plotId, std::optional<std::string> description, double position, Service service) {
                     // The position is a double, so 1.5 can name a place between events at 1 and 2
                     // without renumbering them.
                     return service->CreatePlotEvent(plotId, description, position);
                 }),
        Function("updatePlotEvent",
                 [](wire::PlotEvent event, Service service) { return service->UpdatePlotEvent(event); }),
        Function("reorderPlotEvent", [](std::int32_t id, double position,
                                        Service service) { return service->ReorderPlotEvent(id, position); }),
        Function("updatePlotEventCanvasPosition",
                 [](wire::UpdatePlotEventCanvasRequest request, Service service) {
                     // Canvas coordinates are separate from the position used by reorderPlotEvent:
                     // this call names the event by id and sends X and Y alone, so neither its
                     // text nor its order is part of the request.
                     return service->UpdatePlotEventCanvasPosition(request.Id, request.PositionX, request.PositionY);
                 }),
        Function("deletePlotEvent", [](std::int32_t id, Service service) { return service->DeletePlotEvent(id); }),
        Function(
            "getPlotEventConnections",
            [](std::int32_t storylineId, Service service) { return service->GetPlotEventConnections(storylineId); }),
        Function("createPlotEventConnection",
                 [](wire::PlotEventConnection connection, Service service) {
                     // Creating takes the whole connection record, while deletePlotEventConnection
                     // needs the id alone.
                     return service->CreatePlotEventConnection(connection);
                 }),
        Function("deletePlotEventConnection",
                 [](std::int32_t id, Service service) { return service->DeletePlotEventConnection(id); }));
}

}  // namespace orv::app
