#include "CoreFixture.h"

#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysMachine.h"
#include "core/SysQuery.h"
#include "platform/RunningModules.h"
#include "platform/WindowsPaths.h"
#include "support/CaseNames.h"
#include "support/SuiteDatabases.h"

#include <QHostAddress>
#include <QTcpServer>

#include <sys/stat.h>

namespace {

using testsupport::kCommonDBFile;
using testsupport::kCompanyDBFile;
using testsupport::kLocalDBFile;

// The three data modules on embedded common, company and local databases in the program folder.
class DataModules : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Session.AppFolder = platform::programFolder();
        Session.SQLFolder = Session.AppFolder + "SQL\\";
        QDir(appFolder()).mkpath("SQL");
        dbs = testsupport::createSuiteDatabases(appFolder());
        testsupport::runFixture(*dbs.local, "CREATE TABLE [dbo].[tstTill] ([Code] nvarchar(10) NULL) ;");
        Session.Suite = "VELMORA";
        Session.CommonConnector = Session.LocalConnector = "SQLite";
        Session.DBConnector = "SQLOLEDB.1";
        Session.CommonDB.DBName = kCommonDBFile;
        Session.LocalDB.DBName = kLocalDBFile;
        ASSERT_TRUE(common.ConnectDB_Common());
        ASSERT_TRUE(company.ConnectDB_VEL("SQLite", "", kCompanyDBFile, "", "", "N"));
        ASSERT_TRUE(local.ConnectDB_TIL());
    }

    static qlonglong count(db::Connection& con, const QString& table) {
        return con.query("SELECT COUNT(*) AS N FROM " + table).integer(0, "N");
    }
    static int permissions(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

    testsupport::SuiteDatabases dbs;
    TcData common;
    TgData company;
    TtData local;
};

// ---- the executors ----

enum class Executor { Common, Company, CompanyNoTrans, Local };

std::string executorName(const ::testing::TestParamInfo<Executor>& info) {
    switch (info.param) {
    case Executor::Common: return "cmn_ExecSQL";
    case Executor::Company: return "vel_ExecSQL";
    case Executor::CompanyNoTrans: return "vel_ExecSQL_NoTrans";
    case Executor::Local: return "til_ExecSQL";
    }
    return "";
}

class DataModuleBatch : public DataModules, public ::testing::WithParamInterface<Executor> {
protected:
    bool run(int xMemoNo) {
        switch (GetParam()) {
        case Executor::Common: return common.cmn_ExecSQL();
        case Executor::Company: return company.vel_ExecSQL(xMemoNo);
        case Executor::CompanyNoTrans: return company.vel_ExecSQL_NoTrans(xMemoNo);
        case Executor::Local: return local.til_ExecSQL(xMemoNo);
        }
        return false;
    }
    void disconnect() {
        switch (GetParam()) {
        case Executor::Common: common.CloseDB_Common(); break;
        case Executor::Company:
        case Executor::CompanyNoTrans: company.Disconnect_VEL(); break;
        case Executor::Local: local.Disconnect_TIL(); break;
        }
    }
    db::Connection& database() {
        switch (GetParam()) {
        case Executor::Common: return *dbs.common;
        case Executor::Local: return *dbs.local;
        default: return *dbs.company;
        }
    }
    QString table() const {
        switch (GetParam()) {
        case Executor::Common: return "zcErrorMessages";
        case Executor::Local: return "tstTill";
        default: return "SysCodeMaster";
        }
    }
    QString insert(const QString& code) const {
        switch (GetParam()) {
        case Executor::Common:
            return "INSERT INTO zcErrorMessages ([Suite], [ErrorNo]) VALUES ('VELMORA', '" + code + "')";
        case Executor::Local: return "INSERT INTO tstTill ([Code]) VALUES ('" + code + "')";
        default: return "INSERT INTO SysCodeMaster ([CO], [CodeType], [Code]) VALUES ('01', 'VT', '" + code + "')";
        }
    }
    // Where the error file lands (native).
    QString errorFile() const {
        switch (GetParam()) {
        case Executor::Common: return appFolder() + "/CMNSQLError.TXT";
        case Executor::Local: return appFolder() + "/SQL/SQLError-TILL.log";
        default: return appFolder() + "/SQL/SQLError-Velmora.TXT";
        }
    }
};

class EmptyBufferBatch : public DataModuleBatch {};

TEST_P(EmptyBufferBatch, IsTrueAtOnceWithoutATransaction) {
    disconnect();  // a transaction could not start: any attempt would throw
    for (int memo : {1, 2}) {
        Session.LastError = "earlier";
        EXPECT_TRUE(run(memo)) << memo;
        EXPECT_EQ(Session.LastError, "") << memo;
    }
    EXPECT_TRUE(recorder.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Executors, EmptyBufferBatch,
                         ::testing::Values(Executor::Company, Executor::CompanyNoTrans, Executor::Local), executorName);

class BufferChoiceBatch : public DataModuleBatch {};

TEST_P(BufferChoiceBatch, OneRunsBufferOneAnyOtherNumberBufferTwo) {
    for (int memo : {1, 2, 0, -3}) {
        Session.SQLBatch[1] = QStringList{insert("B1") + " ;"};
        Session.SQLBatch[2] = QStringList{insert("B2") + " ;"};
        ASSERT_TRUE(run(memo)) << memo;
        const int ran = memo == 1 ? 1 : 2;
        EXPECT_TRUE(Session.SQLBatch[ran].isEmpty()) << memo;
        EXPECT_EQ(Session.SQLBatch[3 - ran].size(), 1) << memo;
        EXPECT_EQ(count(database(), table() + " WHERE [Code] = 'B" + QString::number(ran) + "'"), 1) << memo;
        EXPECT_EQ(count(database(), table() + " WHERE [Code] = 'B" + QString::number(3 - ran) + "'"), 0) << memo;
        database().execBatch("DELETE FROM " + table());
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, BufferChoiceBatch,
                         ::testing::Values(Executor::Company, Executor::CompanyNoTrans, Executor::Local), executorName);

class FailingBatch : public DataModuleBatch {};

TEST_P(FailingBatch, LeavesNothingAndReplacesTheErrorFileWithTheBatch) {
    // An older, longer error file readable by all: it is replaced whole and closed to others.
    writeFile(QDir(temp.path()).relativeFilePath(errorFile()), QByteArray(4096, 'x'));
    ::chmod(QFile::encodeName(errorFile()).constData(), 0644);
    Session.LastError = "earlier";
    // cmn_ExecSQL stores into zcErrorMessages, whose [Code] is its [ErrorNo]
    const QString first = insert("A1"), second = "INSERT INTO NoSuchTable ([Code]) VALUES ('A2')",
                  third = insert("A3");
    sg_AddSQL(first, "NEW");
    sg_AddSQL(second, "");
    sg_AddSQL(third, "");

    EXPECT_FALSE(run(1));

    EXPECT_EQ(count(database(), table()), 0);
    EXPECT_TRUE(Session.SQLBatch[1].isEmpty());
    QFile file(errorFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), first + " ;\n" + second + " ;\n" + third + " ;\n");
    EXPECT_EQ(permissions(errorFile()), 0600);

    switch (GetParam()) {
    case Executor::Common:  // nothing shown, nothing said
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_EQ(Session.LastError, "earlier");
        break;
    case Executor::Company:
    case Executor::CompanyNoTrans:
        ASSERT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
        EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
        EXPECT_EQ(recorder.last().buttons, MsgOk);
        EXPECT_TRUE(recorder.last().message.startsWith("SQL Error\r")) << recorder.last().message.toStdString();
        EXPECT_TRUE(recorder.last().message.contains("NoSuchTable", Qt::CaseInsensitive)) << recorder.last().message.toStdString();
        EXPECT_EQ(Session.LastError, "");
        break;
    case Executor::Local:
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_TRUE(Session.LastError.startsWith("Uni.til_ExecSQL - Error Executing SQL Command. Reason: "))
            << Session.LastError.toStdString();
        EXPECT_TRUE(Session.LastError.contains("NoSuchTable", Qt::CaseInsensitive)) << Session.LastError.toStdString();
        break;
    }
}

// A password named as the batch's secret never reaches the disk in clear.
TEST_P(FailingBatch, ErrorFileMasksTheBatchsSecrets) {
    sg_AddSQL("UPDATE NoSuchTable SET [Pswd] = 'NEWPW9', [Note] = 'NEWPW9 2' WHERE [Code] = N'NEWPW9'", "NEW");
    sg_AddSQLSecret("NEWPW9");
    EXPECT_FALSE(run(1));
    QFile file(errorFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "UPDATE NoSuchTable SET [Pswd] = '********', [Note] = 'NEWPW9 2' WHERE [Code] = N'********' ;\n");
    EXPECT_TRUE(Session.SQLBatchSecrets[1].isEmpty());
}

TEST_P(FailingBatch, ErrorFileThatCannotBeWrittenIsNoNewError) {
    QDir().mkpath(errorFile() + "/taken");  // a folder stands where the file would go
    sg_AddSQL("INSERT INTO NoSuchTable ([Code]) VALUES ('A2')", "NEW");
    EXPECT_NO_THROW(EXPECT_FALSE(run(1)));
    EXPECT_TRUE(QFileInfo(errorFile()).isDir());
    EXPECT_TRUE(Session.SQLBatch[1].isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Executors, FailingBatch,
                         ::testing::Values(Executor::Common, Executor::Company, Executor::CompanyNoTrans,
                                           Executor::Local),
                         executorName);

// The rows a batch of the company database changed, as the engine counts them, for a caller
// that must know whether its statement found its row.
class CompanyBatchCount : public DataModuleBatch {};

TEST_P(CompanyBatchCount, TellsTheRowsTheBatchChangedAndNoCountWhenItFailed) {
    const struct Case {
        QStringList batch;
        bool ran;
        qint64 changed;
    } cases[] = {
        {{insert("C1"), insert("C2")}, true, 2},
        {{"UPDATE SysCodeMaster SET [Description] = 'X' WHERE [Code] = 'C1'",
          "UPDATE SysCodeMaster SET [Description] = 'X' WHERE [Code] = 'NONE'"},
         true, 1},
        {{"DELETE FROM SysCodeMaster WHERE [Code] = 'NONE'"}, true, 0},
        {{insert("C3")}, true, 1},
        {{}, true, 0},  // nothing to run: nothing changed, not the count of the batch before
        {{insert("C4"), "INSERT INTO NoSuchTable ([Code]) VALUES ('C5')"}, false, -1},
    };
    for (const Case& c : cases) {
        Session.SQLBatch[1].clear();
        for (const QString& statement : c.batch) sg_AddSQL(statement, "");
        EXPECT_EQ(run(1), c.ran) << c.batch.join(" ; ").toStdString();
        EXPECT_EQ(company.vel_RowsChanged(), c.changed) << c.batch.join(" ; ").toStdString();
    }
    EXPECT_EQ(count(database(), table()), 3);
}

INSTANTIATE_TEST_SUITE_P(Executors, CompanyBatchCount, ::testing::Values(Executor::Company, Executor::CompanyNoTrans),
                         executorName);

class UnstartableBatch : public DataModuleBatch {};

TEST_P(UnstartableBatch, IsKeptInTheErrorFileBeforeTheErrorReachesTheCaller) {
    disconnect();
    sg_AddSQL(insert("A1"), "NEW");
    sg_AddSQLSecret("A1");  // masked here too
    EXPECT_THROW(run(1), db::Error);
    EXPECT_TRUE(Session.SQLBatch[1].isEmpty());
    QFile file(errorFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), insert("A1").replace("'A1'", "'********'") + " ;\n");
    EXPECT_TRUE(recorder.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Executors, UnstartableBatch, ::testing::Values(Executor::Common, Executor::Company),
                         executorName);

TEST_F(DataModules, TillBatchWhileDisconnectedKeepsTheBufferForLater) {
    local.Disconnect_TIL();
    sg_AddSQL("INSERT INTO tstTill ([Code]) VALUES ('T1')", "NEW");
    EXPECT_FALSE(local.til_ExecSQL(1));
    EXPECT_EQ(Session.LastError, "DataUTIL.til_ExecSQL - Not connected to the TILL database.");
    EXPECT_EQ(Session.SQLBatch[1].size(), 1);
    EXPECT_FALSE(QFileInfo::exists(appFolder() + "/SQL/SQLError-TILL.log"));

    ASSERT_TRUE(local.ConnectDB_TIL());
    EXPECT_TRUE(local.til_ExecSQL(1));
    EXPECT_EQ(count(*dbs.local, "tstTill"), 1);
}

// ---- connecting ----

int freeLocalPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
    return server.serverPort();  // nothing listens there once the server is gone
}

struct ConnectCase {
    const char* name;
    std::function<void(const QString& appFolder, TcData&, TgData&, TtData&)> connect;
    QString prefix;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class DataModuleConnect : public DataModules, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(DataModuleConnect, FailureRaisesTheModulesTextWithTheClientsReason) {
    try {
        GetParam().connect(appFolder(), common, company, local);
        FAIL() << "connected";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(GetParam().prefix)) << e.what();
        EXPECT_GT(text.size(), GetParam().prefix.size()) << "no reason given";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, DataModuleConnect,
    ::testing::Values(
        ConnectCase{"Common",
                    [](const QString&, TcData& c, TgData&, TtData&) {
                        Session.CommonDB.DBName = "Missing.db";  // the common file is never created
                        c.ConnectDB_Common();
                    },
                    "DataUCMN.CommonConnect - Failed to connect to database [Missing.db]. Reason: "},
        ConnectCase{"CompanyWrongPassword",
                    [](const QString&, TcData&, TgData& g, TtData&) {
                        const int port = freeLocalPort();
                        ASSERT_GT(port, 0);
                        g.ConnectDB_VEL("SQLOLEDB.1", "127.0.0.1," + QString::number(port), "VelmoraCo", "sa",
                                        "wrong", "N");
                    },
                    "DataUVEL.VelmoraConnect - Failed to connect to database [VelmoraCo]. Reason: "},
        ConnectCase{"Local",
                    [](const QString& app, TcData&, TgData&, TtData& t) {
                        QFile plain(app + "/plain");  // a file where the folder would be
                        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
                        Session.LocalDB.Host = app + "/plain/sub";
                        t.ConnectDB_TIL();
                    },
                    "DataUTIL.ConnectDB_TIL - Failed to connect to database [VelmoraTill.db].\r: "}),
    testsupport::NamedCase());

TEST_F(DataModules, LocalDatabaseIsMadeWhenMissingOnTheLocalEngine) {
    Session.DBConnector = "SQLOLEDB.1";  // the company engine has no say in the local one
    Session.LocalDB.Host = "C:\\Velmora\\Till";
    Session.LocalDB.DBName = "NewTill.db";
    int results = 0;
    local.OnConnectionResult = [&](TtData& module) {
        EXPECT_EQ(&module, &local);
        ++results;
    };
    ASSERT_TRUE(local.ConnectDB_TIL());
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(QFileInfo::exists(driveC() + "/Velmora/Till/NewTill.db"));
    sg_AddSQL("CREATE TABLE [dbo].[tstNew] ([Code] nvarchar(10) NULL)", "NEW");
    EXPECT_TRUE(local.til_ExecSQL(1)) << Session.LastError.toStdString();
}

TEST_F(DataModules, ServerProcessIdIsANumberAndAFailedReadIsShownThenRaised) {
    bool isNumber = false;
    company.VEL_GetSPID().toLongLong(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_TRUE(recorder.calls.empty());

    company.CloseDB_VEL();
    EXPECT_THROW(company.VEL_GetSPID(), db::Error);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "999999");
    EXPECT_TRUE(recorder.last().message.startsWith("\rSQL Error on Table: SPID :-\r")) << recorder.last().message.toStdString();
    EXPECT_EQ(recorder.last().prgName, "Uni");
    EXPECT_EQ(recorder.last().routine, "VEL_GetSPID");
}

TEST_F(DataModules, CommonDatabaseAnswersServerDateAndErrorMessages) {
    sg_AddSQL("INSERT INTO zcErrorMessages ([Suite], [ErrorNo], [Message], [Comment]) "
              "VALUES ('VELMORA', '100001', 'Vehicle not found', 'Check the registration')",
              "NEW");
    ASSERT_TRUE(common.cmn_ExecSQL());

    sg_ShowSystemError("&100001", "the caller's text", "FLT101", "Save");
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().message, "\rVehicle not found");
    EXPECT_EQ(recorder.last().comment, "\rCheck the registration");
    sg_ShowSystemError("&100002", "the caller's text", "FLT101", "Save");  // no such message
    EXPECT_EQ(recorder.last().message, "\rthe caller's text");

    EXPECT_EQ(sg_QueryServerDate(), "2024/03/01");
    EXPECT_EQ(sg_GetServerDate(1), "2024/03/02");

    // The date now comes from the database: without it the read fails, shown and raised.
    recorder.clear();
    common.CloseDB_Common();
    EXPECT_THROW(sg_ServerDateText(), db::Error);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_TRUE(recorder.last().message.startsWith("\rSQL Error on Table: XXXXX :-\r")) << recorder.last().message.toStdString();
    EXPECT_EQ(recorder.last().prgName, "Uni");
    EXPECT_EQ(recorder.last().routine, "");
}

// ---- running modules ----

class FindRunningApp : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        platform::setModuleRegistry(&modules);
    }
    void TearDown() override {
        platform::setModuleRegistry(nullptr);
        CoreFixture::TearDown();
    }
    platform::FakeRunningModules modules;
};

TEST_F(FindRunningApp, FindsTheFirstModuleWhoseTitleMatchesWithoutLetterCase) {
    modules.entryList = {"Velmora Stock [Test][11]{100}", "Velmora Stock[ 21 ]{200}", "Velmora Stock[22]{300}",
                         "Velmora Debtors[31]{400}"};
    struct {
        QString title, handle;
    } cases[] = {
        {"VELMORA STOCK", "21"},             // the first of two, trimmed
        {"velmora debtors", "31"},           // letter case aside
        {"Velmora Stock [Test]", ""},        // a title is cut at its first "["
        {"Velmora Creditors", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sm_FindRunningApp(c.title), c.handle) << c.title.toStdString();
    EXPECT_EQ(Session.RunningPrograms, modules.entryList);
}

}  // namespace
