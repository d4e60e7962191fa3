// Every storyline command through the bridge: storylines, plots, plot events and the connections between events,
// each with its main path and its refusal, with the page's arguments in its order.
#include <filesystem>

#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Walks a small story through its whole life in one table: two storylines, a plot in the first,
// two events in that plot and a connection between them. Ids taken from the replies of the create
// rows feed the later rows as $voyage, $harbour, $plot, $castOff, $bar and $link, so a row can
// stand only after the one that makes its id. Reads follow the changes they confirm, and the
// deletes come last, from the connection up to the storyline. One check looks outside the replies,
// at the exported file on disk.
class StorylineCommands : public CommandTableTest {};

// Refusals come in several shapes, and the rows keep them apart. A blank name on a create gives an
// empty reply, while a blank name on a rename gives a failure with a message. An update, move or
// delete of an id that does not exist answers with a plain negative result, but an event or a
// connection that refers to a missing parent or target makes the command itself fail.
TEST_F(StorylineCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The id 999 stands for something no row has made, so the table must stay far below that many
    // items of a kind. Positions are fractions, which lets an item go in front of another without
    // renumbering: the update stores $castOff at 1, then $bar is moved to 0.5, and since 0.5 is
    // less than 1, "Clear the bar" comes first. The connection is listed under $voyage before
    // movePlot takes its plot to $harbour. A row's last two fields are the name to keep from the
    // reply and the path the save dialog answers with; nullptr keeps nothing.
    const CommandRow rows[] = {
        {"a new world has no storylines", "getStorylines", "{}", Is("[]")},
        {"a storyline is made", "createStoryline", R"({"name":"The voyage"})", Has({R"("name":"The voyage")"}),
         "voyage"},
        {"a blank name makes no storyline", "createStoryline", R"({"name":" "})", Is("")},
        {"a second storyline", "createStoryline", R"({"name":"The harbour"})", Has({"The harbour"}), "harbour"},
        {"the storyline is read by its id", "getStoryline", R"({"id":$voyage})",
         Has({R"({"id":$voyage,"name":"The voyage")"})},
        {"an unknown storyline reads as null", "getStoryline", R"({"id":999})", Is("")},
        {"a storyline is renamed", "updateStorylineName", R"({"id":$voyage,"name":"The long voyage"})", Is(kOk)},
        {"a blank storyline name is refused", "updateStorylineName", R"({"id":$voyage,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"the full update stores the description", "updateStoryline",
         R"({"storyline":{"id":$voyage,"name":"The long voyage","description":"Out and back"}})", Is(kOk)},
        {"the full update of an unknown storyline changes nothing", "updateStoryline",
         R"({"storyline":{"id":999,"name":"Nobody"}})", Is(kNo)},
        {"a storyline moves first", "reorderStoryline", R"({"id":$harbour,"position":0.5})", Is(kMoved)},
        {"an unknown storyline does not move", "reorderStoryline", R"({"id":999,"position":0.5})", Is(kNotMoved)},
        {"the storylines show the new order, name and description", "getStorylines", "{}",
         Has({R"("name":"The harbour")", R"("name":"The long voyage","description":"Out and back")"})},
        {"a plot is made in the storyline", "createPlot", R"({"storylineId":$voyage,"name":"Departure"})",
         Has({R"("storylineId":$voyage)", R"("name":"Departure")"}), "plot"},
        {"a blank plot name makes no plot", "createPlot", R"({"storylineId":$voyage,"name":""})", Is("")},
        {"the plot is read by its id", "getPlot", R"({"id":$plot})", Has({R"({"id":$plot,)", "Departure"})},
        {"an unknown plot reads as null", "getPlot", R"({"id":999})", Is("")},
        {"a plot is renamed", "updatePlotName", R"({"id":$plot,"name":"Setting out"})", Is(kOk)},
        {"a blank plot name is refused", "updatePlotName", R"({"id":$plot,"name":" "})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"the full update stores the summary", "updatePlot",
         R"({"plot":{"id":$plot,"storylineId":$voyage,"name":"Setting out","summary":"They leave at dawn"}})", Is(kOk)},
        {"the full update of an unknown plot changes nothing", "updatePlot",
         R"({"plot":{"id":999,"storylineId":$voyage,"name":"Nobody"}})", Is(kNo)},
        {"an event is made in the plot", "createPlotEvent", R"({"plotId":$plot,"description":"Cast off","position":0})",
         Has({R"("plotId":$plot)", R"("description":"Cast off")"}), "castOff"},
        {"an event of an unknown plot fails", "createPlotEvent", R"({"plotId":999,"description":"x","position":0})",
         FailsWith({})},
        {"a second event", "createPlotEvent", R"({"plotId":$plot,"description":"Clear the bar","position":0})",
         Has({"Clear the bar"}), "bar"},
        {"the event is updated", "updatePlotEvent",
         R"({"event":{"id":$castOff,"plotId":$plot,"description":"Cast off at dawn","isCompleted":true,"position":1}})",
         Is(kOk)},
        {"an unknown event is not updated", "updatePlotEvent", R"({"event":{"id":999,"plotId":$plot}})", Is(kNo)},
        {"the second event moves first", "reorderPlotEvent", R"({"id":$bar,"position":0.5})", Is(kMoved)},
        {"an unknown event does not move", "reorderPlotEvent", R"({"id":999,"position":0.5})", Is(kNotMoved)},
        {"the event is placed on the canvas", "updatePlotEventCanvasPosition",
         R"({"request":{"id":$castOff,"positionX":120.5,"positionY":40}})", Is(kOk)},
        {"an unknown event is not placed", "updatePlotEventCanvasPosition",
         R"({"request":{"id":999,"positionX":1,"positionY":1}})", Is(kNo)},
        {"the plot's events come in their new order", "getPlotEvents", R"({"plotId":$plot})",
         Has({R"("description":"Clear the bar")", R"("description":"Cast off at dawn","isCompleted":true)",
              R"("positionX":120.5,"positionY":40)"})},
        {"an unknown plot has no events", "getPlotEvents", R"({"plotId":999})", Is("[]")},
        {"the storyline's events are those of its plots", "getStorylineEvents", R"({"storylineId":$voyage})",
         Has({R"("id":$castOff,)", R"("id":$bar,)"})},
        {"an unknown storyline has no events", "getStorylineEvents", R"({"storylineId":999})", Is("[]")},
        {"the two events are connected", "createPlotEventConnection",
         R"({"connection":{"id":0,"sourcePlotEventId":$castOff,"targetPlotEventId":$bar,"label":"then"}})",
         Has({R"("sourcePlotEventId":$castOff,"targetPlotEventId":$bar,"label":"then")"}), "link"},
        {"a connection to an unknown event fails", "createPlotEventConnection",
         R"({"connection":{"id":0,"sourcePlotEventId":$castOff,"targetPlotEventId":999}})", FailsWith({})},
        {"the storyline lists its connection", "getPlotEventConnections", R"({"storylineId":$voyage})",
         Has({R"({"id":$link,)"})},
        {"an unknown storyline has no connections", "getPlotEventConnections", R"({"storylineId":999})", Is("[]")},
        {"the connection is deleted", "deletePlotEventConnection", R"({"id":$link})", Is(kOk)},
        {"a deleted connection is not deleted again", "deletePlotEventConnection", R"({"id":$link})", Is(kNo)},
        {"the plot moves to the other storyline", "movePlot",
         R"({"request":{"id":$plot,"newStorylineId":$harbour,"newPosition":1}})", Is(kMoved)},
        {"an unknown plot does not move", "movePlot",
         R"({"request":{"id":999,"newStorylineId":$harbour,"newPosition":1}})", Is(kNotMoved)},
        {"the plot is written to the chosen file", "exportPlot", R"({"id":$plot})", Is(kExported), nullptr,
         "$folder/plot.docx"},
        {"a cancelled dialog writes no plot", "exportPlot", R"({"id":$plot})", Is(kCancelled)},
        {"an event is deleted", "deletePlotEvent", R"({"id":$bar})", Is(kOk)},
        {"a deleted event is not deleted again", "deletePlotEvent", R"({"id":$bar})", Is(kNo)},
        {"a plot is deleted", "deletePlot", R"({"id":$plot})", Is(kOk)},
        {"a deleted plot is not deleted again", "deletePlot", R"({"id":$plot})", Is(kNo)},
        {"a storyline is deleted", "deleteStoryline", R"({"id":$voyage})", Is(kOk)},
        {"a deleted storyline is not deleted again", "deleteStoryline", R"({"id":$voyage})", Is(kNo)},
    };
    // The rows must run in the order written, since many undo or build on what went before. For
    // instance, the second delete of $link expects a negative answer only because the row above it
    // has already removed the connection, and the export needs $plot to be still there, so it
    // stands ahead of the plot's delete.
    Run(rows);
    // The reply to exportPlot only says that the export worked; this looks for the result on disk,
    // at the same path that the row gave as $folder/plot.docx. The check can wait until after the
    // run because deleting the plot and its storyline is not meant to touch a file the user
    // exported. It proves that a regular file exists there, not what the file holds.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "plot.docx"));
}

}  // namespace
}  // namespace orv::testing
