// Two connections on one embedded file, as two workstations on one company database: a
// statement that writes, or reads under UPDLOCK, HOLDLOCK or XLOCK, waits for the other's write
// transaction as SQL Server's sessions wait for a lock, and a wait that runs out is SQL Server's
// lock time-out. The second connection's pauses are the test's: none sleeps.

#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using std::chrono::milliseconds;

const char* kLockTimeout = "Lock request time out period exceeded.";
const char* kWriteRow2 = "INSERT INTO T ([Id], [Who]) VALUES (2, 'second') ;";

// The second connection's work: a read (step "read") when there is one, then a write (step
// "write"), in a transaction or each on its own.
struct Work {
    const char* name;
    bool inTransaction;
    const char* read;  // counts rows as N
    const char* write;
    const char* waitingStep;      // the one that waits for the first connection
    std::vector<long long> seen;  // the read's count when the first connection commits during the wait
};

const Work kWork[] = {
    {"plain read, then write, in a transaction", true, "SELECT COUNT(*) AS N FROM T", kWriteRow2, "write", {0}},
    {"read under UPDLOCK, HOLDLOCK, then write, in a transaction", true,
     "SELECT COUNT(*) AS N FROM T WITH (UPDLOCK, HOLDLOCK) WHERE [Id] = 1", kWriteRow2, "read", {1}},
    {"read under XLOCK, then write, each on its own", false, "SELECT COUNT(*) AS N FROM T WITH (XLOCK) WHERE [Id] = 1",
     kWriteRow2, "read", {1}},
    {"batch that reads, then writes", false, nullptr,
     "IF NOT EXISTS (SELECT * FROM T WHERE [Id] = 2) INSERT INTO T ([Id], [Who]) VALUES (2, 'second') ;", "write", {}},
};

long long count(db::Connection& c, const char* sql) { return c.query(sql).integer(0, "N"); }

// T holds the first connection's row 1 once it commits; the second's work adds row 2.
class Locking : public ::testing::Test {
protected:
    void SetUp() override {
        first = open(true);
        first->execBatch("CREATE TABLE T ([Id] int NOT NULL, [Who] nvarchar(10) NULL) ;");
        second = open();
        db::LockWait wait;
        wait.pause = [this](milliseconds pause) {
            pauses.push_back(step);
            waited += pause;
            if (duringPause) std::exchange(duringPause, nullptr)();
        };
        dynamic_cast<db::SqliteConnection&>(*second).setLockWait(wait);
    }
    std::unique_ptr<db::Connection> open(bool create = false) {
        return db::openConnection(db::embeddedSettings(dir.path(), "company.db", create));
    }
    // The first connection writes row 1 and keeps its transaction open.
    void firstHoldsItsWriteLock() {
        first->execBatch("DELETE FROM T ;");
        first->begin();
        first->execBatch("INSERT INTO T ([Id], [Who]) VALUES (1, 'first') ;");
    }
    void run(const Work& work, std::vector<long long>& seen) {
        if (work.inTransaction) second->begin();
        if (work.read) {
            step = "read";
            seen.push_back(count(*second, work.read));
        }
        step = "write";
        second->execBatch(work.write);
        if (work.inTransaction) second->commit();
    }
    // The rows of T, committed ones as a third connection sees them.
    std::string rows() {
        const db::ResultSet r = open()->query("SELECT [Id] FROM T ORDER BY [Id]");
        std::string out;
        for (int i = 0; i < r.rowCount(); ++i) out += (out.empty() ? "" : " ") + std::to_string(r.integer(i, "Id"));
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Connection> first;
    std::unique_ptr<db::Connection> second;
    std::string step;                   // what the second connection is doing
    std::vector<std::string> pauses;    // the step of each pause
    milliseconds waited{0};
    std::function<void()> duringPause;  // runs at the next pause
};

TEST_F(Locking, WorkThatWritesWaitsForTheOtherConnectionsCommit) {
    for (const Work& work : kWork) {
        SCOPED_TRACE(work.name);
        firstHoldsItsWriteLock();
        pauses.clear();
        duringPause = [&] { first->commit(); };
        std::vector<long long> seen;
        ASSERT_NO_THROW(run(work, seen));
        ASSERT_FALSE(pauses.empty()) << "no wait";
        EXPECT_EQ(pauses, std::vector<std::string>(pauses.size(), work.waitingStep));
        EXPECT_EQ(seen, work.seen);
        EXPECT_EQ(rows(), "1 2");
        EXPECT_FALSE(second->inTransaction());
    }
}

TEST_F(Locking, AWaitThatRunsOutIsSqlServersLockTimeOut) {
    for (const Work& work : kWork) {
        SCOPED_TRACE(work.name);
        firstHoldsItsWriteLock();
        waited = milliseconds(0);
        std::vector<long long> seen;
        try {
            run(work, seen);
            ADD_FAILURE() << "no time-out";
        } catch (const db::Error& e) {
            EXPECT_STREQ(e.what(), kLockTimeout);
        }
        EXPECT_EQ(step, work.waitingStep);
        EXPECT_EQ(waited, milliseconds(5000));  // the engine's wait
        if (second->inTransaction()) second->rollback();
        // The second connection goes on once the first is done.
        first->commit();
        pauses.clear();
        ASSERT_NO_THROW(run(work, seen));
        EXPECT_TRUE(pauses.empty());
        EXPECT_EQ(rows(), "1 2");
    }
}

// Reads take no lock, in a transaction or not: they see what is committed when they run, and
// another connection writes meanwhile without waiting for them.
TEST_F(Locking, ReadsInATransactionHoldNoLock) {
    second->begin();
    EXPECT_EQ(count(*second, "SELECT COUNT(*) AS N FROM T"), 0);
    db::LockWait noWait;
    noWait.timeout = milliseconds(0);
    dynamic_cast<db::SqliteConnection&>(*first).setLockWait(noWait);
    ASSERT_NO_THROW(first->execBatch("INSERT INTO T ([Id], [Who]) VALUES (1, 'first') ;"));
    EXPECT_EQ(count(*second, "SELECT COUNT(*) AS N FROM T"), 1);
    second->execBatch(kWriteRow2);
    EXPECT_EQ(count(*second, "SELECT COUNT(*) AS N FROM T"), 2);  // its own row too
    second->rollback();
    EXPECT_EQ(rows(), "1");
    EXPECT_TRUE(pauses.empty());
}

}  // namespace
