#include "db/Connection.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
