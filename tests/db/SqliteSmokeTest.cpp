#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(SqliteSmoke, OpensRunsBatchesAndQueries) {
    QTemporaryDir dir;
    db::ConnectionSettings s;
    s.connector = "sqlite";
    s.host = dir.path();
    s.database = "t.db";
    EXPECT_THROW(db::openConnection(s), db::Error);  // only created when asked
    s.createIfMissing = true;
    auto c = db::openConnection(s);
    c->execBatch("CREATE TABLE T (A int, B nvarchar(10)) ;\nINSERT INTO [dbo].[T] (A, B) VALUES (1, N'x') ;");
    const db::ResultSet r = c->query("SELECT A, B FROM dbo.T WITH (NOLOCK) WHERE A = :a", {{"a", 1}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.integer(0, "a"), 1);
    EXPECT_EQ(r.text(0, "B"), "x");
    EXPECT_THROW(c->execBatch("INSERT INTO T (A) VALUES (2) ;\nINSERT INTO Nope VALUES (3) ;"), db::Error);
    EXPECT_EQ(c->query("SELECT COUNT(*) AS N FROM T").integer(0, "N"), 1);
}

TEST(SqliteSmoke, DatabaseNameIsAFileOfTheHostFolder) {
    QTemporaryDir dir;
    for (const char* name : {"../x.db", "..\\x.db", "/tmp/x.db", "C:x.db", "..", ""}) {
        EXPECT_THROW(db::openConnection(db::embeddedSettings(dir.path() + "/sub", name, true)), db::Error) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/x.db"));
}

// The files hold the suite's passwords: made for their owner only; a file that is there keeps
// the mode it has. Commits are durable.
TEST(SqliteSmoke, NewDatabaseFilesAreTheOwnersOnly) {
    QTemporaryDir dir;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    auto mode = [&](const QString& file) {
        return QFileInfo(dir.path() + "/" + file).permissions() &
               (ownerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                QFileDevice::WriteOther);
    };
    auto c = db::openConnection(db::embeddedSettings(dir.path(), "new.db", true));
    c->execBatch("CREATE TABLE T (A int) ;");
    EXPECT_EQ(mode("new.db"), ownerOnly);
    EXPECT_EQ(mode("new.db-wal"), ownerOnly);
    EXPECT_EQ(mode("new.db-shm"), ownerOnly);
    sqlite3_stmt* pragma = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(dynamic_cast<db::SqliteConnection&>(*c).handle(), "PRAGMA synchronous", -1, &pragma,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(pragma), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(pragma, 0), 2);  // FULL
    sqlite3_finalize(pragma);
    c->close();

    QFile old(dir.path() + "/old.db");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const QFileDevice::Permissions shared = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(old.setPermissions(shared));
    db::openConnection(db::embeddedSettings(dir.path(), "old.db", true))->execBatch("CREATE TABLE T (A int) ;");
    EXPECT_EQ(mode("old.db"), shared);
}

// What a batch changed, as SQL Server counts it: the rows of each INSERT, UPDATE, DELETE and
// MERGE added up; reads count nothing, and a failed batch tells no count.
TEST(SqliteSmoke, ABatchTellsTheRowsItsStatementsChanged) {
    QTemporaryDir dir;
    auto c = db::openConnection(db::embeddedSettings(dir.path(), "t.db", true));
    EXPECT_EQ(c->batchRowsChanged(), -1);  // no batch yet
    c->execBatch("CREATE TABLE T ([RecID] int IDENTITY(1, 1) NOT NULL, [A] int NULL, [B] nvarchar(10) NULL) ;");
    const struct Case {
        const char* batch;
        qint64 changed;
    } cases[] = {
        {"INSERT INTO T (A, B) VALUES (1, 'x'), (2, 'y'), (3, 'z') ;", 3},
        {"UPDATE T SET B = 'w' WHERE A >= 2 ;\nSELECT * FROM T ;\nDELETE FROM [dbo].[T] WHERE A = 1 ;", 3},
        {"UPDATE T SET B = 'v' WHERE [RecID] = '1' ;", 0},  // the row deleted before
        {"SELECT COUNT(*) FROM T WITH (NOLOCK) ;", 0},
        {"IF EXISTS (SELECT * FROM T WHERE A = 2) UPDATE T SET B = 'u' WHERE A = 2 ;", 1},
        {"MERGE INTO T AS [Target] USING (VALUES (3, 'm')) AS [Source] ([A], [B]) ON Target.A = Source.A"
         " WHEN MATCHED THEN UPDATE SET [B] = Source.B WHEN NOT MATCHED THEN INSERT ([A], [B]) VALUES (Source.A, Source.B) ;"
         "\nMERGE INTO T AS [Target] USING (VALUES (4, 'n')) AS [Source] ([A], [B]) ON Target.A = Source.A"
         " WHEN MATCHED THEN UPDATE SET [B] = Source.B WHEN NOT MATCHED THEN INSERT ([A], [B]) VALUES (Source.A, Source.B) ;",
         2},
        {"", 0},
    };
    for (const Case& k : cases) {
        c->execBatch(k.batch);
        EXPECT_EQ(c->batchRowsChanged(), k.changed) << k.batch;
    }

    EXPECT_THROW(c->execBatch("DELETE FROM T ;\nINSERT INTO Nope VALUES (3) ;"), db::Error);
    EXPECT_EQ(c->batchRowsChanged(), -1);
    EXPECT_EQ(c->query("SELECT COUNT(*) AS N FROM T").integer(0, "N"), 3);

    // Inside the caller's transaction: the batch's own changes, whatever came before it.
    c->begin();
    c->execBatch("DELETE FROM T WHERE A = 2 ;");
    c->execBatch("UPDATE T SET B = 'q' ;");
    EXPECT_EQ(c->batchRowsChanged(), 2);
    c->rollback();
    EXPECT_EQ(c->query("SELECT COUNT(*) AS N FROM T").integer(0, "N"), 3);
}
