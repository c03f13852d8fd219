#include "platform/WindowsPaths.h"
#include "support/FixedClocks.h"
#include "support/SuiteDatabases.h"
#include "support/TempProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QStringList createdTables(const QString& script) {
    QStringList names;
    static const QRegularExpression re(QStringLiteral(R"(CREATE TABLE \[dbo\]\.\[(\w+)\])"));
    for (auto it = re.globalMatch(suiteSql(script)); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(SuiteDatabasesTest, EveryTableOfTheSuiteScriptsExists) {
    TempProgram program;
    SuiteDatabases dbs = createSuiteDatabases(program.programFolder());
    for (const auto& [script, connection] : {std::pair{"common", dbs.common.get()}, {"company", dbs.company.get()}}) {
        const QStringList tables = createdTables(script);
        ASSERT_FALSE(tables.isEmpty()) << script;
        for (const QString& table : tables) {
            SCOPED_TRACE((QString::fromLatin1(script) + u'.' + table).toStdString());
            EXPECT_EQ(connection->query("SELECT COUNT(*) AS N FROM [" + table + "] WITH (NOLOCK)").integer(0, "N"), 0);
        }
    }
    EXPECT_TRUE(QFileInfo::exists(program.programFile(kLocalDBFile)));
}

TEST(SuiteDatabasesTest, FixtureRowsReadBackWithIdentityAndDefaults) {
    TempProgram program;
    SuiteDatabases dbs = createSuiteDatabases(program.programFolder());
    runFixture(*dbs.common,
               "INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq], [DBConnector], [DBDBase], [DefCO], [DefBranch]) "
               "VALUES ('VELMORA', 'Fleet Co', 2, 'SQLite', 'VelmoraCompany.db', 'FC', '001') ;\n"
               "INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq]) VALUES ('VELMORA', 'O''Brien Ltd', 1) ;");
    const db::ResultSet rows = dbs.common->query(
        "SELECT * FROM zcSettings WITH (NOLOCK) WHERE [Suite] = :suite ORDER BY [DisplaySeq]", {{"suite", "velmora"}});
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, "DisplayName"), "O'Brien Ltd");
    EXPECT_EQ(rows.integer(0, "RecID"), 2);
    EXPECT_EQ(rows.integer(1, "recid"), 1);
    EXPECT_EQ(rows.text(1, "DBConnector"), "SQLite");
    EXPECT_TRUE(rows.isNull(0, "DBConnector"));

    runFixture(*dbs.company, "INSERT INTO FLTVehicles ([CO], [RegisterNo]) VALUES ('FC', 'R1') ;");
    const db::ResultSet vehicle = dbs.company->query("SELECT [FuelCapacity], [Tonnage], [Make] FROM FLTVehicles");
    ASSERT_EQ(vehicle.rowCount(), 1);
    EXPECT_EQ(vehicle.value(0, "FuelCapacity"), QVariant(qlonglong(0)));
    EXPECT_EQ(vehicle.number(0, "Tonnage"), 0.0);
    EXPECT_TRUE(vehicle.isNull(0, "Make"));
}

TEST(SuiteDatabasesTest, AFailingFixtureNamesItselfAndLeavesNoRow) {
    TempProgram program;
    auto common = createCommonDatabase(program.programFolder());
    const QString fixture = "INSERT INTO zcModules ([ModCode]) VALUES ('FLT') ;\nINSERT INTO zcNoSuchTable ([A]) VALUES (1) ;";
    try {
        runFixture(*common, fixture);
        FAIL() << "the fixture ran";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(fixture));
    }
    EXPECT_EQ(common->query("SELECT COUNT(*) AS N FROM zcModules").integer(0, "N"), 0);
}

TEST(TempProgramTest, ConfigurationFileLandsWhereTheWindowsPathMaps) {
    TempProgram program;
    EXPECT_EQ(program.configWindowsPath(),
              "C:\\Program Files (x86)\\Common Files\\Microsoft Shared\\MSHelp16\\MSHelp16.cnf");
    EXPECT_EQ(platform::driveCFolder(), program.driveC());
    EXPECT_EQ(platform::programFolder(), program.programFolder());
    EXPECT_EQ(platform::nativePath(program.configWindowsPath()), program.configPath());
    EXPECT_TRUE(QFileInfo::exists(program.configPath()));
    for (const QString& sub : programSubfolders())
        EXPECT_TRUE(QFileInfo(program.programFile(sub)).isDir()) << sub.toStdString();
}

TEST(TempProgramTest, ProgramsFolderCanBeThePlainOne) {
    TempProgram::Options options;
    options.programs = TempProgram::ProgramsFolder::Plain;
    TempProgram program(options);
    EXPECT_EQ(platform::nativePath("c:\\program files\\common files\\microsoft shared\\mshelp16\\mshelp16.cnf"),
              program.configPath());
    EXPECT_FALSE(QFileInfo::exists(program.driveC() + "/Program Files (x86)"));
}

TEST(TempProgramTest, ConfigurationEntriesOverrideAddAndRemoveDefaults) {
    TempProgram::Options options;
    options.config = {{"common", "connector", "SQLOLEDB.1"}, {"Local", "DBName", QString()}, {"Till", "Company", "FC"}};
    TempProgram program(options);
    const QString text = readAll(program.configPath());
    EXPECT_TRUE(text.contains("[Common]\r\nConnector=SQLOLEDB.1\r\n"));
    EXPECT_TRUE(text.contains("[Local]\r\nConnector=SQLite\r\nHost=\r\n\r\n"));
    EXPECT_TRUE(text.contains("[Till]\r\nCompany=FC\r\n"));
    EXPECT_FALSE(text.contains(kLocalDBFile));

    program.writeConfigText("[System]\nFormat=B\n");
    EXPECT_EQ(readAll(program.configPath()), "[System]\nFormat=B\n");
}

TEST(TempProgramTest, EnvironmentComesBackAfterwards) {
    ScopedEnv drive("VELMORA_DRIVE_C", "/somewhere/else");
    qunsetenv("VELMORA_APP_FOLDER");
    QString folder;
    {
        TempProgram program;
        folder = program.programFolder();
        EXPECT_EQ(qEnvironmentVariable("VELMORA_APP_FOLDER"), folder);
        EXPECT_EQ(qEnvironmentVariable("VELMORA_DRIVE_C"), program.driveC());
    }
    EXPECT_EQ(qEnvironmentVariable("VELMORA_DRIVE_C"), "/somewhere/else");
    EXPECT_FALSE(qEnvironmentVariableIsSet("VELMORA_APP_FOLDER"));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(FixedClocksTest, ServerTimeReachesTheEmbeddedEngineAndClocksComeBack) {
    platform::Clock* before = &platform::serverClock();
    {
        FixedClocks clocks(localTime("2024/02/29 23:59:58"), localTime("2024/03/01 00:00:03"));
        EXPECT_EQ(platform::workstationClock().now(), localTime("2024/03/01 00:00:03"));
        TempProgram program;
        auto common = openEmbedded(program.programFolder(), kCommonDBFile, true);
        EXPECT_EQ(common->query("SELECT current_timestamp AS SDate").dateTime(0, "SDate"), localTime("2024/02/29 23:59:58"));
        clocks.server().advanceSeconds(5);
        EXPECT_EQ(common->query("SELECT GETDATE() AS SDate").dateTime(0, "SDate"), localTime("2024/03/01 00:00:03"));
    }
    EXPECT_EQ(&platform::serverClock(), before);
}
