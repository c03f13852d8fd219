#include "localdb/SysTillDBMods.h"

#include "LocalTillFixture.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillTables.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class SysTillDBMods : public LocalTillFixture {
protected:
    void TearDown() override {
        tb_SetUpgradeSteps({});
        LocalTillFixture::TearDown();
    }

    // Every table's columns in order, and every primary key by table, in two catalogue reads.
    QMap<QString, QStringList> allColumns() {
        const db::ResultSet rows = till().query(
            "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS "
            "ORDER BY TABLE_NAME, ORDINAL_POSITION");
        QMap<QString, QStringList> columns;
        for (int r = 0; r < rows.rowCount(); ++r)
            columns[rows.text(r, "TABLE_NAME").toLower()] << rows.text(r, "COLUMN_NAME") + " " + rows.text(r, "DATA_TYPE");
        return columns;
    }
    QMap<QString, QString> primaryKeys() {
        const db::ResultSet rows = till().query(
            "SELECT t.name AS tab, ix.name AS ix, COL_NAME(ix.object_id, ixc.column_id) AS col FROM sys.indexes ix "
            "JOIN sys.tables t ON t.object_id = ix.object_id "
            "JOIN sys.index_columns ixc ON ixc.object_id = ix.object_id AND ixc.index_id = ix.index_id "
            "WHERE ix.is_primary_key = 1");
        QMap<QString, QString> keys;
        for (int r = 0; r < rows.rowCount(); ++r)
            keys[rows.text(r, "tab").toLower()] += rows.text(r, "ix") + " on " + rows.text(r, "col");
        return keys;
    }

    // What the definitions say a created table has: its columns with the type name in front of
    // the type text, the key on its first column.
    static QStringList definedColumns(const localdb::LocalTableDef& table) {
        QStringList columns;
        for (const localdb::LocalColumnDef& c : table.columns) {
            const QString type = text(c.type);
            columns << text(c.name) + " " + type.left(type.indexOf(QRegularExpression("[ (]"))).toLower();
        }
        return columns;
    }

    // The statements a run issues against a database that is already up to date.
    static QStringList upToDateRun() {
        const localdb::LocalTableDef& price = localdb::tb_LocalTable("TempPURXPODetPrice");
        return {"DROP TABLE [TempPURXPODetPrice]", localdb::tb_CreateTableText(price),
                "ALTER TABLE [dbo].[TempPURXPODetPrice]  ADD CONSTRAINT [TempPURXPODetPrice_idx00] PRIMARY KEY "
                "([RecID])"};
    }
};

TEST_F(SysTillDBMods, FirstRunCreatesEveryTableWithItsKeyAndDropsTheOldWorkTables) {
    given("CREATE TABLE [dbo].[TempPurOrdHdrClm] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10)) ;"
          "CREATE TABLE [dbo].[TempPurOrdDetDeals] ([RecID] int IDENTITY(1, 1) NOT NULL) ;");

    const TillUpgradeResult result = tb_Upgrade_TillDB();

    EXPECT_EQ(result.FailedStatements, 0) << readSqlFile("SQLUpgrade-TILL.log").toStdString();
    EXPECT_FALSE(result.Complete);  // the column, width, index and procedure steps are not in this build
    // The two old work tables go first, then each table is created with its key in creation order.
    QStringList expected = {"DROP TABLE [TempPurOrdHdrClm]", "DROP TABLE [TempPurOrdDetDeals]"};
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables())
        expected << localdb::tb_CreateTableText(table)
                 << "ALTER TABLE [dbo].[" + text(table.name) + "]  ADD CONSTRAINT [" + text(table.name) +
                        "_idx00] PRIMARY KEY ([RecID])";
    EXPECT_EQ(statementTexts(), expected);
    const QMap<QString, QStringList> columns = allColumns();
    const QMap<QString, QString> keys = primaryKeys();
    EXPECT_EQ(columns.size(), 159);
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables()) {
        const QString name = text(table.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(columns.value(name.toLower()), definedColumns(table));
        EXPECT_EQ(keys.value(name.toLower()), name + "_idx00 on " + text(table.columns[0].name));
    }
    for (std::string_view dropped : localdb::tb_DroppedWorkTables())
        EXPECT_EQ(tableExists(text(dropped)), dropped == "TempPURXPODetPrice") << dropped;
    EXPECT_TRUE(dialogsShown.calls.empty());
}

TEST_F(SysTillDBMods, SecondRunRecreatesOnlyTheWorkTableAndBringsBackADroppedTable) {
    tb_Upgrade_TillDB();
    given("INSERT INTO TempPURXPODetPrice (CO) VALUES ('01') ;");
    statements.clear();

    EXPECT_EQ(tb_Upgrade_TillDB().FailedStatements, 0);
    EXPECT_EQ(statementTexts(), upToDateRun());
    EXPECT_TRUE(till().query("SELECT * FROM TempPURXPODetPrice").isEmpty());

    given("DROP TABLE [SYSAudit] ;");
    statements.clear();
    tb_Upgrade_TillDB();
    QStringList expected = upToDateRun();
    expected.insert(1, localdb::tb_CreateTableText(localdb::tb_LocalTable("SYSAudit")));
    expected.insert(2, "ALTER TABLE [dbo].[SYSAudit]  ADD CONSTRAINT [SYSAudit_idx00] PRIMARY KEY ([RecID])");
    EXPECT_EQ(statementTexts(), expected);
    EXPECT_EQ(columnsOf("SYSAudit").size(), 19);
}

TEST_F(SysTillDBMods, LaterStepsRunInOrderAfterTheTablesAndTheirFailuresAreCounted) {
    QStringList ran;
    auto step = [&ran](const char* name, std::function<void()> work = {}) {
        return [&ran, name, work] {
            ran << name;
            if (work) work();
        };
    };
    tb_SetUpgradeSteps({
        step("columns",
             [&ran] {
                 if (!sdb_FindTable("TempDocSizes")) ran << "tables missing";
                 sdb_AddColumn("NoSuchTable", "Extra", "int", "", "");
             }),
        step("company widths"),
        step("descriptions"),
        step("narrow descriptions", [] { sdb_AlterColumn("NoSuchTable", "Description1", "nvarchar", "150"); }),
        step("indexes", [] { sdb_CreateIndex("NoSuchTable", "NoSuchTable_idx01", "[CO]", ""); }),
        step("procedure"),
    });

    const TillUpgradeResult result = tb_Upgrade_TillDB();

    EXPECT_TRUE(result.Complete);
    EXPECT_EQ(ran, QStringList({"columns", "company widths", "descriptions", "narrow descriptions", "indexes",
                                "procedure"}));
    EXPECT_EQ(result.FailedStatements, 2);  // the ADD and the CREATE INDEX on the missing table
    const QString log = readSqlFile("SQLUpgrade-TILL.log");
    EXPECT_TRUE(log.startsWith("Failed statement 1:\nALTER TABLE [dbo].[NoSuchTable] ADD [Extra] int NOT NULL "
                               "DEFAULT (0)\nReason: Uni.til_ExecSQL - Error Executing SQL Command. Reason: "))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Failed statement 2:\nCREATE NONCLUSTERED INDEX [NoSuchTable_idx01]")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("Failed statements: 2\n")) << log.toStdString();

    // Each run starts its log afresh.
    tb_SetUpgradeSteps({});
    EXPECT_EQ(tb_Upgrade_TillDB().FailedStatements, 0);
    EXPECT_EQ(readSqlFile("SQLUpgrade-TILL.log"),
              "Failed statements: 0\nSteps not run: ColumnUpgrades, CompanyBranchWidths, DescriptionWidths, "
              "NarrowDescriptionWidths, Indexes, StoredProcedure\n");
}

TEST_F(SysTillDBMods, AnExceptionOfAStepEndsTheRunAndReachesTheCaller) {
    bool procedureRan = false;
    TillUpgradeSteps steps;
    steps.ColumnUpgrades = [] { sdb_AddColumn("NoSuchTable", "Extra", "int", "", ""); };
    steps.Indexes = [] { throw db::Error(QStringLiteral("catalogue unreadable")); };
    steps.StoredProcedure = [&procedureRan] { procedureRan = true; };
    tb_SetUpgradeSteps(steps);

    EXPECT_THROW(tb_Upgrade_TillDB(), db::Error);
    EXPECT_FALSE(procedureRan);
    const QString log = readSqlFile("SQLUpgrade-TILL.log");
    EXPECT_TRUE(log.endsWith("Run ended early: catalogue unreadable\n")) << log.toStdString();

    // The run's listener is gone again: the fixture's own hears the next statement.
    statements.clear();
    sdb_DropTable("SYSAudit");
    EXPECT_EQ(statementTexts(), QStringList({"DROP TABLE [SYSAudit]"}));
}

}  // namespace
