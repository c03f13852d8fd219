#include "db/OdbcConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using db::ConnectionSettings;
using db::OdbcConnection;

namespace {

ConnectionSettings freeTds() {
    ConnectionSettings s;
    s.connector = "SQL Server";
    s.host = "dbhost";
    s.database = "Velmora";
    s.user = "sa";
    s.password = "secret";
    return s;
}

TEST(OdbcConnectString, PassesEveryValueAsOneOption) {
    struct Case {
        const char* what;
        ConnectionSettings settings;
        QString expected;
    };
    auto with = [](auto change) {
        ConnectionSettings s = freeTds();
        change(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"plain", freeTds(), "DRIVER={FreeTDS};SERVER={dbhost};PORT=1433;DATABASE={Velmora};UID={sa};PWD={secret};"},
        {"separators stay inside the value",
         with([](ConnectionSettings& s) { s.password = "a;b=c;DRIVER={x"; }),
         "DRIVER={FreeTDS};SERVER={dbhost};PORT=1433;DATABASE={Velmora};UID={sa};PWD={a;b=c;DRIVER={x};"},
        {"port in the host name wins", with([](ConnectionSettings& s) { s.host = "dbhost,1500"; }),
         "DRIVER={FreeTDS};SERVER={dbhost,1500};DATABASE={Velmora};UID={sa};PWD={secret};"},
        {"named instance", with([](ConnectionSettings& s) { s.host = "dbhost\\SQLEXPRESS"; }),
         "DRIVER={FreeTDS};SERVER={dbhost\\SQLEXPRESS};DATABASE={Velmora};UID={sa};PWD={secret};"},
        {"empty password is still sent", with([](ConnectionSettings& s) { s.password = ""; }),
         "DRIVER={FreeTDS};SERVER={dbhost};PORT=1433;DATABASE={Velmora};UID={sa};PWD={};"},
        {"standard driver doubles braces",
         with([](ConnectionSettings& s) {
             s.odbcDriver = "ODBC Driver 18 for SQL Server";
             s.password = "a;b}=c";
         }),
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER={dbhost};PORT=1433;DATABASE={Velmora};UID={sa};PWD={a;b}}=c};"},
        {"SQLite driver takes the file as it stands",
         with([](ConnectionSettings& s) {
             s.odbcDriver = "SQLite3";
             s.host = s.user = s.password = "";
             s.database = "/tmp/x y.db";
         }),
         "DRIVER={SQLite3};DATABASE=/tmp/x y.db;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::odbcConnectString(c.settings, c.settings.database), c.expected) << c.what;
}

TEST(OdbcConnectString, RefusesValuesTheDriverWouldReadDifferently) {
    ConnectionSettings tds = freeTds();
    tds.password = "a;b}=c";  // FreeTDS keeps '}}' as two characters; a lone '}' misleads the driver manager
    ConnectionSettings lite = freeTds();
    lite.odbcDriver = "SQLite3";
    lite.database = "/tmp/a;b.db";
    for (const ConnectionSettings& s : {tds, lite}) {
        try {
            db::odbcConnectString(s, s.database);
            ADD_FAILURE() << "accepted " << s.password.toStdString() << " " << s.database.toStdString();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains("cannot be given safely")) << e.what();
        }
    }
}

// A database file reached through SQLite's ODBC driver.
class OdbcSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings.connector = "SQL Server";
        settings.odbcDriver = "SQLite3";
        settings.host.clear();
        settings.database = dir.filePath("odbc.db");
        settings.sessionPreamble.clear();
        con = std::make_unique<OdbcConnection>(settings);
        con->exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name VARCHAR(50), Amount REAL, Pic BLOB, "
                  "Stamp DATETIME, Big BIGINT)");
    }

    qlonglong count(const QString& table = "T") {
        return con->query("SELECT COUNT(*) AS N FROM " + table).integer(0, "N");
    }

    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<OdbcConnection> con;
};

TEST_F(OdbcSqlite, ReadsValuesWithTheirTypes) {
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 7, 250));
    const QByteArray pic("\x00\x01\xff", 3);
    con->exec("INSERT INTO T (Id, Name, Amount, Pic, Stamp, Big) VALUES (:Id, :Name, :Amount, :Pic, :Stamp, :Big)",
              {{"Id", 1}, {"Name", "Truck"}, {"Amount", 12.5}, {"Pic", pic}, {"Stamp", stamp},
               {"Big", qlonglong(9000000000LL)}});
    con->exec("INSERT INTO T (Id) VALUES (:id)", {{"ID", 2}});  // names without regard to letter case

    const db::ResultSet rs = con->query("SELECT Id, Name, Amount, Pic, Stamp, Big FROM T ORDER BY Id");
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.columns(), QStringList({"Id", "Name", "Amount", "Pic", "Stamp", "Big"}));
    const QVariantList& row = rs.rows()[0];
    EXPECT_EQ(row[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(row[1], QVariant(QString("Truck")));
    EXPECT_EQ(row[2].typeId(), QMetaType::Double);
    EXPECT_EQ(row[2].toDouble(), 12.5);
    EXPECT_EQ(row[3], QVariant(pic));
    EXPECT_EQ(row[4], QVariant(stamp));
    EXPECT_EQ(row[5], QVariant(qlonglong(9000000000LL)));
    for (int c = 1; c < 6; ++c) EXPECT_TRUE(rs.rows()[1][c].isNull()) << c;
}

TEST_F(OdbcSqlite, BindsEveryOccurrenceAndLeavesLiteralsAlone) {
    con->exec("INSERT INTO T (Id, Name) VALUES (:Id, ':Id' || :Tag || ' -- :Tag ' || :Tag) /* :Id */",
              {{"Id", 7}, {"Tag", "x"}});
    const db::ResultSet rs = con->query("SELECT Name FROM T WHERE Id = :Id AND Id = :Id", {{"Id", 7}});
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text(0, "Name"), ":Idx -- :Tag x");
    EXPECT_THROW(con->query("SELECT Name FROM T WHERE Id = :Missing"), db::Error);
}

TEST_F(OdbcSqlite, UnicodeAndLongTextRoundTrip) {
    const QString unicode = QString::fromUtf8("Ünïcødé ✓ 日本");
    const QString longText = QString(40000, QChar(0x00e9)) + "end";  // many reads of one value
    con->exec("INSERT INTO T (Id, Name) VALUES (1, :Name)", {{"Name", unicode}});
    // (Unicode inside the SQL text itself is not tried here: this ANSI-only driver gets the
    // text narrowed by the driver manager; FreeTDS takes it wide.)
    con->execBatch("INSERT INTO T (Id, Name) VALUES (2, 'plain')");
    con->exec("INSERT INTO T (Id, Name) VALUES (3, :Name)", {{"Name", longText}});
    const db::ResultSet rs = con->query("SELECT Name FROM T ORDER BY Id");
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.text(0, "Name"), unicode);
    EXPECT_EQ(rs.text(1, "Name"), "plain");
    EXPECT_EQ(rs.text(2, "Name"), longText);
}

TEST_F(OdbcSqlite, ErrorsCarryTheDriversMessage) {
    struct Case {
        const char* sql;
        const char* message;
    };
    for (const Case& c : {Case{"SELECT * FROM Nowhere", "no such table"},
                          Case{"INSERT INTO T (Id) VALUES (1), (1)", "UNIQUE constraint failed"}}) {
        try {
            con->execBatch(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.what();
        }
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(con->inTransaction());
}

TEST_F(OdbcSqlite, RollbackUndoesTheTransaction) {
    con->begin();
    EXPECT_TRUE(con->inTransaction());
    con->exec("INSERT INTO T (Id) VALUES (1)");
    con->execBatch("INSERT INTO T (Id) VALUES (2)");
    EXPECT_EQ(count(), 2);
    con->rollback();
    EXPECT_FALSE(con->inTransaction());
    EXPECT_EQ(count(), 0);

    con->begin();
    con->exec("INSERT INTO T (Id) VALUES (3)");
    con->commit();
    EXPECT_EQ(count(), 1);
}

TEST_F(OdbcSqlite, FailedBatchLeavesNothingBehind) {
    const QString batch =
        "INSERT INTO T (Id) VALUES (1);\nINSERT INTO Nowhere (Id) VALUES (2);\nINSERT INTO T (Id) VALUES (3);";
    // Inside the caller's transaction: the batch throws and the caller rolls back.
    con->begin();
    con->exec("INSERT INTO T (Id) VALUES (10)");
    EXPECT_THROW(con->execBatch(batch), db::Error);
    EXPECT_TRUE(con->inTransaction());
    con->rollback();
    EXPECT_EQ(count(), 0);
    // On its own. The text goes to the driver as one command (this driver refuses a batch).
    EXPECT_THROW(con->execBatch(batch), db::Error);
    EXPECT_EQ(count(), 0);
    con->execBatch("INSERT INTO T (Id) VALUES (4)");
    EXPECT_EQ(count(), 1);
}

// What a batch changed: the row count of each result that has no columns, added up. (This
// driver takes one statement a command.)
TEST_F(OdbcSqlite, ABatchTellsTheRowsItChanged) {
    EXPECT_EQ(con->batchRowsChanged(), -1);  // no batch yet
    const struct Case {
        const char* batch;
        qint64 changed;
    } cases[] = {
        {"INSERT INTO T (Id, Name) VALUES (1, 'a'), (2, 'b'), (3, 'c')", 3},
        {"UPDATE T SET Name = 'x' WHERE Id >= 2", 2},
        {"DELETE FROM T WHERE Id = 1", 1},
        {"UPDATE T SET Name = 'y' WHERE Id = 1", 0},  // the row deleted before
        {"SELECT * FROM T", -1},                      // rows read are no count
        {"  ", 0},
    };
    for (const Case& c : cases) {
        con->execBatch(c.batch);
        EXPECT_EQ(con->batchRowsChanged(), c.changed) << c.batch;
    }

    EXPECT_THROW(con->execBatch("INSERT INTO T (Id) VALUES (2)"), db::Error);
    EXPECT_EQ(con->batchRowsChanged(), -1);

    // Inside the caller's transaction.
    con->begin();
    con->execBatch("UPDATE T SET Name = 'z'");
    EXPECT_EQ(con->batchRowsChanged(), 2);
    con->rollback();
    EXPECT_EQ(con->query("SELECT COUNT(*) AS N FROM T WHERE Name = 'x'").integer(0, "N"), 2);
}

TEST_F(OdbcSqlite, FailedCommitOfABatchIsRolledBack) {
    // A deferred foreign key fails only at commit, after the statement itself succeeded.
    con->close();
    settings.sessionPreamble = "PRAGMA foreign_keys = ON";
    con = std::make_unique<OdbcConnection>(settings);
    con->exec("CREATE TABLE P (Id INTEGER PRIMARY KEY)");
    con->exec("CREATE TABLE C (Id INTEGER, PId INTEGER REFERENCES P(Id) DEFERRABLE INITIALLY DEFERRED)");
    EXPECT_THROW(con->execBatch("INSERT INTO C (Id, PId) VALUES (1, 99)"), db::Error);
    EXPECT_EQ(count("C"), 0);
    con->execBatch("INSERT INTO P (Id) VALUES (99)");
    con->execBatch("INSERT INTO C (Id, PId) VALUES (1, 99)");
    EXPECT_EQ(count("C"), 1);
}

TEST_F(OdbcSqlite, CloseIsFinalAndRepeatable) {
    con->begin();
    con->exec("INSERT INTO T (Id) VALUES (1)");
    con->close();
    con->close();
    EXPECT_FALSE(con->isOpen());
    EXPECT_FALSE(con->inTransaction());
    EXPECT_THROW(con->query("SELECT 1"), db::Error);
    con = std::make_unique<OdbcConnection>(settings);
    EXPECT_EQ(count(), 0);  // what was not committed is gone
}

int freeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

TEST(OdbcFreeTds, RefusedConnectionReportsTheDriversMessage) {
    ConnectionSettings s = freeTds();
    s.host = "127.0.0.1";
    s.port = freeLocalPort();
    ASSERT_GT(s.port, 0);
    s.loginTimeoutSeconds = 3;
    try {
        OdbcConnection con(s);
        FAIL() << "connected to a port where nothing listens";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("[FreeTDS]")) << e.what();
    }
}

}  // namespace
