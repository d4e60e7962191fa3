// The storyline board through one dev-CLI session on a fresh home, with the world file read back by sqlite3.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// Drives the storyline commands through a command-line session and checks each step twice: the
// reply text, and the rows that the sqlite3 tool reads from the world file. The long test is one
// story in which ids taken from earlier replies are built into later requests, so its steps depend
// on their order. It goes from creating storylines, plots and events through moves, connections
// and book links to deletion. The second test checks the order in which the commands are
// registered.
constexpr const char* kFunctionTrue = "0\t{\"success\":true,\"message\":null}";
constexpr const char* kFunctionFalse = "0\t{\"success\":false,\"message\":null}";

// The test's world file (the sample world lies beside it), read through the sqlite3 tool.
std::string Query(const fs::path& home, const std::string& sql) {
    // The world's folder is not known in advance, so the home is searched for the file name. If
    // none is found, a readable marker is returned and the caller's comparison fails with it.
    fs::path world;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path().filename() == "Harbour Lights.orrinvale") world = entry.path();
    }
    if (world.empty()) return "<no world file>";
    // The shell receives the SQL in double quotes, so queries passed in must use single quotes for
    // their text values. The tool is a separate process and therefore sees committed data only.
    const std::string command = "sqlite3 '" + world.string() + "' \"" + sql + "\"";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // Trailing line breaks are removed, so a single value compares directly; rows in between stay
    // separated by a line break.
    return out;
}

// Without an id the result holds the whole reply, so the failing request that uses it shows what
// went wrong.
std::string Id(const std::string& reply) {
    const auto id = FirstId(reply);
    return id ? std::to_string(*id) : "<no id in " + reply + ">";
}

TEST(StorylineCommands, TheBoardFromCreationToDeletionOnAFreshHome) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    Session session(home);
    const std::string worldId = Id(session.Call("createWorld", R"({"name":"Harbour Lights"})"));
    // The world must be open before the book and storyline calls, which work on its file.
    ASSERT_TRUE(session.Call("openWorldById", "{\"id\":" + worldId + "}").starts_with("0\t{"));
    const std::string book1 = Id(session.Call("createBook", R"({"request":{"title":"One"}})"));
    const std::string book2 = Id(session.Call("createBook", R"({"request":{"title":"Two"}})"));

    // A blank name gives an empty reply without an error and makes nothing: the next storyline
    // still gets position 1.
    EXPECT_EQ(session.Call("createStoryline", R"({"name":"   "})"), "0\t");
    const std::string created = session.Call("createStoryline", R"({"name":"Harbour"})");
    EXPECT_NE(created.find(R"("description":null,"bookIds":[],"plots":[],"position":1,)"), std::string::npos)
        << created;
    const std::string harbour = Id(created);
    const std::string fog = Id(session.Call("createStoryline", R"({"name":"Fog"})"));
    EXPECT_NE(session.Call("getStoryline", "{\"id\":" + fog + "}").find("\"position\":2,"), std::string::npos);

    const std::string plotReply = session.Call("createPlot", "{\"storylineId\":" + harbour + ",\"name\":\"Lamp\"}");
    EXPECT_NE(plotReply.find(R"("bookIds":[],"position":1,)"), std::string::npos) << plotReply;
    const std::string plot = Id(plotReply);

    std::vector<std::string> events;
    // Each request sends position 0, and the events are placed at the end as 1, 2 and 3. A null
    // description is answered as an empty string.
    for (int i = 1; i <= 3; ++i) {
        const std::string reply =
            session.Call("createPlotEvent", "{\"plotId\":" + plot + ",\"description\":null,\"position\":0}");
        EXPECT_NE(reply.find("\"description\":\"\",\"isCompleted\":false,\"position\":" + std::to_string(i) +
                             ",\"positionX\":null,\"positionY\":null,"),
                  std::string::npos)
            << reply;
        events.push_back(Id(reply));
    }

    // A move to a storyline that does not exist is an error reply and leaves the plot where it was.
    const std::string refused =
        session.Call("movePlot", "{\"request\":{\"id\":" + plot + ",\"newStorylineId\":999,\"newPosition\":4}}");
    EXPECT_TRUE(refused.starts_with("1\t")) << refused;
    // Still position 1 and not the requested 4, so nothing of the refused move was kept. Positions
    // are stored as real numbers, hence 1.0.
    EXPECT_EQ(Query(home, "SELECT storyline_id || ',' || position FROM plot;"), harbour + ",1.0");
    // Without a newPosition the plot lands at 0.
    EXPECT_EQ(session.Call("movePlot", "{\"request\":{\"id\":" + plot + ",\"newStorylineId\":" + fog + "}}"),
              "0\t{\"success\":true,\"renormalizedPositions\":[]}");
    EXPECT_EQ(Query(home, "SELECT storyline_id || ',' || position FROM plot;"), fog + ",0.0");
    // An unknown plot is a normal reply with success false, unlike the unknown target storyline
    // above, which is an error.
    EXPECT_EQ(session.Call("movePlot", R"({"request":{"id":999,"newStorylineId":1,"newPosition":1}})"),
              "0\t{\"success\":false,\"renormalizedPositions\":[]}");

    // A missing coordinate is stored as absent; an infinite one is refused.
    EXPECT_EQ(session.Call("updatePlotEventCanvasPosition",
                           "{\"request\":{\"id\":" + events[0] + ",\"positionX\":120.5,\"positionY\":null}}"),
              kFunctionTrue);
    EXPECT_EQ(session.Call("updatePlotEventCanvasPosition", "{\"request\":{\"id\":" + events[1] + ",\"positionY\":300}}"),
              kFunctionTrue);
    // NULL is shown as a dash. The first event was sent an explicit null and the second left
    // positionX out, and both are stored the same way; the third was not touched.
    EXPECT_EQ(Query(home, "SELECT ifnull(position_x,'-') || ',' || ifnull(position_y,'-') FROM plot_event ORDER BY id;"),
              "120.5,-\n-,300.0\n-,-");
    // 1e999 is beyond the range of a double. Either form of refusal is accepted, as long as the
    // stored position stays 1.
    const std::string infinite = session.Call("reorderPlotEvent", "{\"id\":" + events[0] + ",\"position\":1e999}");
    EXPECT_TRUE(infinite.starts_with("1\t") || infinite == "0\t{\"success\":false,\"renormalizedPositions\":[]}")
        << infinite;
    EXPECT_EQ(Query(home, "SELECT position FROM plot_event WHERE id = " + events[0] + ";"), "1.0");

    // Connect and disconnect.
    const std::string connection =
        session.Call("createPlotEventConnection", "{\"connection\":{\"id\":0,\"sourcePlotEventId\":" + events[0] +
                                                      ",\"targetPlotEventId\":" + events[2] +
                                                      ",\"label\":\"then\",\"sourceHandle\":\"r\",\"targetHandle\":null}}");
    EXPECT_NE(connection.find("\"label\":\"then\",\"sourceHandle\":\"r\",\"targetHandle\":null}"), std::string::npos)
        << connection;
    const std::string connectionId = Id(connection);
    // Connections are looked up through the plot's present storyline, so after the move they
    // belong to Fog and Harbour has none.
    EXPECT_NE(session.Call("getPlotEventConnections", "{\"storylineId\":" + fog + "}").find("\"id\":" + connectionId),
              std::string::npos);
    EXPECT_EQ(session.Call("getPlotEventConnections", "{\"storylineId\":" + harbour + "}"), "0\t[]");
    EXPECT_EQ(session.Call("deletePlotEventConnection", "{\"id\":" + connectionId + "}"), kFunctionTrue);
    // A second delete finds no row and answers false, so repeating it is harmless.
    EXPECT_EQ(session.Call("deletePlotEventConnection", "{\"id\":" + connectionId + "}"), kFunctionFalse);
    // Only the two ends are given; the other fields may be left out. This connection stays in
    // place for the storyline deletion at the end.
    session.Call("createPlotEventConnection", "{\"connection\":{\"sourcePlotEventId\":" + events[1] +
                                                  ",\"targetPlotEventId\":" + events[2] + "}}");

    // Book links: a repeated id is linked once; the plot's link to a book its storyline drops goes with it.
    EXPECT_EQ(session.Call("updatePlot", "{\"plot\":{\"id\":" + plot + ",\"name\":\"Lamp\",\"bookIds\":[" + book1 +
                                             "," + book2 + "]}}"),
              kFunctionTrue);
    // The list sent replaces the old one. With book2 sent twice, one row remains for the
    // storyline, and the plot loses book1 because its storyline does not have it.
    EXPECT_EQ(session.Call("updateStoryline", "{\"storyline\":{\"id\":" + fog + ",\"name\":\"Fog\",\"bookIds\":[" +
                                                  book2 + "," + book2 + "]}}"),
              kFunctionTrue);
    EXPECT_EQ(Query(home, "SELECT book_id FROM storyline_book;"), book2);
    EXPECT_EQ(Query(home, "SELECT book_id FROM plot_book;"), book2);
    // A book that does not exist fails the whole update: the name stays.
    EXPECT_TRUE(session.Call("updateStoryline", "{\"storyline\":{\"id\":" + fog + ",\"name\":\"Renamed\",\"bookIds\":[" +
                                                    book1 + ",999]}}")
                    .starts_with("1\t"));
    EXPECT_EQ(Query(home, "SELECT name FROM storyline WHERE id = " + fog + ";"), "Fog");
    EXPECT_EQ(Query(home, "SELECT book_id FROM storyline_book;"), book2);
    // Deleting the book removes every link to it.
    EXPECT_TRUE(session.Call("deleteBook", "{\"id\":" + book2 + "}").starts_with("0\t"));
    EXPECT_EQ(Query(home, "SELECT (SELECT COUNT(*) FROM storyline_book) + (SELECT COUNT(*) FROM plot_book);"), "0");

    const std::string listed = session.Call("getStorylines", "{}");
    // Fog is still listed with its plot: deleting a book removes links, not the storylines or
    // plots that carried them.
    EXPECT_NE(listed.find("\"name\":\"Fog\",\"description\":null,\"bookIds\":[],\"plots\":[{\"id\":" + plot),
              std::string::npos)
        << listed;

    // Deleting the storyline takes its plot, the events and the connection between them.
    EXPECT_EQ(session.Call("deleteStoryline", "{\"id\":" + fog + "}"), kFunctionTrue);
    EXPECT_EQ(session.Call("deleteStoryline", "{\"id\":" + fog + "}"), kFunctionFalse);
    // The counts are plots, events, connections and storylines; the one storyline left is Harbour.
    EXPECT_EQ(Query(home, "SELECT (SELECT COUNT(*) FROM plot) || ',' || (SELECT COUNT(*) FROM plot_event) || ',' || "
                          "(SELECT COUNT(*) FROM plot_event_connection) || ',' || (SELECT COUNT(*) FROM storyline);"),
              "0,0,0,1");
    // Asking for the events of a deleted plot gives an empty list, not an error.
    EXPECT_EQ(session.Call("getPlotEvents", "{\"plotId\":" + plot + "}"), "0\t[]");
}

TEST(StorylineCommands, RegisteredInTheBoardsOrder) {
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    const std::string registered = Registered(home);
    const std::vector<std::string> order = {
        "getStorylines",      "getStoryline",     "createStoryline",
        "updateStoryline",    "updateStorylineName", "reorderStoryline",
        "deleteStoryline",    "getPlot",          "createPlot",
        "updatePlot",         "updatePlotName",   "movePlot",
        "deletePlot",         "exportPlot",       "getPlotEvents",    "getStorylineEvents",
        "createPlotEvent",    "updatePlotEvent",  "reorderPlotEvent",
        "updatePlotEventCanvasPosition", "deletePlotEvent", "getPlotEventConnections",
        "createPlotEventConnection", "deletePlotEventConnection"};
    std::size_t at = 0;
    for (const auto& name : order) {
        // The line breaks on both sides force a whole-name match, so getStoryline is not found
        // inside getStorylines. The search starts at the previous match, so a name registered too
        // early counts as missing, while other commands may stand in between.
        const auto found = registered.find("\n" + name + "\n", at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
        // Moves past the leading line break only; the one that ends this name is still available
        // to begin the next match.
        at = found + 1;
    }
}

}  // namespace
