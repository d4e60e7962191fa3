// The storyline service and its stores on a real project database: positions, book links, moves, the canvas,
// connections and the cascades of a delete.
#include "app/storylines/StorylineService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "storage/ConnectionPool.h"
#include "storage/StorageError.h"
#include "support/TempFolder.h"

namespace orv::app {
namespace {

using IdList = std::vector<std::int32_t>;

// Runs StorylineService over its four repositories against a project database created anew for
// each test. The repositories share one connection manager, so direct SQL in a test reads the same
// database the service has just written. Tests create storylines, plots and events through the
// service, keep the returned copies, edit or move them, and then read back what was stored. The
// copies don't follow later changes, so a test reloads a row before it checks its position or its
// links.
class StorylineServiceTest : public ::testing::Test {
protected:
    // The parent folder is made before the database is created in it. Storylines aren't seeded, so
    // the first one a test creates gets position 1.
    void SetUp() override {
        const auto database = folder_ / "Realm" / "Realm.orrinvale";
        std::filesystem::create_directories(database.parent_path());
        worlds_->Create(database);
        // In a new database the three books get the ids 1, 2 and 3, which the tests use as
        // literals. An id such as 77 therefore stands for a book that doesn't exist.
        worlds_->OpenConnection().Execute(
            "INSERT INTO book (title, created_on) VALUES ('One', '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO book (title, created_on) VALUES ('Two', '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO book (title, created_on) VALUES ('Three', '2026-01-01T00:00:00.0000000Z');");
    }
    // Closes the database while the temporary folder still exists. One test has already closed it
    // by this point, so a second Close has to be harmless.
    void TearDown() override { worlds_->Close(); }

    // Asks the database directly, so rows that the service no longer lists are still counted. The
    // query must yield an integer, as COUNT(*) does, because std::get throws on another type.
    std::int64_t Count(const std::string& sql) {
        return std::get<std::int64_t>(worlds_->OpenConnection().ExecuteScalar(sql));
    }
    // Takes a copy, so the caller's list keeps its order. Sorting makes comparisons independent of
    // the order links are read in, yet a doubled link still shows: 1, 2, 2 doesn't equal 1, 2.
    IdList Sorted(IdList ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The plot must exist. value() throws if the service leaves the book list absent instead of
    // empty, so a plot without links has to come back as an empty list.
    IdList PlotBooks(std::int32_t plotId) { return Sorted(service_.GetPlot(plotId)->BookIds.value()); }
    // Keeps the order in which the service returns the events, so a comparison checks the sorting
    // as well as the numbers.
    std::vector<double> EventPositions(std::int32_t plotId) {
        std::vector<double> positions;
        for (const auto& event : service_.GetPlotEvents(plotId)) positions.push_back(event.Position);
        return positions;
    }

    // Members are built in this order and destroyed in reverse. The manager needs the pool, the
    // service needs the manager, and the folder goes last, after everything that may hold the
    // database file.
    orv::testing::TempFolder folder_;
    storage::ConnectionPool pool_;
    std::shared_ptr<storage::WorldConnectionManager> worlds_ = std::make_shared<storage::WorldConnectionManager>(pool_);
    StorylineService service_{std::make_shared<storage::StorylineRepository>(worlds_),
                              std::make_shared<storage::PlotRepository>(worlds_),
                              std::make_shared<storage::PlotEventRepository>(worlds_),
                              std::make_shared<storage::PlotEventConnectionRepository>(worlds_)};
};

// Positions count separately within each parent: the plots are created in the order A, B, C, but B
// gets 1 in its own storyline while A and C get 1 and 2 in theirs.
TEST_F(StorylineServiceTest, CreatesInPositionOrderAndListsEachStorylineWithItsOwnPlots) {
    // A name of nothing but spaces is refused like a missing one, and the refusal is an empty
    // result, not an exception. The next storyline still gets position 1, so the refused calls
    // used up no position.
    EXPECT_FALSE(service_.CreateStoryline("   "));
    EXPECT_FALSE(service_.CreateStoryline(std::nullopt));
    const auto first = service_.CreateStoryline("Harbour");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Position, 1);
    EXPECT_EQ(first->BookIds, IdList{});
    ASSERT_TRUE(first->Plots);
    EXPECT_TRUE(first->Plots->empty());
    EXPECT_FALSE(first->Description);
    const auto second = service_.CreateStoryline("Fog");
    EXPECT_EQ(second->Position, 2);

    EXPECT_FALSE(service_.CreatePlot(first->Id, ""));
    const auto a = service_.CreatePlot(second->Id, "A");
    const auto b = service_.CreatePlot(first->Id, "B");
    const auto c = service_.CreatePlot(second->Id, "C");
    EXPECT_EQ(a->Position, 1);
    EXPECT_EQ(b->Position, 1);
    EXPECT_EQ(c->Position, 2);
    // Put C before A so that position order and id order differ.
    ASSERT_TRUE(service_.MovePlot(c->Id, second->Id, 0.5).Success);
    // The copy of C dates from before the move and still says position 2. C is nevertheless listed
    // first below, so UpdatePlot saves the book links without writing the stale position back over
    // 0.5.
    ASSERT_TRUE(service_.UpdatePlot([&] {
                            auto plot = *c;
                            plot.BookIds = IdList{2};
                            return plot;
                        }())
                    .Success);

    const auto all = service_.GetStorylines();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Name, "Harbour");
    // Each storyline must carry its own plots and no others. The one with a single plot comes
    // first, so plots assigned by list index or in creation order would land in the wrong place.
    ASSERT_EQ(all[0].Plots->size(), 1u);
    EXPECT_EQ((*all[0].Plots)[0]->Id, b->Id);
    ASSERT_EQ(all[1].Plots->size(), 2u);
    EXPECT_EQ((*all[1].Plots)[0]->Id, c->Id);
    EXPECT_EQ((*all[1].Plots)[0]->BookIds, IdList{2});
    EXPECT_EQ((*all[1].Plots)[1]->Id, a->Id);
    EXPECT_EQ((*all[1].Plots)[1]->BookIds, IdList{});

    const auto one = service_.GetStoryline(second->Id);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->Plots->size(), 2u);
    EXPECT_EQ((*one->Plots)[0]->Id, c->Id);
    EXPECT_FALSE(service_.GetStoryline(999));
    EXPECT_FALSE(service_.GetPlot(999));
}

// A plot may link books its storyline doesn't have, as the setup does with 1 and 3. Saving the
// storyline then cuts the plot's links down to those the storyline also has, and adds none.
TEST_F(StorylineServiceTest, BookLinksOfAStorylineDecideWhichPlotLinksSurvive) {
    const auto line = service_.CreateStoryline("Harbour");
    const auto other = service_.CreateStoryline("Fog");
    const auto plot = service_.CreatePlot(line->Id, "Plot");
    const auto elsewhere = service_.CreatePlot(other->Id, "Elsewhere");
    auto plotEdit = *plot;
    plotEdit.BookIds = IdList{1, 3};
    ASSERT_TRUE(service_.UpdatePlot(plotEdit).Success);
    auto elsewhereEdit = *elsewhere;
    elsewhereEdit.BookIds = IdList{3};
    ASSERT_TRUE(service_.UpdatePlot(elsewhereEdit).Success);

    struct Case {
        const char* Name;
        std::optional<IdList> BookIds;
        IdList StorylineBooks;
        IdList PlotBooks;
    };
    // The cases run in turn on the same rows. The first takes the plot from 1, 3 to 1, because 3
    // isn't among the storyline's 1, 2, and the plot doesn't gain 2. The last case must stay last,
    // since it removes the link to 1 that the second still expects.
    const std::vector<Case> cases = {
        {"books 1 and 2 keep the plot's link to 1 only", IdList{1, 2}, {1, 2}, {1}},
        {"a repeated id is linked once", IdList{2, 2, 1, 2}, {1, 2}, {1}},
        {"absent books remove every link of the storyline and its plots", std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        // Every round starts from the storyline as it was created, so only the book list differs
        // between cases.
        auto edit = *line;
        edit.Name = "Harbour";
        edit.Description = "The harbour thread";
        edit.BookIds = c.BookIds;
        const auto result = service_.UpdateStoryline(edit);
        EXPECT_TRUE(result.Success) << c.Name;
        EXPECT_FALSE(result.Message) << c.Name;
        EXPECT_EQ(Sorted(service_.GetStoryline(line->Id)->BookIds.value()), c.StorylineBooks) << c.Name;
        EXPECT_EQ(PlotBooks(plot->Id), c.PlotBooks) << c.Name;
        // Links of another storyline's plots are never touched.
        EXPECT_EQ(PlotBooks(elsewhere->Id), IdList{3}) << c.Name;
    }

    // Book 1 exists, so the unknown storyline id is the sole reason to fail. The count then shows
    // that no link row was left behind for an id without a storyline.
    auto missing = *line;
    missing.Id = 999;
    missing.BookIds = IdList{1};
    EXPECT_FALSE(service_.UpdateStoryline(missing).Success);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM storyline_book WHERE storyline_id = 999;"), 0);
    auto missingPlot = *plot;
    missingPlot.Id = 999;
    missingPlot.BookIds = IdList{1};
    EXPECT_FALSE(service_.UpdatePlot(missingPlot).Success);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM plot_book WHERE plot_id = 999;"), 0);
    auto blank = *line;
    blank.Name = " ";
    EXPECT_FALSE(service_.UpdateStoryline(blank).Success);
}

// An update spans the row itself and its link tables, so it has to be undone as a whole when a
// link is refused. The edits mix valid changes with a bad book id to make any partial write
// visible.
TEST_F(StorylineServiceTest, AFailingUpdateLeavesTheStoredStorylineAndPlotUnchanged) {
    const auto line = service_.CreateStoryline("Harbour");
    const auto plot = service_.CreatePlot(line->Id, "Plot");
    auto setup = *line;
    setup.Description = "Before";
    setup.BookIds = IdList{1, 2};
    ASSERT_TRUE(service_.UpdateStoryline(setup).Success);
    auto plotSetup = *plot;
    plotSetup.Summary = "Before";
    plotSetup.BookIds = IdList{2};
    ASSERT_TRUE(service_.UpdatePlot(plotSetup).Success);
    // Read after the setup updates, so that its UpdatedOn is the time the failed update must not
    // replace.
    const auto before = service_.GetStoryline(line->Id);

    // Book 77 does not exist: the link table's foreign key refuses it after name and description were written.
    auto edit = *line;
    // Had this been kept in part, the new list would also have cut the plot's link to 2, since 2
    // is no longer in it. That is why the plot's books are checked afterwards too.
    edit.Name = "After";
    edit.Description = "After";
    edit.BookIds = IdList{1, 77};
    EXPECT_THROW(service_.UpdateStoryline(edit), storage::DatabaseError);
    const auto after = service_.GetStoryline(line->Id);
    EXPECT_EQ(after->Name, "Harbour");
    EXPECT_EQ(after->Description, "Before");
    EXPECT_EQ(after->UpdatedOn, before->UpdatedOn);
    EXPECT_EQ(Sorted(after->BookIds.value()), (IdList{1, 2}));
    EXPECT_EQ(PlotBooks(plot->Id), IdList{2});

    auto plotEdit = *plot;
    plotEdit.Name = "After";
    plotEdit.Summary = "After";
    // The old link to 2 has to survive as well, so removing the old links must be undone together
    // with the rest.
    plotEdit.BookIds = IdList{77};
    EXPECT_THROW(service_.UpdatePlot(plotEdit), storage::DatabaseError);
    const auto kept = service_.GetPlot(plot->Id);
    EXPECT_EQ(kept->Name, "Plot");
    EXPECT_EQ(kept->Summary, "Before");
    EXPECT_EQ(kept->BookIds, IdList{2});
}

// Two kinds of failure are told apart by the message: a blank name carries a fixed text, while an
// unknown id fails with no message. Both rename commands must agree on this.
TEST_F(StorylineServiceTest, RenamesRefuseBlankNamesWithTheFixedMessage) {
    const auto line = service_.CreateStoryline("Harbour");
    const auto plot = service_.CreatePlot(line->Id, "Plot");
    for (const auto& result : {service_.UpdateStorylineName(line->Id, ""), service_.UpdatePlotName(plot->Id, "  ")}) {
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, "Name cannot be null or empty");
    }
    for (const auto& result : {service_.UpdateStorylineName(999, "X"), service_.UpdatePlotName(999, "X")}) {
        EXPECT_FALSE(result.Success);
        EXPECT_FALSE(result.Message);
    }
    // Blankness is judged without altering the name, so the surrounding spaces are stored as
    // given.
    EXPECT_TRUE(service_.UpdateStorylineName(line->Id, " Spaced ").Success);
    EXPECT_EQ(service_.GetStoryline(line->Id)->Name, " Spaced ");
}

// A move renumbers when the new position is already taken, and then returns the receiving list in
// its new order. Without a collision the position is stored as given and the returned list is
// empty.
TEST_F(StorylineServiceTest, MovesRenumberOnlyTheReceivingStorylineAndAMissingTargetChangesNothing) {
    const auto from = service_.CreateStoryline("From");
    const auto to = service_.CreateStoryline("To");
    const auto moving = service_.CreatePlot(from->Id, "Moving");
    const auto staying = service_.CreatePlot(from->Id, "Staying");
    const auto x = service_.CreatePlot(to->Id, "X");
    const auto y = service_.CreatePlot(to->Id, "Y");
    // Moving sits at 1, so 5 is free and nothing is renumbered. This leaves the gap that is
    // checked after the other plot has gone.
    ASSERT_TRUE(service_.MovePlot(staying->Id, from->Id, 5).RenormalizedPositions->empty());

    // Onto Y's very position: the receiving storyline is renumbered in (position, id) order.
    const auto moved = service_.MovePlot(moving->Id, to->Id, 2);
    EXPECT_TRUE(moved.Success);
    // X is at 1, and Moving and Y both claim 2. Moving was created before Y and has the lower id,
    // so it wins the tie and the result is X 1, Moving 2, Y 3.
    ASSERT_EQ(moved.RenormalizedPositions->size(), 3u);
    EXPECT_EQ((*moved.RenormalizedPositions)[0]->Id, x->Id);
    EXPECT_EQ((*moved.RenormalizedPositions)[1]->Id, moving->Id);
    EXPECT_EQ((*moved.RenormalizedPositions)[2]->Id, y->Id);
    EXPECT_EQ((*moved.RenormalizedPositions)[2]->Position, 3);
    // The storyline it left keeps its gap.
    EXPECT_EQ(service_.GetPlot(staying->Id)->Position, 5);

    // The plot is already at 2 in its storyline, so a move that stored the position before the
    // target was refused would show up as 1 here.
    EXPECT_THROW(service_.MovePlot(moving->Id, 999, 1), storage::DatabaseError);
    const auto kept = service_.GetPlot(moving->Id);
    EXPECT_EQ(kept->StorylineId, to->Id);
    EXPECT_EQ(kept->Position, 2);

    // An unknown plot is reported as a failure with an empty list, not an absent one, whereas an
    // unknown target storyline throws.
    const auto missing = service_.MovePlot(999, to->Id, 1);
    EXPECT_FALSE(missing.Success);
    ASSERT_TRUE(missing.RenormalizedPositions);
    EXPECT_TRUE(missing.RenormalizedPositions->empty());

    // Storylines follow the same tie rule. Both now claim position 1, and From has the lower id,
    // so it stays first and To is renumbered back to 2.
    const auto reorder = service_.ReorderStoryline(to->Id, 1);
    EXPECT_TRUE(reorder.Success);
    ASSERT_EQ(reorder.RenormalizedPositions->size(), 2u);
    EXPECT_EQ(service_.GetStorylines()[0].Id, from->Id);
    EXPECT_FALSE(service_.ReorderStoryline(999, 1).Success);
}

// Infinities and NaN can't take part in a usable order, so they are turned away for positions and
// canvas points alike. The stored values are compared at the end, after all the refused calls.
TEST_F(StorylineServiceTest, NonFiniteNumbersAreRefusedBeforeAnythingIsWritten) {
    const auto line = service_.CreateStoryline("Harbour");
    const auto plot = service_.CreatePlot(line->Id, "Plot");
    const auto event = service_.CreatePlotEvent(plot->Id, "Lamp", 0);
    // Sets a known canvas point. If a refused call wrote its valid half, the 1 would replace 10 or
    // 20 and be noticed below.
    ASSERT_TRUE(service_.UpdatePlotEventCanvasPosition(event.Id, 10, 20).Success);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bad : {inf, -inf, nan}) {
        EXPECT_FALSE(service_.ReorderStoryline(line->Id, bad).Success);
        EXPECT_FALSE(service_.MovePlot(plot->Id, line->Id, bad).Success);
        EXPECT_FALSE(service_.ReorderPlotEvent(event.Id, bad).Success);
        EXPECT_FALSE(service_.UpdatePlotEventCanvasPosition(event.Id, bad, 1).Success);
        EXPECT_FALSE(service_.UpdatePlotEventCanvasPosition(event.Id, 1, bad).Success);
    }
    // Creating returns the event itself and has no Success flag to clear, so a bad position is
    // thrown as invalid_argument. The single event counted next shows that no row was added.
    EXPECT_THROW(service_.CreatePlotEvent(plot->Id, "Far", inf), std::invalid_argument);
    const auto events = service_.GetPlotEvents(plot->Id);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Position, 1);
    EXPECT_EQ(events[0].PositionX, 10);
    EXPECT_EQ(events[0].PositionY, 20);
    EXPECT_EQ(service_.GetStoryline(line->Id)->Position, 1);
    EXPECT_EQ(service_.GetPlot(plot->Id)->Position, 1);
}

// An event has two independent places: Position orders it within its plot, while PositionX and
// PositionY put it on the canvas and may be absent. Each has its own command, and neither changes
// the other.
TEST_F(StorylineServiceTest, EventsKeepTheirOrderAndCanvasPointApart) {
    const auto line = service_.CreateStoryline("Harbour");
    const auto high = service_.CreatePlot(line->Id, "Second by id");
    const auto low = service_.CreatePlot(line->Id, "Placed first");
    // Makes the plot order by position the opposite of the order by id, so the storyline's event
    // list can show which of the two it follows.
    ASSERT_TRUE(service_.MovePlot(low->Id, line->Id, 0.5).Success);

    // A position of 0 asks for the end of the plot, which is 1 while it is empty. A missing
    // description is stored as empty text, and the canvas point stays absent until it is set.
    const auto first = service_.CreatePlotEvent(high->Id, std::nullopt, 0);
    EXPECT_EQ(first.Position, 1);
    EXPECT_EQ(first.Description, "");
    EXPECT_FALSE(first.IsCompleted);
    EXPECT_FALSE(first.PositionX);
    // A negative position also appends, so -3 becomes 2, the next place after 1.
    const auto second = service_.CreatePlotEvent(high->Id, "Second", -3);
    EXPECT_EQ(second.Position, 2);
    // A positive position is stored exactly, even when it is taken. Creating doesn't renumber, so
    // the plot now holds 1, 2, 2.
    const auto exact = service_.CreatePlotEvent(high->Id, "Exact", 2);
    EXPECT_EQ(exact.Position, 2);
    const auto other = service_.CreatePlotEvent(low->Id, "Other", 0);
    EXPECT_EQ(EventPositions(high->Id), (std::vector<double>{1, 2, 2}));

    // Events of the plot with the lower id come first, whatever the plots' positions.
    const auto byStoryline = service_.GetStorylineEvents(line->Id);
    ASSERT_EQ(byStoryline.size(), 4u);
    EXPECT_EQ(byStoryline[0].PlotId, high->Id);
    EXPECT_EQ(byStoryline[3].Id, other.Id);

    // A collision renumbers only the event's own plot.
    const auto reorder = service_.ReorderPlotEvent(first.Id, 2);
    EXPECT_TRUE(reorder.Success);
    EXPECT_EQ(reorder.RenormalizedPositions->size(), 3u);
    EXPECT_EQ(EventPositions(high->Id), (std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(service_.ReorderPlotEvent(999, 1).Success);

    struct Canvas {
        std::optional<double> X;
        std::optional<double> Y;
    };
    // Each round replaces both coordinates. The second one sets X to 300 and clears the 80 left by
    // the first, and the third clears X as well, so an absent value erases and doesn't mean
    // unchanged.
    for (const auto& point : {Canvas{120.5, 80}, Canvas{300, std::nullopt}, Canvas{std::nullopt, std::nullopt}}) {
        ASSERT_TRUE(service_.UpdatePlotEventCanvasPosition(other.Id, point.X, point.Y).Success);
        const auto stored = service_.GetPlotEvents(low->Id)[0];
        EXPECT_EQ(stored.PositionX, point.X);
        EXPECT_EQ(stored.PositionY, point.Y);
        EXPECT_EQ(stored.Position, 1);
        EXPECT_TRUE(stored.UpdatedOn);
    }
    const auto missing = service_.UpdatePlotEventCanvasPosition(999, 1, 1);
    EXPECT_FALSE(missing.Success);
    EXPECT_FALSE(missing.Message);

    // This copy was taken at creation, and the general update must save its description and
    // completion flag while ignoring its position and canvas values. Position therefore stays 1
    // instead of 40, and X stays absent, as the last canvas round left it, instead of 9.
    auto done = other;
    done.Description = "Done";
    done.IsCompleted = true;
    done.Position = 40;
    done.PositionX = 9;
    ASSERT_TRUE(service_.UpdatePlotEvent(done).Success);
    const auto stored = service_.GetPlotEvents(low->Id)[0];
    EXPECT_TRUE(stored.IsCompleted);
    EXPECT_EQ(stored.Description, "Done");
    EXPECT_EQ(stored.Position, 1);
    EXPECT_FALSE(stored.PositionX);
    // An unknown plot isn't answered with an empty event; the database refuses the row and the
    // error reaches the caller.
    EXPECT_THROW(service_.CreatePlotEvent(999, "Orphan", 0), storage::DatabaseError);
}

// A connection is listed under the storyline of its source event, even if its target lies in
// another one. The first link here runs from A to B and the second stays within A.
TEST_F(StorylineServiceTest, ConnectionsBelongToTheSourceStorylineAndGoWithTheirEvents) {
    const auto a = service_.CreateStoryline("A");
    const auto b = service_.CreateStoryline("B");
    const auto plotA = service_.CreatePlot(a->Id, "PA");
    const auto plotB = service_.CreatePlot(b->Id, "PB");
    const auto e1 = service_.CreatePlotEvent(plotA->Id, "One", 0);
    const auto e2 = service_.CreatePlotEvent(plotA->Id, "Two", 0);
    const auto e3 = service_.CreatePlotEvent(plotB->Id, "Three", 0);

    wire::PlotEventConnection link;
    // The id supplied by the caller is ignored, and the stored connection gets its own.
    link.Id = 555;
    link.SourcePlotEventId = e1.Id;
    link.TargetPlotEventId = e3.Id;
    link.Label = "leads to";
    link.SourceHandle = "right";
    const auto across = service_.CreatePlotEventConnection(link);
    EXPECT_NE(across.Id, 555);
    EXPECT_EQ(across.Label, "leads to");
    EXPECT_FALSE(across.TargetHandle);
    // The same struct is reused with other ends, so its label and source handle carry over to the
    // next connections.
    link.SourcePlotEventId = e2.Id;
    link.TargetPlotEventId = e1.Id;
    const auto inside = service_.CreatePlotEventConnection(link);
    link.TargetPlotEventId = 999;
    EXPECT_THROW(service_.CreatePlotEventConnection(link), storage::DatabaseError);

    // Both connections start in A, so B lists none although one of them ends there. The link to
    // event 999 was refused and isn't counted.
    EXPECT_EQ(service_.GetPlotEventConnections(a->Id).size(), 2u);
    EXPECT_TRUE(service_.GetPlotEventConnections(b->Id).empty());

    // The second delete of the same id finds nothing and reports failure, so deleting twice is no
    // error but isn't a success either.
    EXPECT_TRUE(service_.DeletePlotEventConnection(inside.Id).Success);
    EXPECT_FALSE(service_.DeletePlotEventConnection(inside.Id).Success);
    // Deleting the target event takes the connection that ends at it.
    EXPECT_TRUE(service_.DeletePlotEvent(e3.Id).Success);
    EXPECT_TRUE(service_.GetPlotEventConnections(a->Id).empty());
    EXPECT_FALSE(service_.DeletePlotEvent(e3.Id).Success);
}

// Fills every table that hangs off a storyline, with a second storyline beside it, so the counts
// show both what must go and what must stay.
TEST_F(StorylineServiceTest, DeletingAStorylineTakesItsPlotsEventsConnectionsAndLinks) {
    const auto gone = service_.CreateStoryline("Gone");
    const auto kept = service_.CreateStoryline("Kept");
    const auto plot = service_.CreatePlot(gone->Id, "Plot");
    const auto keptPlot = service_.CreatePlot(kept->Id, "Kept plot");
    auto edit = *gone;
    edit.BookIds = IdList{1};
    ASSERT_TRUE(service_.UpdateStoryline(edit).Success);
    auto plotEdit = *plot;
    plotEdit.BookIds = IdList{1};
    ASSERT_TRUE(service_.UpdatePlot(plotEdit).Success);
    const auto e1 = service_.CreatePlotEvent(plot->Id, "One", 0);
    const auto e2 = service_.CreatePlotEvent(plot->Id, "Two", 0);
    const auto keptEvent = service_.CreatePlotEvent(keptPlot->Id, "Kept", 0);
    wire::PlotEventConnection link;
    link.SourcePlotEventId = e1.Id;
    link.TargetPlotEventId = e2.Id;
    service_.CreatePlotEventConnection(link);
    // A connection from the kept storyline into the deleted one goes too: its target is gone.
    link.SourcePlotEventId = keptEvent.Id;
    service_.CreatePlotEventConnection(link);

    EXPECT_TRUE(service_.DeleteStoryline(gone->Id).Success);
    EXPECT_FALSE(service_.DeleteStoryline(gone->Id).Success);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM plot WHERE storyline_id = " + std::to_string(gone->Id) + ";"), 0);
    // Of three events, the kept storyline's one remains. The kept rows never had book links, so
    // the link tables can be counted as a whole and must be empty.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM plot_event;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM plot_event_connection;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM storyline_book;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM plot_book;"), 0);
    // Deleting a plot by itself cascades to its events too, which removes the last one.
    EXPECT_TRUE(service_.DeletePlot(keptPlot->Id).Success);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM plot_event;"), 0);
}

// With the database closed, a call must throw and not return an empty list or an empty storyline,
// which a caller would take for an ordinary answer. The exception type is left open.
TEST_F(StorylineServiceTest, EveryCommandFailsWhileNoProjectIsOpen) {
    worlds_->Close();
    EXPECT_ANY_THROW(service_.GetStorylines());
    EXPECT_ANY_THROW(service_.CreateStoryline("Harbour"));
    EXPECT_ANY_THROW(service_.GetPlotEventConnections(1));
}

}  // namespace
}  // namespace orv::app
