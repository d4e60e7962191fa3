// Renumbering of collapsed sibling positions inside the caller's transaction.
#include "storage/PositionNormalizer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "storage/StorageError.h"
#include "support/TempFolder.h"

namespace orv::storage {
namespace {

using orv::testing::TempFolder;

// The id breaks ties, so siblings with equal positions have a fixed order. Renumbering follows the
// order of these rows, which makes the ORDER BY part of the expected results.
constexpr const char* kSelect =
    "SELECT id, position FROM item WHERE parent_id = @parentId ORDER BY position ASC, id ASC;";
// Only position is written. The test relies on this when it checks that updated_on keeps its old
// value.
constexpr const char* kUpdate = "UPDATE item SET position = @position WHERE id = @id;";
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The expected list is in the new sibling order, not in id order. An empty list means that the
// positions must be left alone.
struct Case {
    const char* name;
    std::vector<double> positions;  // inserted in this order, ids 1..n
    std::vector<ItemPosition> expected;
};

void PrintTo(const Case& value, std::ostream* out) {
    *out << value.name;
}

// Each case gets its own file with one item table. The connection is optional because it can be
// opened only in SetUp, and it is declared after folder_, so it is destroyed before the folder.
class PositionNormalizerTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        connection_.emplace(Connection::Open(folder_ / "positions.db"));
        connection_->Execute(
            "CREATE TABLE item (id INTEGER PRIMARY KEY AUTOINCREMENT, parent_id INTEGER NOT NULL, "
            "position REAL NOT NULL, updated_on TEXT);");
    }
    void Insert(int parent, double position) {
        // The text 'then' is a marker: any row whose updated_on differs from it later has been
        // touched by more than a position change.
        auto insert = connection_->Prepare(
            "INSERT INTO item (parent_id, position, updated_on) VALUES (@parentId, @position, 'then');");
        insert.Bind("@parentId", parent).Bind("@position", position).ExecuteNonQuery();
    }
    // Rows come back in id order, whatever their positions, so snapshots taken before and after a
    // call can be compared directly.
    std::vector<ItemPosition> Stored(int parent) {
        std::vector<ItemPosition> rows;
        auto select = connection_->Prepare("SELECT id, position FROM item WHERE parent_id = @p ORDER BY id");
        select.Bind("@p", parent);
        while (select.Step()) rows.push_back({select.GetInt32(0), select.GetDouble(1)});
        return rows;
    }
    TempFolder folder_;
    std::optional<Connection> connection_;
};

// The case's rows go under parent 1 and a collapsed pair goes under parent 2. Normalizing parent 1
// must return the expected list and store the same values, without reaching the other parent.
TEST_P(PositionNormalizerTest, RenumbersOnlyDegenerateSets) {
    for (double position : GetParam().positions) Insert(1, position);
    Insert(2, 5.0);
    Insert(2, 5.0);  // another parent's collapsed set must stay as it is
    const auto before = Stored(1);

    const DbParameter parameters[] = {{"@parentId", std::int64_t{1}}};
    std::vector<ItemPosition> result;
    {
        Transaction transaction(*connection_);
        result = PositionNormalizer::NormalizeIfDegenerate(*connection_, transaction, kSelect, kUpdate, parameters);
        transaction.Commit();
    }
    EXPECT_EQ(result, GetParam().expected);

    // With nothing to renumber, the stored values must equal the earlier snapshot exactly, not
    // just keep their order.
    if (GetParam().expected.empty()) {
        EXPECT_EQ(Stored(1), before);
    } else {
        for (const auto& item : GetParam().expected) {
            auto row = connection_->Prepare("SELECT position FROM item WHERE id = @id");
            row.Bind("@id", item.Id);
            ASSERT_TRUE(row.Step());
            EXPECT_EQ(row.GetDouble(0), item.Position);
        }
    }
    EXPECT_EQ(Stored(2)[0].Position, 5.0);
    auto touched = connection_->ExecuteScalar("SELECT COUNT(*) FROM item WHERE updated_on <> 'then'");
    EXPECT_EQ(std::get<std::int64_t>(touched), 0) << "renumbering changes only position";
}

// A gap of exactly 1e-9 is kept, while 5e-10 triggers renumbering from 1. With positions 3, 1, 1
// for ids 1, 2, 3 the sorted order is 2, 3, 1, and these get 1, 2, 3. Near 1e12 neighbouring
// doubles are about 0.0001 apart, so adding 1e-6 gives the same number and the pair counts as
// equal. One finite sibling needs no work, but a single infinite one is still replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionNormalizerTest,
    ::testing::Values(Case{"Empty", {}, {}}, Case{"OneSibling", {1.0}, {}}, Case{"WellSpaced", {1.0, 2.0, 3.0}, {}},
                      Case{"GapOfExactlyTheLimitIsKept", {0.0, 1e-9}, {}},
                      Case{"GapBelowTheLimit", {1.0, 1.0000000005, 3.0}, {{1, 1.0}, {2, 2.0}, {3, 3.0}}},
                      Case{"EqualPositionsSmallerIdFirst", {2.0, 2.0}, {{1, 1.0}, {2, 2.0}}},
                      Case{"OrderFollowsPositionNotId", {3.0, 1.0, 1.0}, {{2, 1.0}, {3, 2.0}, {1, 3.0}}},
                      Case{"NegativeAndLargePositions", {-1e12, 1e12, 1e12 + 1e-6}, {{1, 1.0}, {2, 2.0}, {3, 3.0}}},
                      Case{"StoredInfinityIsRepaired", {1.0, kInfinity, 2.0}, {{1, 1.0}, {3, 2.0}, {2, 3.0}}},
                      Case{"StoredNegativeInfinityIsRepaired", {1.0, -kInfinity}, {{2, 1.0}, {1, 2.0}}},
                      Case{"TwoInfinitiesKeepIdOrder", {kInfinity, kInfinity}, {{1, 1.0}, {2, 2.0}}},
                      Case{"ALoneInfinityIsRepaired", {kInfinity}, {{1, 1.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PositionNormalizer, RefusesToRunOutsideTheCallersTransaction) {
    TempFolder folder;
    auto connection = Connection::Open(folder / "p.db");
    auto other = Connection::Open(folder / "q.db");
    connection.Execute("CREATE TABLE item (id INTEGER PRIMARY KEY, position REAL);");
    // This transaction is open on a different connection, so it does not cover the writes that
    // would be made through the first one.
    Transaction foreign(other);
    EXPECT_THROW(
        PositionNormalizer::NormalizeIfDegenerate(connection, foreign, "SELECT id, position FROM item", kUpdate),
        InvalidOperationError);
}

TEST(PositionNormalizer, AFailingRenumberingRollsBackTheMove) {
    TempFolder folder;
    auto connection = Connection::Open(folder / "p.db");
    // The CHECK makes the renumbering fail partway. The move puts id 3 at 1.0, giving the order 1,
    // 3, 2 and the new positions 1, 2, 3, and the 3.0 meant for id 2 breaks the limit of 2.5.
    connection.Execute(
        "CREATE TABLE item (id INTEGER PRIMARY KEY, position REAL NOT NULL CHECK (position < 2.5));"
        "INSERT INTO item VALUES (1, 1.0), (2, 2.0), (3, 2.4);");
    EXPECT_THROW(
        {
            Transaction transaction(connection);
            connection.Execute("UPDATE item SET position = 1.0 WHERE id = 3;");  // the move
            PositionNormalizer::NormalizeIfDegenerate(connection, transaction,
                                                      "SELECT id, position FROM item ORDER BY position, id", kUpdate);
            transaction.Commit();
        },
        DatabaseError);
    // The exception leaves the block before Commit, so the transaction's end undoes the move as
    // well, and id 3 is back at 2.4.
    auto row = connection.ExecuteScalar("SELECT position FROM item WHERE id = 3");
    EXPECT_EQ(std::get<double>(row), 2.4);
}

TEST(PositionNormalizer, RequireFiniteRefusesInfinityAndNaN) {
    EXPECT_EQ(RequireFinite(2.5), 2.5);
    EXPECT_EQ(RequireFinite(-1e308), -1e308);
    // NaN is listed on its own because every ordered comparison with it is false, so a plain range
    // check would not behave for it as it does for the infinities.
    for (double value : {kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(RequireFinite(value), ArgumentError) << value;
    }
    try {
        // The optional second argument names the value in the error message.
        RequireFinite(kInfinity, "x");
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "The x must be a finite number.");
    }
}

TEST(PositionNormalizer, AMoveToANonFinitePositionWritesNothing) {
    TempFolder folder;
    {
        auto connection = Connection::Open(folder / "p.db");
        // Both rows share position 1.0, so the set is already collapsed and a renumbering would
        // show up if it ran.
        connection.Execute(
            "CREATE TABLE item (id INTEGER PRIMARY KEY, parent_id INTEGER, position REAL NOT NULL, updated_on TEXT);"
            "INSERT INTO item VALUES (1, 1, 1.0, 'then'), (2, 1, 1.0, 'then');");
    }
    // The sibling query finds the parent through the moved row's own id, so a move needs no
    // separate parent parameter.
    const RowMove move{"UPDATE item SET position = @position, updated_on = @updatedOn WHERE id = @id;",
                       {},
                       "SELECT id, position FROM item WHERE parent_id = (SELECT parent_id FROM item WHERE id = @id) "
                       "ORDER BY position, id;",
                       kUpdate};
    for (double position : {kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN()}) {
        auto work = BeginWork(folder / "p.db", WorkKind::Write);
        const auto result = MoveToPosition(work, 2, position, move);
        // The work is committed even though the move was refused, so any write made on the way
        // would persist and be caught by the count below.
        work.Commit();
        EXPECT_FALSE(result.Success);
        ASSERT_TRUE(result.RenormalizedPositions.has_value());
        EXPECT_TRUE(result.RenormalizedPositions->empty()) << "the collapsed set is not renumbered either";
    }
    auto connection = Connection::Open(folder / "p.db");
    EXPECT_EQ(std::get<std::int64_t>(connection.ExecuteScalar("SELECT COUNT(*) FROM item WHERE updated_on = 'then' "
                                                              "AND position = 1.0")),
              2);

    auto work = BeginWork(folder / "p.db", WorkKind::Write);
    // The same move with a finite position succeeds. Row 2 goes to 0.5 and row 1 stays at 1.0,
    // which is far enough apart that no renumbering is reported.
    const auto moved = MoveToPosition(work, 2, 0.5, move);
    work.Commit();
    EXPECT_TRUE(moved.Success);
    EXPECT_TRUE(moved.RenormalizedPositions->empty());
}

}  // namespace
}  // namespace orv::storage
