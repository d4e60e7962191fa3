// Which writes move a table's change count: each kind of row change, wholesale and cascading deletes, rollbacks,
// other connections of the process, and what must leave it alone.
#include "storage/ChangeWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "support/TempFolder.h"

namespace orv::storage {
namespace {

class ChangeWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        pool_.Open(Path()).Execute(
            "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
            "CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parent (id) ON DELETE CASCADE);"
            "CREATE TABLE plain (id INTEGER PRIMARY KEY, text TEXT);"
            "INSERT INTO parent (id) VALUES (1);"
            "INSERT INTO child (parent_id) VALUES (1), (1);"
            "INSERT INTO plain (text) VALUES ('a'), ('b');");
    }
    std::filesystem::path Path() const { return folder_ / "watched.db"; }
    std::uint64_t CountOf(const char* table) { return pool_.Open(Path()).Watch().TableVersion(table); }

    orv::testing::TempFolder folder_;
    ConnectionPool pool_;
};

TEST_F(ChangeWatchTest, EveryWayOfChangingRowsCounts) {
    struct Case {
        const char* Name;
        const char* Table;
        std::string Sql;
        bool Counted;
    };
    const std::vector<Case> cases = {
        {"insert", "plain", "INSERT INTO plain (text) VALUES ('c');", true},
        {"update", "plain", "UPDATE plain SET text = 'z' WHERE id = 1;", true},
        {"delete with a condition", "plain", "DELETE FROM plain WHERE id = 1;", true},
        // Without a condition SQLite would empty the table wholesale and report no row.
        {"delete of every row of a table without keys", "plain", "DELETE FROM plain;", true},
        {"rows deleted by a cascade", "child", "DELETE FROM parent WHERE id = 1;", true},
        {"insert or replace", "plain", "INSERT OR REPLACE INTO plain (id, text) VALUES (2, 'y');", true},
        {"another table changed", "plain", "UPDATE parent SET id = 5 WHERE id = 1;", false},
        {"a read", "plain", "SELECT COUNT(*) FROM plain;", false},
        {"an update that matches no row", "plain", "UPDATE plain SET text = 'q' WHERE id = 99;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = CountOf(c.Table);
        pool_.Open(Path()).Execute(c.Sql);
        EXPECT_EQ(CountOf(c.Table) != before, c.Counted);
    }
}

TEST_F(ChangeWatchTest, AnUndoneTransactionCountsAgain) {
    auto connection = pool_.Open(Path());
    ChangeWatch& watch = connection.Watch();
    std::uint64_t seenInside = 0;
    {
        Transaction transaction(connection);
        connection.Execute("UPDATE plain SET text = 'gone' WHERE id = 1;");
        seenInside = watch.TableVersion("plain");
    }
    // A value read after the change inside that transaction described rows that never existed.
    EXPECT_NE(watch.TableVersion("plain"), seenInside);
}

TEST_F(ChangeWatchTest, CountsAreSharedByTheFileNotTheConnection) {
    auto pooled = pool_.Open(Path());
    auto own = Connection::Open(Path());
    auto elsewhere = Connection::Open(folder_ / "other.db");
    elsewhere.Execute("CREATE TABLE plain (id INTEGER PRIMARY KEY);");
    EXPECT_NE(pooled.Watch().Id(), own.Watch().Id());

    const auto before = pooled.Watch().TableVersion("plain");
    own.Execute("INSERT INTO plain (text) VALUES ('c');");
    const auto afterOwn = pooled.Watch().TableVersion("plain");
    EXPECT_NE(afterOwn, before);
    elsewhere.Execute("INSERT INTO plain (id) VALUES (1);");
    EXPECT_EQ(pooled.Watch().TableVersion("plain"), afterOwn);

    // Held weakly: the count goes when the last connection to the file does, so nothing can trust it after.
    auto table = own.Watch().Table("plain");
    EXPECT_FALSE(table.expired());
    pooled = Connection::Open(folder_ / "other.db");
    own = Connection::Open(folder_ / "other.db");
    pool_.ClearAll();
    EXPECT_TRUE(table.expired());
}

}  // namespace
}  // namespace orv::storage
