#include "CoreFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <QComboBox>
#include <QTableWidget>

#include <functional>

namespace {

const char* const kConfigFolder = "Common Files/Microsoft Shared/MSHelp16";

class MachineConfigTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        sg_InitGlobals();
    }
    void writeConfig(const QString& programs, const QByteArray& text) {
        writeFile("drive_c/" + programs + "/" + kConfigFolder + "/MSHelp16.cnf", text);
    }
};

TEST_F(MachineConfigTest, ProgramFilesX86WinsWhenBothExist) {
    writeConfig("Program Files", "[Till]\nCompany=01\nBranch=HQ\n");
    QDir(driveC()).mkpath("Program Files (x86)");
    EXPECT_FALSE(sg_ReadMachineConfig());
    EXPECT_EQ(Session.SessionName, "Default");  // nothing read

    writeConfig("Program Files (x86)", "[Till]\nCompany=02\nBranch=B1\n");
    ASSERT_TRUE(sg_ReadMachineConfig());
    EXPECT_EQ(Session.CO, "02");
    EXPECT_EQ(Session.SessionName, "02-B1");
}

TEST_F(MachineConfigTest, MissingFolderOrFileReadsNothing) {
    EXPECT_FALSE(sg_ReadMachineConfig());
    QDir(driveC()).mkpath(QString("Program Files/") + kConfigFolder);
    EXPECT_FALSE(sg_ReadMachineConfig());
    EXPECT_EQ(Session.Format, "0");
}

// A file that is there but cannot be read is not taken as a file of defaults.
TEST_F(MachineConfigTest, UnreadableFileReadsNothingAndSaysWhy) {
    QString why = "stale";
    EXPECT_FALSE(sg_ReadMachineConfig(&why));
    EXPECT_EQ(why, "");  // missing: nothing to explain

    QDir(driveC()).mkpath(QString("Program Files/") + kConfigFolder + "/MSHelp16.cnf");
    EXPECT_FALSE(sg_ReadMachineConfig(&why));
    const QString file = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSHelp16\\MSHelp16.cnf";
    EXPECT_TRUE(why.startsWith("Cannot read " + file + ": ")) << why.toStdString();
    EXPECT_GT(why.size(), ("Cannot read " + file + ": ").size()) << "the system's reason";
    EXPECT_EQ(Session.Format, "0");  // nothing read
}

TEST_F(MachineConfigTest, MissingKeysTakeTheirMissingValues) {
    writeConfig("Program Files", "[System]\n");
    ASSERT_TRUE(sg_ReadMachineConfig());
    EXPECT_EQ(Session.Format, "A");
    EXPECT_EQ(Session.CommonDB.OnAzure, "N");
    EXPECT_EQ(Session.LocalDB.StandAloneTill, "Y");
    EXPECT_EQ(Session.TillDB.AllowDBConnect, "N");
    EXPECT_EQ(Session.TillDevices.ScaleBaudRate, "9600");
    EXPECT_EQ(Session.TillDevices.ScaleDataBits, "8");
    EXPECT_EQ(Session.TillDevices.ScaleStopBits, "1");
    EXPECT_EQ(Session.TillDevices.ScaleParity, "None");
    EXPECT_EQ(Session.TillDevices.ScaleMachine, "Others");
    EXPECT_EQ(Session.TillDevices.CardDeviceType, "M");
    EXPECT_EQ(Session.TillDevices.RevmaxActive, "N");
    EXPECT_EQ(Session.BDActive, "N");
    EXPECT_EQ(Session.BDDeviceCode, "");
    EXPECT_EQ(Session.SessionName, "-");
    EXPECT_EQ(sg_SessionFileName(), Session.AppFolder + "Session\\velSSN--.ini");
    for (const QString* c : {&Session.TillConnector, &Session.LocalConnector, &Session.CommonConnector})
        EXPECT_EQ(*c, "SQLOLEDB.1");
}

TEST_F(MachineConfigTest, ReadsEveryDatabaseAndDeviceValue) {
    writeConfig("Program Files",
                "[Common]\nConnector=SQLite\nHost=srv\nUser=sa\nPswd=p;w=d\nDBName=velCommon\nOnAzure=Y\n"
                "SvrCat=all\n[Local]\nConnector=X\nDBName=velTill\n[Till]\nHost=t\nCompany= 01 \nBranch=B\n"
                "[HelpDevice]\nBDActive=Y\nBDDeviceCode=02\nBDDeviceName=Reader\n");
    ASSERT_TRUE(sg_ReadMachineConfig());
    EXPECT_EQ(Session.CommonConnector, "SQLite");
    EXPECT_EQ(Session.CommonDB.Host, "srv");
    EXPECT_EQ(Session.CommonDB.Pswd, "p;w=d");
    EXPECT_EQ(Session.CommonDB.DBName, "velCommon");
    EXPECT_EQ(Session.CommonDB.OnAzure, "Y");
    EXPECT_EQ(Session.SvrCat, "all");  // only "ALL" means no category
    EXPECT_EQ(Session.LocalConnector, "X");
    EXPECT_EQ(Session.TillConnector, "SQLOLEDB.1");
    EXPECT_EQ(Session.LocalDB.DBName, "velTill");
    EXPECT_EQ(Session.TillDB.Host, "t");
    EXPECT_EQ(Session.SessionName, "01-B");
    EXPECT_EQ(Session.BDActive, "Y");
    EXPECT_EQ(Session.BDDeviceCode, "02");
    EXPECT_EQ(Session.TillDevices.BDDeviceName, "Reader");
}

TEST_F(MachineConfigTest, AllAsServerCategoryMeansNone) {
    writeConfig("Program Files", "[Common]\nSvrCat=ALL\n");
    ASSERT_TRUE(sg_ReadMachineConfig());
    EXPECT_EQ(Session.SvrCat, "");
}

TEST(ConnectString, IsTheExactTextEvenWithAnEmptyPassword) {
    EXPECT_EQ(sg_BuildConnectString("srv\\SQL", "velCO", "sa", "", "SQLOLEDB.1", "N"),
              "Provider Name=SQL Server;Server=srv\\SQL;Database=velCO;User ID=sa;Password=;"
              "Login Prompt=False;Connect Timeout=0;");
}

class SessionFileTest : public MachineConfigTest {};

TEST_F(SessionFileTest, KeyLandsInTheFileOfTheSessionNameOfTheMoment) {
    Session.ModCode = " FLT ";
    Session.SessionName = "01-HQ";
    EXPECT_EQ(sg_ReadSession("DBDisplayName"), "");
    sg_WriteSession("DBDisplayName", "Main Co");
    EXPECT_EQ(readFile("app/Session/velSSN-01-HQ.ini"), "[velFLT]\r\nDBDisplayName=Main Co\r\n");

    Session.SessionName = "01-HQ-ANNA";
    EXPECT_EQ(sg_ReadSession("DBDisplayName"), "");
    sg_WriteSession("DBDisplayName", "Other");
    EXPECT_EQ(sg_ReadSession("DBDisplayName"), "Other");
    Session.SessionName = "01-HQ";
    EXPECT_EQ(sg_ReadSession("DBDisplayName"), "Main Co");
}

// A user code with path characters must not move the file out of the Session folder.
TEST_F(SessionFileTest, PathCharactersInTheSessionNameStayInTheFileName) {
    Session.ModCode = "FLT";
    Session.SessionName = "01-HQ-..\\..\\x/y:z";
    sg_WriteSession("DBDisplayName", "A");
    EXPECT_EQ(sg_SessionFileName(), Session.AppFolder + "Session\\velSSN-01-HQ-.._.._x_y_z.ini");
    EXPECT_FALSE(readFile("app/Session/velSSN-01-HQ-.._.._x_y_z.ini").isEmpty());
}

class BatchAndStampTest : public CoreFixture {};

TEST_F(BatchAndStampTest, AddSqlAppendsLinesAndNewInAnyCaseStartsAfresh) {
    sg_AddSQL("DELETE FROM A", "");
    sg_AddSQL("UPDATE B SET X = 1", "new");
    sg_AddSQL("UPDATE C SET Y = 2", "");
    EXPECT_EQ(Session.SQLBatch[1], QStringList({"UPDATE B SET X = 1 ;", "UPDATE C SET Y = 2 ;"}));
    EXPECT_EQ(sg_BatchText(1), "UPDATE B SET X = 1 ;\nUPDATE C SET Y = 2 ;");
    EXPECT_TRUE(Session.SQLBatch[2].isEmpty());
    sg_AddSQL("X", "NeW");
    EXPECT_EQ(Session.SQLBatch[1].size(), 1);
    sg_ClearSQL();
    EXPECT_TRUE(Session.SQLBatch[1].isEmpty());
}

// A secret's literals are masked in the error-file text, nothing else; the batch runs as it is.
TEST_F(BatchAndStampTest, ErrorFileTextMasksOnlyTheLiteralsOfTheSecrets) {
    struct Case {
        const char* sql;
        const char* errorFile;
    };
    const Case cases[] = {
        {"UPDATE U SET [P] = 'PW9', [Q] = N'PW9' WHERE [C] = 'PW9x'",
         "UPDATE U SET [P] = '********', [Q] = N'********' WHERE [C] = 'PW9x' ;"},
        {"UPDATE U SET [P] = 'O''NE' WHERE [PW9] = 'it''s PW9'",
         "UPDATE U SET [P] = '********' WHERE [PW9] = 'it''s PW9' ;"},
        {"SELECT n'PW9'", "SELECT n'********' ;"},
        // a batch the SQL reader cannot read: every quoted form goes
        {"UPDATE U SET [P] = 'PW9', [Q] = 'open", "UPDATE U SET [P] = '********', [Q] = 'open ;"},
    };
    for (const Case& c : cases) {
        sg_AddSQL(c.sql, "NEW");
        sg_AddSQLSecret("PW9");
        sg_AddSQLSecret("O'NE");
        sg_AddSQLSecret("");  // no secret
        const TSQLBatch batch = sg_TakeBatch(1);
        EXPECT_EQ(batch.Text, QString(c.sql) + " ;");
        EXPECT_EQ(batch.ErrorFileText(), c.errorFile) << c.sql;
        EXPECT_TRUE(Session.SQLBatch[1].isEmpty());
        EXPECT_TRUE(Session.SQLBatchSecrets[1].isEmpty());
    }
}

// The names go with the buffer: a new batch or an emptied buffer has none.
TEST_F(BatchAndStampTest, SecretsAreEmptiedWithTheBuffer) {
    const std::function<void()> emptyings[] = {[] { sg_AddSQL("SELECT 1", "NEW"); }, [] { sg_ClearSQL(); }};
    for (const auto& empty : emptyings) {
        sg_AddSQL("UPDATE U SET [P] = 'PW9'", "NEW");
        sg_AddSQLSecret("PW9");
        empty();
        EXPECT_TRUE(Session.SQLBatchSecrets[1].isEmpty());
    }
}

// The date comes from the server and the time from the workstation, even across midnight.
TEST_F(BatchAndStampTest, StampsTakeServerDateWorkstationTimeUserAndMachine) {
    serverClock.set(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58)));
    workstationClock.set(QDateTime(QDate(2024, 3, 2), QTime(0, 0, 3)));
    Session.UserCode = "O'BRIEN";
    Session.MacID = "TILL1";
    EXPECT_EQ(sg_DTOValues(), "'2024/03/01','00:00:03','O''BRIEN','TILL1')");
    EXPECT_EQ(sg_DTOUpdate(),
              "[DTODate]  = '2024/03/01',[DTOTime]  = '00:00:03',[DTOUser]  = 'O''BRIEN',[DTOMacID] = 'TILL1'");
}

TEST_F(BatchAndStampTest, ServerDateOffsetsCrossMonthsAndLeapDays) {
    struct Case {
        QDate server;
        int days;
        const char* expected;
    };
    const Case cases[] = {
        {QDate(2024, 3, 1), 0, "2024/03/01"},  {QDate(2024, 3, 1), -1, "2024/02/29"},
        {QDate(2023, 3, 1), -1, "2023/02/28"}, {QDate(2024, 2, 28), 1, "2024/02/29"},
        {QDate(2024, 12, 31), 1, "2025/01/01"}, {QDate(2024, 1, 1), -1, "2023/12/31"},
        {QDate(2024, 2, 29), 365, "2025/02/28"},
    };
    for (const auto& c : cases) {
        serverClock.set(QDateTime(c.server, QTime(12, 0)));
        EXPECT_EQ(sg_GetServerDate(c.days), c.expected) << c.server.toString().toStdString() << " " << c.days;
    }
}

TEST_F(BatchAndStampTest, ServerDateSourceIsReplaceableAndANotFoundDateIsAnError) {
    sg_SetServerDateSource([] { return QString("2024/1/5"); });
    EXPECT_EQ(sg_GetServerDate(0), "2024/01/05");
    sg_SetServerDateSource([] { return QString("Not Found"); });
    EXPECT_THROW(sg_GetServerDate(0), std::runtime_error);
    EXPECT_THROW(sg_DTOValues(), std::runtime_error);
    sg_SetServerDateSource({});
    EXPECT_EQ(sg_GetServerDate(0), "2024/03/01");
}

TEST_F(BatchAndStampTest, TimeAndDateTexts) {
    workstationClock.set(QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9, 42)));
    EXPECT_EQ(sg_GetTime(), "07:05:09");
    EXPECT_EQ(sg_DateDigits("2023/11/30"), "20231130");
    EXPECT_EQ(sg_DateDigits(""), "20240301");
    EXPECT_EQ(sg_DateTimeStamp(), "20240301-070509");
    EXPECT_EQ(sg_TimeStamp(), "20240301070509042");
    for (int year : {1000, 9999}) {
        workstationClock.set(QDateTime(QDate(year, 1, 2), QTime(0, 0)));
        EXPECT_EQ(sg_TimeStamp().size(), 17);
    }
}

TEST(TextRoutines, ExtractCode) {
    EXPECT_EQ(sg_ExtractCode(" AB 12 - Bus", "-", "Y"), "AB 12");
    EXPECT_EQ(sg_ExtractCode(" AB 12 - Bus", "-", "N"), "AB12");
    EXPECT_EQ(sg_ExtractCode("  Bus  ", "-", "Y"), "Bus");
    EXPECT_EQ(sg_ExtractCode("", "-", "Y"), "");
}

TEST(TextRoutines, FindComboIndexComparesWithLetterCase) {
    const QStringList items = {"BUS - Bus", "car - Small car", "CAR - Car", " VAN "};
    EXPECT_EQ(sg_FindComboIndex("car", items, true), 1);
    EXPECT_EQ(sg_FindComboIndex(" CAR ", items, true), 2);
    EXPECT_EQ(sg_FindComboIndex("Car", items, true), -1);
    EXPECT_EQ(sg_FindComboIndex("VAN", items, false), 3);
    EXPECT_EQ(sg_FindComboIndex("BUS", items, false), -1);
    QComboBox combo;
    combo.addItems(items);
    EXPECT_EQ(sg_FindComboIndex("CAR", &combo, true), 2);
}

// A list of codes: items that keep their code, and items that keep none (a blank first item, a
// fixed item, an item without description).
TEST(TextRoutines, ListsOfCodesReadAndFindEachItemsOwnCode) {
    QComboBox combo;
    combo.addItem(" ");
    sg_AddCodeItem(&combo, "4X4-D", "4X4-D - FOUR BY FOUR DIESEL");
    sg_AddCodeItem(&combo, "4X4", "4X4 - FOUR BY FOUR");
    combo.addItem("A-1 - ACTIVE - FIRST");
    combo.addItem(" Z-9 ");
    sg_AddCodeItem(&combo, "OLD ", "OLD ");  // a code is kept as given
    QStringList codes;
    for (int i = -1; i <= combo.count(); ++i) codes << sg_ItemCode(&combo, i);
    EXPECT_EQ(codes, QStringList({"", "", "4X4-D", "4X4", "A-1", "Z-9", "OLD ", ""}));
    combo.setCurrentIndex(-1);
    EXPECT_EQ(sg_ComboCode(&combo), "");
    combo.setCurrentIndex(1);
    EXPECT_EQ(sg_ComboCode(&combo), "4X4-D");

    const struct {
        const char* code;
        bool codeOnly;
        int index;
    } cases[] = {
        {"4X4", true, 2},   {"4X4-D", true, 1}, {" 4X4-D ", true, 1},   {"4x4-d", true, -1},
        {"4X4-", true, -1}, {"", true, 0},      {"A-1", true, 3},       {"A", true, -1},
        {"Z-9", true, 4},   {"OLD", true, 5},   {"4X4 - FOUR BY FOUR", false, 2}, {"4X4", false, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(sg_FindComboIndex(c.code, &combo, c.codeOnly), c.index) << c.code;
    // A list of texts reads the code up to the separator.
    EXPECT_EQ(sg_FindComboIndex("AB-1", QStringList({"AB - x", "AB-1 - y"}), true), 1);
}

TEST(TextRoutines, PadLeftAndQuoting) {
    EXPECT_EQ(sg_PadLeft("7", '0', 2), "07");
    EXPECT_EQ(sg_PadLeft("123", '0', 2), "123");
    EXPECT_EQ(sg_QuotedList({"O'Neil", "AB"}), "'O''Neil', 'AB'");
    EXPECT_EQ(sg_QuotedList({}), "");
    EXPECT_EQ(sg_QuotedStr("'; DROP TABLE x --"), "'''; DROP TABLE x --'");
}

TEST(TextRoutines, NumericValue) {
    const std::pair<const char*, double> cases[] = {
        {"12.5", 12.5}, {" 12.5", 0}, {"-3", -3}, {"", 0}, {"   ", 0}, {"1,5", 0}, {"1e5", 0}, {"5.", 5},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(sg_NumericValue(text), expected) << text;
    for (const char* bad : {"1.2.3", "1-2", "-", "."}) EXPECT_THROW(sg_NumericValue(bad), std::invalid_argument) << bad;
}

TEST(TextRoutines, TrimCutsControlCharactersAndBlanksOnly) {
    EXPECT_EQ(sg_Trim(QString("\t\r A b \n\x01")), "A b");
    EXPECT_EQ(sg_Trim(QString::fromUtf8("\u00A0x\u00A0")), QString::fromUtf8("\u00A0x\u00A0"));
}

}  // namespace

TEST(TextRoutines, ResetGridEmptiesRowsAndSetsTheRowCountByMode) {
    // Three data rows and a footer; column 1 hidden.
    auto fill = [](QTableWidget& grid) {
        grid.clear();
        grid.setColumnCount(2);
        grid.setRowCount(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) {
                auto* item = new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c));
                item->setBackground(Qt::red);
                grid.setItem(r, c, item);
            }
        grid.setColumnHidden(1, true);
    };
    struct Case {
        bool footer;
        int mode;
        int rows;
    };
    const Case cases[] = {{true, 0, 2}, {true, 1, 2}, {false, 0, 1}, {true, 7, 4}};
    for (const Case& c : cases) {
        QTableWidget grid;
        fill(grid);
        sg_ResetGrid(&grid, c.footer, c.mode);
        EXPECT_EQ(grid.rowCount(), c.rows) << c.mode;
        EXPECT_EQ(grid.item(0, 0)->text(), QString());
        EXPECT_EQ(grid.item(0, 1)->text(), QString());  // hidden columns are emptied too
        EXPECT_EQ(grid.item(0, 0)->background(), QBrush());
    }
    // The footer of a grid that keeps its rows is left as it is.
    QTableWidget grid;
    fill(grid);
    sg_ResetGrid(&grid, true, 7);
    EXPECT_EQ(grid.item(3, 0)->text(), QStringLiteral("r3c0"));
}
