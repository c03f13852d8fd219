/*
 * Exercises tb_Upgrade_TillDB against a real till database whose fixture records every statement
 * issued. The helpers read the catalogue back (columns, primary keys, nonclustered indexes, column
 * types, the stock procedure) and compare it with the local table, index and procedure
 * definitions. A run drops the old work tables and creates each missing table with its key. It
 * then runs the replaceable steps in a fixed order: columns, company widths, descriptions, narrow
 * descriptions, indexes, procedure. Failed statements are counted in the TillUpgradeResult and
 * written to SQLUpgrade-TILL.log. Tests swap steps through tb_SetUpgradeSteps, and TearDown puts
 * the defaults back.
 */
#include "localdb/SysTillDBMods.h"

#include "LocalTillFixture.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillProcedures.h"
#include "localdb/SysTillTables.h"
#include "localdb/SysTillUpgrades.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using localdb::tb_Text;

class SysTillDBMods : public LocalTillFixture {
protected:
    // Restoring the default steps before the base teardown keeps a test's replaced steps from
    // running in the next test.
    void TearDown() override {
        tb_SetUpgradeSteps(tb_DefaultUpgradeSteps());
        LocalTillFixture::TearDown();
    }

    // Every table's columns in order, and every primary key by table, in two catalogue reads.
    QMap<QString, QStringList> allColumns() {
        // Table names are lowercased because the catalogue's spelling can differ in case from the
        // definitions', as with SvrTrig and SVRTrig. Each entry reads "Column type" in ordinal
        // order.
        const db::ResultSet rows = till().query(
            "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS "
            "ORDER BY TABLE_NAME, ORDINAL_POSITION");
        QMap<QString, QStringList> columns;
        for (int r = 0; r < rows.rowCount(); ++r)
            columns[rows.text(r, "TABLE_NAME").toLower()] << rows.text(r, "COLUMN_NAME") + " " + rows.text(r, "DATA_TYPE");
        return columns;
    }
    // The primary keys or the other indexes, with table and key columns in key order.
    db::ResultSet indexColumns(bool primaryKeys) {
        // Rows are ordered by index name, then by key_ordinal, so each index's columns arrive in
        // key order. The flag is bound as 1 or 0 to pick primary keys or the other indexes.
        return till().query(
            "SELECT ix.name AS ix, t.name AS tab, COL_NAME(ix.object_id, ixc.column_id) AS col FROM sys.indexes ix "
            "JOIN sys.tables t ON t.object_id = ix.object_id "
            "JOIN sys.index_columns ixc ON ixc.object_id = ix.object_id AND ixc.index_id = ix.index_id "
            "WHERE ix.is_primary_key = :pk ORDER BY ix.name, ixc.key_ordinal",
            {{"pk", primaryKeys ? 1 : 0}});
    }
    // Each key column is appended to its table's entry, so a one-column key reads, for example,
    // "SYSAudit_idx00 on RecID".
    QMap<QString, QString> primaryKeys() {
        const db::ResultSet rows = indexColumns(true);
        QMap<QString, QString> keys;
        for (int r = 0; r < rows.rowCount(); ++r)
            keys[rows.text(r, "tab").toLower()] += rows.text(r, "ix") + " on " + rows.text(r, "col");
        return keys;
    }
    // Every nonclustered index: its name, then "table: key columns" as the index step writes them.
    QMap<QString, QString> indexes() {
        // Entries are keyed by index name, so the checks can look an index up and see which table
        // it landed on as well as its columns.
        const db::ResultSet rows = indexColumns(false);
        QMap<QString, QStringList> columns;
        QMap<QString, QString> tables;
        for (int r = 0; r < rows.rowCount(); ++r) {
            columns[rows.text(r, "ix")] << "[" + rows.text(r, "col") + "]";
            tables[rows.text(r, "ix")] = rows.text(r, "tab");
        }
        QMap<QString, QString> out;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            out[it.key()] = tables[it.key()].toLower() + ": " + it.value().join(", ").toLower();
        return out;
    }
    // DATA_TYPE(length) of one column, "<none>" when the table lacks it.
    QString columnType(const QString& table, const QString& column) {
        const db::ResultSet rows = columnRow(table, column);
        if (rows.isEmpty()) return QStringLiteral("<none>");
        // A null length means a type without one, such as int or float. nvarchar(max) reports a
        // length of -1 and so reads "nvarchar(-1)".
        if (rows.isNull(0, "CHARACTER_MAXIMUM_LENGTH")) return rows.text(0, "DATA_TYPE");
        return rows.text(0, "DATA_TYPE") + "(" + rows.text(0, "CHARACTER_MAXIMUM_LENGTH") + ")";
    }
    bool procedureExists() {
        return !till().query("SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[stkproc_STK_GetStockData]')"
                             " AND type = N'P'")
                    .isEmpty();
    }

    // The statements of the run whose text starts with prefix (or, with contains, holds it).
    QStringList statementsWith(const QString& part, bool contains = false) const {
        QStringList out;
        for (const Statement& s : statements)
            if (contains ? s.text.contains(part) : s.text.startsWith(part)) out << s.text;
        return out;
    }

    static QString alterColumn(const char* table, const char* column, const char* type) {
        // The two spaces after the table name match the upgrade's statement text exactly, so the
        // helper can be used in string comparisons.
        return QStringLiteral("ALTER TABLE [dbo].[%1]  ALTER COLUMN [%2] %3").arg(table, column, type);
    }

    // What the definitions say a created table has: its columns with the type name in front of
    // the type text, the key on its first column.
    static QStringList definedColumns(const localdb::LocalTableDef& table) {
        QStringList columns;
        for (const localdb::LocalColumnDef& c : table.columns) {
            const QString type = tb_Text(c.type);
            // Cuts the type at the first space or parenthesis, e.g. "nvarchar(10) NOT NULL" gives
            // "nvarchar" and "int IDENTITY(1, 1)" gives "int", to match DATA_TYPE. A bare "float"
            // has no cut point, and left(-1) keeps it whole.
            columns << tb_Text(c.name) + " " + type.left(type.indexOf(QRegularExpression("[ (]"))).toLower();
        }
        return columns;
    }

    // The statements a run issues against a database that is already up to date, with the
    // indexes named in between the max alterations and the procedure.
    static QStringList upToDateRun(const QStringList& moreIndexes = {}) {
        // Even an up-to-date database sees TempPURXPODetPrice dropped and recreated with its key,
        // the six widenings to max, and the work table's two indexes. It then sees the procedure
        // dropped and created again. That is 13 statements when nothing else is missing.
        const localdb::LocalTableDef& price = localdb::tb_LocalTable("TempPURXPODetPrice");
        QStringList run = {
            "DROP TABLE [TempPURXPODetPrice]", localdb::tb_CreateTableText(price),
            "ALTER TABLE [dbo].[TempPURXPODetPrice]  ADD CONSTRAINT [TempPURXPODetPrice_idx00] PRIMARY KEY ([RecID])",
            alterColumn("SYSCardDevices", "HostAddress", "nvarchar(max)"),
            alterColumn("SvrTrig", "ReturnMsg", "nvarchar(max)"),
            alterColumn("SYSParameter", "ParamValue", "nvarchar(max)"),
            alterColumn("STKMaster", "OnlineURL", "nvarchar(max)"),
            alterColumn("SYSUserParam", "ParamValue", "nvarchar(max)"),
            alterColumn("SYSGrpParam", "ParamValue", "nvarchar(max)")};
        // Recreated indexes of other tables come before the work table's own two indexes.
        for (const QString& index : moreIndexes) run << index;
        run << indexStatement("TempPURXPODetPrice_idx01") << indexStatement("TempPURXPODetPrice_idx02")
            << "IF  EXISTS ( SELECT * FROM sys.objects   WHERE object_id = OBJECT_ID(N'[dbo].[stkproc_STK_GetStockData]')"
               "    AND type in (N'P', N'PC')) DROP PROCEDURE [dbo].[stkproc_STK_GetStockData]"
            << localdb::tb_STKGetStockDataCreateText();
        return run;
    }

    static QString indexStatement(const QString& name) {
        // Builds the exact CREATE INDEX text of a named definition. An unknown name returns "no
        // index …", which fails any comparison it is part of.
        for (const localdb::LocalIndexDef& index : localdb::tb_LocalIndexes())
            if (tb_Text(index.name) == name)
                return "CREATE NONCLUSTERED INDEX [" + name + "] ON [dbo].[" + tb_Text(index.table) + "]  (" +
                       tb_Text(index.keyColumns) +
                       ") WITH (  PAD_INDEX = OFF,  DROP_EXISTING = OFF,  STATISTICS_NORECOMPUTE = OFF,  "
                       "SORT_IN_TEMPDB = OFF,  ONLINE = OFF,  ALLOW_ROW_LOCKS = ON,  ALLOW_PAGE_LOCKS = ON)  ON "
                       "[PRIMARY] ";
        return "no index " + name;
    }
};

// The two pre-existing work tables are the only drops. TempPURXPODetPrice does not exist yet on an
// empty database, so it is not dropped.
TEST_F(SysTillDBMods, FirstRunBuildsTheWholeSchemaOnAnEmptyDatabase) {
    given("CREATE TABLE [dbo].[TempPurOrdHdrClm] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10)) ;"
          "CREATE TABLE [dbo].[TempPurOrdDetDeals] ([RecID] int IDENTITY(1, 1) NOT NULL) ;");

    const TillUpgradeResult result = tb_Upgrade_TillDB();

    EXPECT_EQ(result.FailedStatements, 0) << readSqlFile("SQLUpgrade-TILL.log").toStdString();
    EXPECT_EQ(failedStatements(), 0);
    EXPECT_TRUE(result.Complete);
    EXPECT_EQ(readSqlFile("SQLUpgrade-TILL.log"), "Failed statements: 0\n");

    // The two old work tables go first, then each table is created with its key in creation order.
    QStringList tables = {"DROP TABLE [TempPurOrdHdrClm]", "DROP TABLE [TempPurOrdDetDeals]"};
    // Every definition gives a CREATE followed by its primary key on RecID, in definition order.
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables())
        tables << localdb::tb_CreateTableText(table)
               << "ALTER TABLE [dbo].[" + tb_Text(table.name) + "]  ADD CONSTRAINT [" + tb_Text(table.name) +
                      "_idx00] PRIMARY KEY ([RecID])";
    EXPECT_EQ(statementTexts().mid(0, tables.size()), tables);
    // Then the columns the definitions lack, the alterations of the defined columns, the indexes
    // and the procedure.
    const QStringList adds = statementsWith(" ADD [", true);
    EXPECT_EQ(adds.size(), 25) << adds.join('\n').toStdString();
    EXPECT_TRUE(adds.contains("ALTER TABLE [dbo].[DEBMaster] ADD [InterCO] nvarchar(1) NOT NULL DEFAULT ('') "));
    EXPECT_TRUE(adds.contains("ALTER TABLE [dbo].[TempGRVDSer] ADD [NoOfBox] int NOT NULL DEFAULT (0)"));
    // Thirteen alterations: four OnlineAccount columns to 50, six columns to max, SYSUser's DefCO
    // and DefBranch to 10, and Description3 to 150.
    EXPECT_EQ(statementsWith(" ALTER COLUMN ", true),
              QStringList({alterColumn("DOCHeader", "OnlineAccount", "nvarchar(50)"),
                           alterColumn("POSParkHeader", "OnlineAccount", "nvarchar(50)"),
                           alterColumn("TempHeader", "OnlineAccount", "nvarchar(50)"),
                           alterColumn("ImportHeader", "OnlineAccount", "nvarchar(50)"),
                           alterColumn("SYSCardDevices", "HostAddress", "nvarchar(max)"),
                           alterColumn("SvrTrig", "ReturnMsg", "nvarchar(max)"),
                           alterColumn("SYSParameter", "ParamValue", "nvarchar(max)"),
                           alterColumn("STKMaster", "OnlineURL", "nvarchar(max)"),
                           alterColumn("SYSUserParam", "ParamValue", "nvarchar(max)"),
                           alterColumn("SYSGrpParam", "ParamValue", "nvarchar(max)"),
                           alterColumn("SYSUser", "DefCO", "nvarchar(10)"),
                           alterColumn("SYSUser", "DefBranch", "nvarchar(10)"),
                           alterColumn("STKMaster", "Description3", "nvarchar(150)")}));
    EXPECT_EQ(statementsWith("CREATE NONCLUSTERED INDEX ").size(), 210);
    EXPECT_EQ(statementsWith(" DROP PROCEDURE [dbo].[stkproc_STK_GetStockData]", true).size(), 1);
    EXPECT_EQ(statementsWith(" CREATE PROCEDURE ").size(), 1);
    // 2 drops + 2 × 159 tables + 25 adds + 13 alterations + 210 indexes + the procedure's drop and
    // create = 570 statements.
    EXPECT_EQ(statements.size(), 2u + 2 * 159 + 25 + 13 + 210 + 2);
    EXPECT_TRUE(statements.back().text.startsWith(" CREATE PROCEDURE dbo.stkproc_STK_GetStockData\r\n"));

    // Every table with its defined columns first and its key; every index on its key columns.
    const QMap<QString, QStringList> columns = allColumns();
    const QMap<QString, QString> keys = primaryKeys();
    EXPECT_EQ(columns.size(), 159);
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables()) {
        const QString name = tb_Text(table.name);
        SCOPED_TRACE(name.toStdString());
        const QStringList defined = definedColumns(table);
        // Only the first columns are compared, because the column step appends its added columns
        // after the defined ones.
        EXPECT_EQ(columns.value(name.toLower()).mid(0, defined.size()), defined);
        EXPECT_EQ(keys.value(name.toLower()), name + "_idx00 on " + tb_Text(table.columns[0].name));
    }
    const QMap<QString, QString> made = indexes();
    EXPECT_EQ(made.size(), 210);
    for (const localdb::LocalIndexDef& index : localdb::tb_LocalIndexes())
        EXPECT_EQ(made.value(tb_Text(index.name)),
                  tb_Text(index.table).toLower() + ": " + tb_Text(index.keyColumns).toLower().replace("],[", "], ["));
    for (std::string_view dropped : localdb::tb_DroppedWorkTables())
        EXPECT_EQ(tableExists(tb_Text(dropped)), dropped == "TempPURXPODetPrice") << dropped;
    // The widths the steps give the defined columns; the wider SvrTrig description keeps its 200.
    EXPECT_EQ(columnType("DOCHeader", "OnlineAccount"), "nvarchar(50)");
    EXPECT_EQ(columnType("SYSUser", "DefCO"), "nvarchar(10)");
    EXPECT_EQ(columnType("STKMaster", "Description3"), "nvarchar(150)");
    // SvrTrig's Description1 is already 200 wide, and the description steps only widen narrower
    // columns.
    EXPECT_EQ(columnType("SvrTrig", "Description1"), "nvarchar(200)");
    // A newly created table keeps the defined nvarchar(20). An older POSTillMaster that lacks the
    // column gets it as int from the column step instead.
    EXPECT_EQ(columnType("POSTillMaster", "CashierID"), "nvarchar(20)");  // the definition's type stays
    EXPECT_EQ(columnType("TempDocDet", "NoOfBox"), "float");
    EXPECT_TRUE(procedureExists());
    EXPECT_TRUE(dialogsShown.calls.empty());
}

// The second run starts from a full schema, and the row put into TempPURXPODetPrice disappears
// because that table is dropped and recreated.
TEST_F(SysTillDBMods, LaterRunsRepeatOnlyTheUnguardedStatementsAndBringBackWhatWasDropped) {
    tb_Upgrade_TillDB();
    given("INSERT INTO TempPURXPODetPrice (CO) VALUES ('01') ;");
    statements.clear();

    EXPECT_EQ(tb_Upgrade_TillDB().FailedStatements, 0);
    EXPECT_EQ(statementTexts(), upToDateRun());
    EXPECT_EQ(statements.size(), 13u);
    EXPECT_TRUE(till().query("SELECT * FROM TempPURXPODetPrice").isEmpty());

    // A table and an index dropped by hand come back, the table with the columns the upgrades add.
    given("DROP TABLE [SYSAudit] ; DROP INDEX [DEBMaster_idx02] ON [dbo].[DEBMaster] ;");
    statements.clear();
    EXPECT_EQ(tb_Upgrade_TillDB().FailedStatements, 0);
    QStringList expected = upToDateRun({indexStatement("DEBMaster_idx02"), indexStatement("SYSAudit_idx01")});
    expected.insert(1, localdb::tb_CreateTableText(localdb::tb_LocalTable("SYSAudit")));
    expected.insert(2, "ALTER TABLE [dbo].[SYSAudit]  ADD CONSTRAINT [SYSAudit_idx00] PRIMARY KEY ([RecID])");
    EXPECT_EQ(statementTexts(), expected);
    // The recreated SYSAudit has 19 columns, including those the column step adds.
    EXPECT_EQ(columnsOf("SYSAudit").size(), 19);
    EXPECT_EQ(indexes().value("DEBMaster_idx02"), "debmaster: [co], [branch], [name]");
}

// A database left by an older build: some tables without the columns their steps add, with rows.
const QString kOlderTables =
    "CREATE TABLE [dbo].[DEBMaster] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10),[Branch] nvarchar(10),"
    "[Account] nvarchar(20),[Name] nvarchar(50),[Cellphone] nvarchar(20)) ;"
    "INSERT INTO DEBMaster (CO, Branch, Account, Name) VALUES ('01', 'HQ', 'D001', 'First'), "
    "('01', 'HQ', 'D002', 'Second') ;"
    "CREATE TABLE [dbo].[STKMaster] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10),[Branch] nvarchar(10),"
    "[StockType] nvarchar(1),[StockCode] nvarchar(25),[LinkCode] nvarchar(25),[Description1] nvarchar(100),"
    "[Supplier] nvarchar(10),[SuppCode] nvarchar(50),[BarCode] nvarchar(25),[Variant] nvarchar(10),"
    "[PackSize] float DEFAULT 0 NOT NULL,[LastCostExcl] float DEFAULT 0 NOT NULL,"
    "[LastCostIncl] float DEFAULT 0 NOT NULL,[AvgCostExcl] float DEFAULT 0 NOT NULL,"
    "[AvgCostIncl] float DEFAULT 0 NOT NULL,[Property10] nvarchar(10)) ;"
    "CREATE NONCLUSTERED INDEX [STKMaster_idx06] ON [dbo].[STKMaster] ([CO], [Branch], [Description1], [StockCode], "
    "[LinkCode], [StockType], [BarCode], [PackSize], [LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl], "
    "[Property10]) ;"
    "INSERT INTO STKMaster (CO, Branch, StockCode, Description1) VALUES ('01', 'HQ', 'S001', 'Widget') ;"
    "CREATE TABLE [dbo].[POSTillMaster] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10),"
    "[Branch] nvarchar(10),[TillNo] nvarchar(5)) ;"
    "INSERT INTO POSTillMaster (CO, Branch, TillNo) VALUES ('01', 'HQ', '001') ;"
    "CREATE TABLE [dbo].[DOCDetails] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10),[Branch] nvarchar(10),"
    "[TxTp] nvarchar(6),[TillNo] nvarchar(5),[DocNo] nvarchar(15),[StockCode] nvarchar(25),[LinkCode] nvarchar(25),"
    "[Transport] float CONSTRAINT [DF_DOCDetails_Transport] DEFAULT 0 NOT NULL) ;"
    "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Transport) VALUES ('01', 'HQ', 'INV', 'D1', 12.5) ;"
    "CREATE TABLE [dbo].[SYSParameter] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10),[Branch] nvarchar(10),"
    "[UserCode] nvarchar(10),[ModCode] nvarchar(5),[ParamNo] int DEFAULT 0 NOT NULL,[ParamValue] nvarchar(255)) ;"
    "INSERT INTO SYSParameter (CO, ModCode, ParamNo, ParamValue) VALUES ('01', 'POS', 1, '" + QString(200, 'v') + "') ;"
    "CREATE TABLE [dbo].[SYSTender] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] varchar(20),[Branch] nvarchar(10)) ;"
    "CREATE TABLE [dbo].[SYSBranch] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(20),[Branch] nvarchar(10)) ;"
    "INSERT INTO SYSBranch (CO, Branch) VALUES ('COMPANY-0001', 'HQ') ;"
    "CREATE NONCLUSTERED INDEX [DEBMaster_idx02] ON [dbo].[SYSBranch] ([Branch]) ;";

TEST_F(SysTillDBMods, OlderTablesReachThePresentColumnsKeepingTheirRows) {
    given(kOlderTables);

    const TillUpgradeResult result = tb_Upgrade_TillDB();

    // The one refusal: a company code longer than 10 characters cannot be narrowed.
    const QString narrowCompany = alterColumn("SYSBranch", "CO", "nvarchar(10)");
    EXPECT_EQ(result.FailedStatements, 1) << readSqlFile("SQLUpgrade-TILL.log").toStdString();
    EXPECT_TRUE(result.Complete);
    ASSERT_EQ(failedStatements(), 1);
    EXPECT_TRUE(statementsWith(narrowCompany).size() == 1);
    const QString log = readSqlFile("SQLUpgrade-TILL.log");
    // Each failure is logged as its number, the statement text and "Reason:" followed by the
    // server's message.
    EXPECT_TRUE(log.startsWith("Failed statement 1:\n" + narrowCompany + "\nReason: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("String or binary data would be truncated in table 'VelmoraTill.dbo.SYSBranch', column "
                             "'CO'. Truncated value: 'COMPANY-00'."))
        << log.toStdString();

    struct Case {
        const char* what;
        QString got;
        const char* expected;
    };
    const QMap<QString, QString> made = indexes();
    // Existing rows get the defaults of their new columns, such as CostPlusCode "A" and fifteen N
    // flags. Only nvarchar company columns are narrowed, so the varchar one stays. The widened
    // ParamValue keeps its 200-character value. An index name already used on another table blocks
    // only that definition, and the table's other indexes are still created.
    const Case cases[] = {
        {"DEBMaster.CostPlusCode on an existing row",
         till().query("SELECT CostPlusCode FROM DEBMaster WHERE Account = 'D002'").text(0, "CostPlusCode"), "A"},
        {"STKMaster.IntegrationFlags on an existing row",
         till().query("SELECT IntegrationFlags FROM STKMaster").text(0, "IntegrationFlags"), "NNNNNNNNNNNNNNN"},
        {"older POSTillMaster gets CashierID as int", columnType("POSTillMaster", "CashierID"), "int"},
        {"new POSTillHistory keeps its nvarchar(20)", columnType("POSTillHistory", "CashierID"), "nvarchar(20)"},
        {"older STKMaster gets DefaultLanguage as nvarchar(50)", columnType("STKMaster", "DefaultLanguage"),
         "nvarchar(50)"},
        {"Transport dropped", columnType("DOCDetails", "Transport"), "<none>"},
        {"with its default constraint",
         till().query("SELECT COUNT(*) AS N FROM sys.objects WHERE name = 'DF_DOCDetails_Transport'").text(0, "N"), "0"},
        {"the DOCDetails row stays", till().query("SELECT DocNo FROM DOCDetails").text(0, "DocNo"), "D1"},
        {"SYSParameter.ParamValue to max", columnType("SYSParameter", "ParamValue"), "nvarchar(-1)"},
        {"its value kept", till().query("SELECT LEN(ParamValue) AS N FROM SYSParameter").text(0, "N"), "200"},
        {"a varchar company column is left", columnType("SYSTender", "CO"), "varchar(20)"},
        {"a refused company column keeps its width", columnType("SYSBranch", "CO"), "nvarchar(20)"},
        {"and its value", till().query("SELECT CO FROM SYSBranch").text(0, "CO"), "COMPANY-0001"},
        {"STKMaster.Description1 widened", columnType("STKMaster", "Description1"), "nvarchar(150)"},
        {"STKMaster_idx06 back at the end", made.value("STKMaster_idx06"),
         "stkmaster: [co], [branch], [description1], [stockcode], [linkcode], [stocktype], [barcode], [packsize], "
         "[lastcostexcl], [lastcostincl], [avgcostexcl], [avgcostincl], [property10]"},
        {"a name on another table blocks its row", made.value("DEBMaster_idx02"), "sysbranch: [branch]"},
        {"the other rows of that table are made", made.value("DEBMaster_idx03"),
         "debmaster: [co], [branch], [cellphone]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // STKMaster_idx06, which covers Description1, is dropped once during the run and is later
    // found rebuilt with all thirteen of its columns.
    EXPECT_EQ(statementsWith("DROP INDEX [STKMaster_idx06] ON [dbo].[STKMaster]").size(), 1);
    EXPECT_TRUE(procedureExists());

    // The next run issues the max alteration again, changing nothing, and is refused again.
    statements.clear();
    // The max alteration is not guarded, so it runs again without changing anything. The narrowing
    // is refused again, so the run reports one failure.
    EXPECT_EQ(tb_Upgrade_TillDB().FailedStatements, 1);
    EXPECT_EQ(statementsWith(alterColumn("SYSParameter", "ParamValue", "nvarchar(max)")).size(), 1);
    EXPECT_EQ(statementsWith(narrowCompany).size(), 1);
    EXPECT_EQ(till().query("SELECT LEN(ParamValue) AS N FROM SYSParameter").integer(0, "N"), 200);
}

// Description1 here is a primary key, so widening it fails. The description step throws a
// db::Error that carries its routine name twice, once per nesting level. The run stops before the
// indexes and the procedure. STKMaster sorts before XLegacyCodes, so its Description3 was already
// widened. The log records the early end, and the exception reaches the caller.
TEST_F(SysTillDBMods, ARefusedDescriptionWideningEndsTheRunBeforeIndexesAndProcedure) {
    // A description that is a primary key cannot be altered; the table sorts after the schema's.
    given("CREATE TABLE [dbo].[XLegacyCodes] ([Description1] nvarchar(40) NOT NULL,"
          " CONSTRAINT [PK_XLegacyCodes] PRIMARY KEY ([Description1])) ;");

    try {
        tb_Upgrade_TillDB();
        // Reached only if the run returns instead of throwing.
        FAIL() << "the run went on";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(
            "[SysTillDBMods.tb_Update_STKDesc_ColLength] SQL Error reading object \"INFORMATION_SCHEMA\". Reason: "
            "[SysTillDBMods.tb_Update_STKDesc_ColLength] SQL Error Reading \"INFORMATION_SCHEMA\". Reason: "))
            << e.what();
        EXPECT_TRUE(e.message().contains("The object 'PK_XLegacyCodes' is dependent on column 'Description1'."))
            << e.what();
    }
    EXPECT_TRUE(indexes().isEmpty());
    EXPECT_FALSE(procedureExists());
    EXPECT_EQ(columnType("STKMaster", "Description3"), "nvarchar(150)");  // widened before the refusal
    EXPECT_TRUE(readSqlFile("SQLUpgrade-TILL.log").contains("Run ended early: [SysTillDBMods.tb_Update_STKDesc"));
}

// Both description steps widen only nvarchar columns named Description1 to Description3, in any
// case, that are narrower than 150. A width of 200, a max column, a varchar column and the column
// named "Descriptions" are all left alone. Others' int Description2 is left alone too.
// Description2 is narrowed back to 60 before each case, so both steps start from the same table.
TEST_F(SysTillDBMods, DescriptionStepsOnlyWidenNarrowerColumns) {
    given("CREATE TABLE [dbo].[Descs] ([RecID] int IDENTITY(1, 1) NOT NULL,[Description1] nvarchar(200),"
          "[Description2] nvarchar(60),[DESCRIPTION3] nvarchar(max),[Descriptions] nvarchar(10)) ;"
          "CREATE TABLE [dbo].[Others] ([RecID] int IDENTITY(1, 1) NOT NULL,[Description1] varchar(20),"
          "[Description2] int) ;"
          "INSERT INTO Descs (Description1) VALUES ('" + QString(180, 'd') + "') ;");
    struct Case {
        const char* name;
        std::function<bool()> step;
    };
    const Case cases[] = {
        {"STKDesc", [] {
             // This step returns nothing, so the wrapper returns true to share the case shape.
             tb_Update_STKDesc_ColLength();
             return true;
         }},
        {"Desc", [] { return tb_Update_Desc_ColLength(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        given("ALTER TABLE [dbo].[Descs] ALTER COLUMN [Description2] nvarchar(60) ;");
        statements.clear();
        EXPECT_TRUE(c.step());
        EXPECT_EQ(statementTexts(), QStringList({alterColumn("Descs", "Description2", "nvarchar(150)")}));
        EXPECT_EQ(columnType("Descs", "Description1"), "nvarchar(200)");
        EXPECT_EQ(columnType("Descs", "DESCRIPTION3"), "nvarchar(-1)");
        EXPECT_EQ(columnType("Others", "Description1"), "varchar(20)");
    }
    EXPECT_TRUE(dialogsShown.calls.empty());
}

// With the till database closed, the catalogue query fails. This step does not throw: it shows an
// error box, sets LastError, counts the failed query and returns false.
TEST_F(SysTillDBMods, NarrowDescriptionStepShowsAFailedCatalogueQueryAndCountsIt) {
    data->CloseDB_TIL();

    EXPECT_FALSE(tb_Update_Desc_ColLength());

    ASSERT_EQ(dialogsShown.calls.size(), 1u);
    const RecordingDialogs::Call& box = dialogsShown.calls[0];
    EXPECT_EQ(box.kind, RecordingDialogs::Kind::MessageBox);
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.buttons, MsgOk);
    EXPECT_EQ(box.message, "SQL Error reading INFORMATION_SCHEMA\rNot connected to the TILL database.");
    ASSERT_EQ(failedStatements(), 1);
    EXPECT_TRUE(statements[0].text.startsWith("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH "));
    // The catalogue is filtered on upper-case names, which is why DESCRIPTION3 in any spelling is
    // found.
    EXPECT_TRUE(statements[0].text.contains("IN ('DESCRIPTION1','DESCRIPTION2','DESCRIPTION3')"));
    EXPECT_EQ(Session.LastError, box.message);
}

TEST_F(SysTillDBMods, LaterStepsRunInOrderAfterTheTablesAndTheirFailuresAreCounted) {
    QStringList ran;
    // Each fake step records its name, then runs its optional work, so the order of ran proves the
    // order the steps were called in.
    auto step = [&ran](const char* name, std::function<void()> work = {}) {
        return [&ran, name, work] {
            ran << name;
            if (work) work();
        };
    };
    tb_SetUpgradeSteps({
        step("columns",
             [&ran] {
                 // Had the tables not been created before the steps, "tables missing" would join
                 // ran and break the order check.
                 if (!sdb_FindTable("TempDocSizes")) ran << "tables missing";
                 // An int column with an empty default becomes "NOT NULL DEFAULT (0)" in the
                 // failing statement, as the log check shows.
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

// The log goes where its name is, as every file the program writes: a link another user put at the
// name in the shared folder is replaced, and the file it points to stays as it was. It holds each
// failure as soon as it comes, for a run that does not end.
TEST_F(SysTillDBMods, TheLogTakesItsNameAndWritesThroughNoLinkPutThere) {
    QString midRun;
    TillUpgradeSteps steps;
    // The log is read while the step is still running, which proves each failure is written as it
    // happens, not only at the end of the run.
    steps.ColumnUpgrades = [&] {
        sdb_AddColumn("NoSuchTable", "Extra", "int", "", "");
        midRun = readSqlFile("SQLUpgrade-TILL.log");
    };
    tb_SetUpgradeSteps(steps);
    const QString other = program.programFile("other.txt");
    QFile victim(other);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly) && victim.write("another's file\n") > 0);
    victim.close();
    // The backslash separator is resolved by programFile to the same file the upgrade writes.
    const QString log = program.programFile("SQL\\SQLUpgrade-TILL.log");
    ASSERT_TRUE(QFile::link(other, log));

    EXPECT_EQ(tb_Upgrade_TillDB().FailedStatements, 1);

    // The link at the log's path is replaced by a regular file, and the file it pointed to keeps
    // its contents.
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_TRUE(midRun.startsWith("Failed statement 1:\nALTER TABLE [dbo].[NoSuchTable] ADD [Extra]"))
        << midRun.toStdString();
    EXPECT_TRUE(readSqlFile("SQLUpgrade-TILL.log").startsWith(midRun));
    EXPECT_TRUE(readSqlFile("SQLUpgrade-TILL.log").contains("Failed statements: 1\n"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(victim.readAll()), "another's file\n");
}

TEST_F(SysTillDBMods, AnExceptionOfAStepEndsTheRunAndReachesTheCaller) {
    bool procedureRan = false;
    TillUpgradeSteps steps;
    steps.ColumnUpgrades = [] { sdb_AddColumn("NoSuchTable", "Extra", "int", "", ""); };
    steps.Indexes = [] { throw db::Error(QStringLiteral("catalogue unreadable")); };
    steps.StoredProcedure = [&procedureRan] { procedureRan = true; };
    tb_SetUpgradeSteps(steps);

    // The Indexes step's exception ends the run before StoredProcedure and reaches the caller. The
    // log closes with the exception's message.
    EXPECT_THROW(tb_Upgrade_TillDB(), db::Error);
    EXPECT_FALSE(procedureRan);
    const QString log = readSqlFile("SQLUpgrade-TILL.log");
    EXPECT_TRUE(log.endsWith("Run ended early: catalogue unreadable\n")) << log.toStdString();

    // The run's listener is gone again: the fixture's own hears the next statement.
    statements.clear();
    // After the throw, the run's statement listener is removed, so the fixture's own recorder
    // hears this DROP.
    sdb_DropTable("SYSAudit");
    EXPECT_EQ(statementTexts(), QStringList({"DROP TABLE [SYSAudit]"}));
}

}  // namespace
