// Connections, statements, transactions and the pool on real database files.
#include "storage/Connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <sqlite3.h>

#include <stdexcept>
#include <thread>

#include "storage/ConnectionPool.h"
#include "storage/StorageError.h"
#include "support/TempFolder.h"

namespace orv::storage {
namespace {

using orv::testing::TempFolder;

// Checks the storage layer's basic promises on real database files in a temporary folder:
// statements, transactions, the opening of paths, and the pool that lends handles again. SetUp
// makes the parent and child tables, and the tests then open their own connections to that file.
// Mistakes in calling code are expected as InvalidOperationError, errors from SQLite as
// DatabaseError. The pool tests compare idle and lent counts as connections go in and out of
// scope, because the end of a connection's life is what returns its handle.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto connection = Connection::Open(Db());
        connection.Execute(
            "CREATE TABLE parent (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);"
            "CREATE TABLE child (id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " parent_id INTEGER NOT NULL REFERENCES parent (id) ON DELETE CASCADE, flag INTEGER, note TEXT,"
            " amount REAL);");
    }
    std::filesystem::path Db() const { return folder_ / "test.db"; }
    int Count(Connection& connection, const char* table) {
        auto statement = connection.Prepare(std::string("SELECT COUNT(*) FROM ") + table);
        statement.Step();
        return statement.GetInt32(0);
    }
    TempFolder folder_;
};

// Foreign key checks are a setting of each SQLite connection, not of the file, so Open has to see
// to them every time.
TEST_F(ConnectionTest, ForeignKeysAreEnforcedOnEveryConnection) {
    auto connection = Connection::Open(Db());
    EXPECT_THROW(connection.Execute("INSERT INTO child (parent_id) VALUES (42);"), DatabaseError);

    connection.Execute("INSERT INTO parent (name) VALUES ('a'); INSERT INTO child (parent_id) VALUES (1);");
    connection.Execute("DELETE FROM parent;");
    EXPECT_EQ(Count(connection, "child"), 0) << "the cascade must remove the child";
}

TEST_F(ConnectionTest, ForeignKeyViolationCarriesSqliteCodeAndMessage) {
    auto connection = Connection::Open(Db());
    try {
        connection.Execute("INSERT INTO child (parent_id) VALUES (42);");
        FAIL() << "expected a foreign key error";
    } catch (const DatabaseError& error) {
        // The extended result code, which names the kind of constraint; the primary code would be
        // plain SQLITE_CONSTRAINT for every kind.
        EXPECT_EQ(error.Code(), SQLITE_CONSTRAINT_FOREIGNKEY);
        EXPECT_STREQ(error.what(), "FOREIGN KEY constraint failed");
    }
}

TEST_F(ConnectionTest, NamedParametersAndTypedReadsRoundTrip) {
    auto connection = Connection::Open(Db());
    connection.Execute("INSERT INTO parent (name) VALUES ('p');");
    auto insert = connection.Prepare(
        "INSERT INTO child (parent_id, flag, note, amount) VALUES (@parentId, @flag, @note, @amount);");
    // An empty optional is bound as NULL, which still counts as a value given. Below, that column
    // reads as nullopt or as an empty string, depending on the getter.
    insert.Bind("@parentId", 1).Bind("@flag", true).Bind("@note", std::optional<std::string>{}).Bind("@amount", 2.5);
    EXPECT_EQ(insert.ExecuteNonQuery(), 1);

    auto select = connection.Prepare("SELECT flag, note, amount, parent_id FROM child");
    ASSERT_TRUE(select.Step());
    EXPECT_TRUE(select.GetBool(0));
    EXPECT_EQ(select.GetOptionalString(1), std::nullopt);
    EXPECT_EQ(select.GetString(1), "");
    EXPECT_DOUBLE_EQ(select.GetDouble(2), 2.5);
    EXPECT_EQ(select.GetOptionalInt32(3), 1);
    EXPECT_FALSE(select.Step());
}

TEST_F(ConnectionTest, OnlyOneReadsAsTrue) {
    auto connection = Connection::Open(Db());
    struct Case {
        const char* stored;
        bool expected;
    };
    // C++ would take 2 and -1 for true; GetBool accepts exactly 1, and NULL reads as false rather
    // than as an error.
    for (const Case& c :
         {Case{"1", true}, Case{"0", false}, Case{"2", false}, Case{"-1", false}, Case{"NULL", false}}) {
        auto statement = connection.Prepare(std::string("SELECT ") + c.stored);
        ASSERT_TRUE(statement.Step());
        EXPECT_EQ(statement.GetBool(0), c.expected) << c.stored;
    }
}

TEST_F(ConnectionTest, ParameterMistakesAreErrorsNotSilentNulls) {
    auto connection = Connection::Open(Db());
    auto statement = connection.Prepare("INSERT INTO parent (name) VALUES (@name);");
    EXPECT_THROW(statement.Bind("@nmae", "x"), InvalidOperationError);
    try {
        // SQLite itself would run the insert with NULL for @name. Step refuses instead and names
        // the missing parameter.
        statement.Step();
        FAIL() << "an unbound parameter must be refused";
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Must add values for the following parameters: @name");
    }
    EXPECT_EQ(Count(connection, "parent"), 0);
    // SQLite compiles only the first statement of a text and hands back the rest, so Prepare has
    // to look at that rest. Blank space after the semicolon, as in the last line of this test, is
    // accepted.
    EXPECT_THROW(connection.Prepare("INSERT INTO parent (name) VALUES ('a'); SELECT last_insert_rowid();"),
                 InvalidOperationError)
        << "a second statement must not be dropped silently";
    EXPECT_EQ(Count(connection, "parent"), 0);
    EXPECT_NO_THROW(connection.Prepare("SELECT 1;  \n"));
}

TEST_F(ConnectionTest, TextIsBoundAsDataNotSql) {
    auto connection = Connection::Open(Db());
    // Pasted into the SQL, this text would close the literal and drop child. Bound, it comes back
    // unchanged, and the count of child at the end works only because the table is still there.
    const std::string hostile = "x'); DROP TABLE child; --";
    const DbParameter parameters[] = {{"@name", hostile}};
    connection.Execute("INSERT INTO parent (name) VALUES (@name);", parameters);
    auto statement = connection.Prepare("SELECT name FROM parent");
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetString(0), hostile);
    EXPECT_EQ(Count(connection, "child"), 0);
}

TEST_F(ConnectionTest, ScalarOfInsertThenLastInsertRowId) {
    auto connection = Connection::Open(Db());
    const DbParameter parameters[] = {{"@name", std::string("n")}};
    for (std::int64_t expected = 1; expected <= 3; ++expected) {
        // ExecuteScalar, unlike Prepare, accepts several statements. The insert yields no row, so
        // the value comes from the select after it: 1, 2 and 3 in a fresh table.
        auto id = connection.ExecuteScalar("INSERT INTO parent (name) VALUES (@name); SELECT last_insert_rowid();",
                                           parameters);
        EXPECT_EQ(std::get<std::int64_t>(id), expected);
    }
}

TEST_F(ConnectionTest, TransactionRollsBackWhenAnExceptionLeavesItsScope) {
    auto connection = Connection::Open(Db());
    try {
        Transaction transaction(connection);
        connection.Execute("INSERT INTO parent (name) VALUES ('kept?');");
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(Count(connection, "parent"), 0);

    {
        Transaction transaction(connection);
        connection.Execute("INSERT INTO parent (name) VALUES ('kept');");
        transaction.Commit();
        EXPECT_THROW(transaction.Commit(), InvalidOperationError);
    }
    EXPECT_EQ(Count(connection, "parent"), 1);
}

TEST_F(ConnectionTest, FailedStatementInTransactionRollsBackTheWhole) {
    auto connection = Connection::Open(Db());
    // The second insert breaks NOT NULL on name. By default SQLite takes back only the failing
    // statement, so row 'a' goes because the exception skips Commit and the transaction ends
    // unfinished.
    EXPECT_THROW(
        {
            Transaction transaction(connection);
            connection.Execute("INSERT INTO parent (name) VALUES ('a');");
            connection.Execute("INSERT INTO parent (name) VALUES (NULL);");
            transaction.Commit();
        },
        DatabaseError);
    EXPECT_EQ(Count(connection, "parent"), 0);
}

TEST_F(ConnectionTest, WriteTransactionsTakeTheWriteLockAtTheirStart) {
    auto first = Connection::Open(Db());
    auto second = Connection::Open(Db());
    // With no waiting time the second connection fails at once instead of waiting for a lock that
    // is held until the test ends.
    sqlite3_busy_timeout(second.Handle(), 0);
    Transaction writer(first);
    // The default kind takes the write lock when it begins, so the conflict shows here and not at
    // a later write. A deferred transaction takes no lock yet, so the next line can begin one
    // beside the writer.
    EXPECT_THROW(Transaction{second}, DatabaseError);
    Transaction reader(second, TransactionKind::Deferred);
}

TEST_F(ConnectionTest, PathsWithQuotesAndSpacesAreFileNames) {
    // Each name would mean something else if Open read it as a connection string or a URI: SQLite
    // can treat file: as a URI prefix, and a semicolon or = could split a list of settings.
    for (const char* name : {"with \"quote\".db", "semi;colon Data Source=x.db", "file:not-a-uri.db"}) {
        const auto path = folder_ / name;
        {
            auto connection = Connection::Open(path);
            connection.Execute("CREATE TABLE t (x);");
        }
        EXPECT_TRUE(std::filesystem::exists(path)) << name;
    }
}

TEST_F(ConnectionTest, FoldersReachedThroughSymbolicLinksOpen) {
    // A Documents folder that is a link to another disk is common.
    std::filesystem::create_directory(folder_ / "real");
    std::filesystem::create_directory_symlink(folder_ / "real", folder_ / "Documents");
    {
        auto connection = Connection::Open(folder_ / "Documents" / "world.orrinvale");
        connection.Execute("CREATE TABLE t (x);");
    }
    EXPECT_TRUE(std::filesystem::exists(folder_ / "real" / "world.orrinvale"));
}

TEST_F(ConnectionTest, ReadOnlyConnectionRefusesWrites) {
    auto connection = Connection::Open(Db(), OpenMode::ReadOnly);
    EXPECT_THROW(connection.Execute("INSERT INTO parent (name) VALUES ('a');"), DatabaseError);
    // ReadWrite opens only what exists; it is the default mode that creates a file. The failed
    // open must leave no empty file behind.
    EXPECT_THROW(Connection::Open(folder_ / "missing.db", OpenMode::ReadWrite), DatabaseError);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.db"));
}

TEST_F(ConnectionTest, PoolReusesCleanHandlesAndDropsDirtyOnes) {
    ConnectionPool pool;
    sqlite3* first = nullptr;
    {
        auto connection = pool.Open(Db());
        first = connection.Handle();
        EXPECT_EQ(pool.LentCount(Db()), 1u);
    }
    EXPECT_EQ(pool.IdleCount(Db()), 1u);
    {
        auto connection = pool.Open(Db());
        EXPECT_EQ(connection.Handle(), first) << "an idle handle is lent again";
        // Left inside a transaction: must not be lent to the next store operation.
        connection.Execute("BEGIN IMMEDIATE;");
    }
    // The open BEGIN IMMEDIATE would have kept the write lock inside the pool, so the handle is
    // not taken back and the next Open gives one outside any transaction.
    EXPECT_EQ(pool.IdleCount(Db()), 0u);
    auto connection = pool.Open(Db());
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(Count(connection, "parent"), 0);
}

TEST_F(ConnectionTest, CompiledStatementsStayWithTheHandleAndStartEachUseUnbound) {
    ConnectionPool pool;
    {
        auto connection = pool.Open(Db());
        // Preparing the same text again on the reused handle can give back this very statement, so
        // the second half of the test asks whether 5 is still bound.
        auto echo = connection.Prepare("SELECT @value;");
        echo.Bind("@value", 5);
        ASSERT_TRUE(echo.Step());
        EXPECT_EQ(echo.GetInt32(0), 5);
    }
    EXPECT_EQ(pool.IdleCount(Db()), 1u) << "a handle whose only statements are idle cached ones is clean";
    auto connection = pool.Open(Db());
    auto again = connection.Prepare("SELECT @value;");
    // The kept statement must not carry the last use's value: an unbound parameter is still an error.
    EXPECT_THROW(again.Step(), InvalidOperationError);
    again.Reset();
    again.Bind("@value", 7);
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.GetInt32(0), 7);
}

TEST_F(ConnectionTest, AStatementOutlivingItsConnectionKeepsTheHandleOutOfThePool) {
    ConnectionPool pool;
    // Declared outside the block so that the statement outlives the connection. A handle with a
    // live statement is not lent to another user, yet it stays open: the statement still steps
    // after the connection has gone.
    std::optional<Statement> kept;
    {
        auto connection = pool.Open(Db());
        kept.emplace(connection.Prepare("SELECT 1;"));
    }
    EXPECT_EQ(pool.IdleCount(Db()), 0u);
    ASSERT_TRUE(kept->Step());
    EXPECT_EQ(kept->GetInt32(0), 1);
    kept.reset();
    auto connection = pool.Open(Db());
    EXPECT_EQ(Count(connection, "parent"), 0);
}

TEST_F(ConnectionTest, PooledConnectionsKeepForeignKeysOn) {
    ConnectionPool pool;
    { auto warm = pool.Open(Db()); }
    // The block above has already returned a handle, so this connection gets a reused one and not
    // one freshly opened.
    auto connection = pool.Open(Db());
    auto statement = connection.Prepare("PRAGMA foreign_keys;");
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetInt32(0), 1);
}

TEST_F(ConnectionTest, ClearReachesHandlesOpenedUnderAnotherSpellingOfThePath) {
    ConnectionPool pool;
    // The link points at the folder that holds it, so link/./test.db and test.db are the same
    // file. The pool has to compare resolved paths, or Clear would miss the handle.
    std::filesystem::create_directory_symlink(folder_.Path(), folder_ / "link");
    { auto idle = pool.Open(folder_ / "link" / "." / "test.db"); }
    EXPECT_EQ(pool.IdleCount(Db()), 1u);
    pool.Clear(Db());
    EXPECT_EQ(pool.IdleCount(folder_ / "link" / "test.db"), 0u);
}

TEST_F(ConnectionTest, ClearClosesIdleHandlesAndHandlesLentDuringTheClear) {
    ConnectionPool pool;
    { auto idle = pool.Open(Db()); }
    // Still lent while Clear runs. Clear does not close a handle in use, so this one has to be
    // turned away when it comes back.
    auto lent = pool.Open(Db());
    pool.Clear(Db());
    EXPECT_EQ(pool.IdleCount(Db()), 0u);
    // The connection is moved into the thread and dies there, so its handle comes back from
    // another thread while this one waits. The lambda is mutable because moving out of the
    // captured value changes it.
    std::thread returner([moved = std::move(lent)]() mutable { Connection dropped(std::move(moved)); });
    EXPECT_TRUE(pool.WaitUntilReleased(Db(), std::chrono::seconds(10)));
    returner.join();
    EXPECT_EQ(pool.IdleCount(Db()), 0u) << "a handle lent before the clear is not kept";
}

}  // namespace
}  // namespace orv::storage
