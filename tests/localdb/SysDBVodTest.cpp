/*
 * Tests of the sdb_ schema routines against the fixture's local till database, checking two things
 * per case: the exact change texts the routines send, taken from the fixture's recorded
 * statements, and the catalogue state that results. givenItems builds a shared Items table with
 * one row through sdb_CreateTable, then empties the record so each test sees only its own
 * statements. columnFacts, indexesOf and the fixture's helpers read INFORMATION_SCHEMA and
 * sys.indexes directly, so results do not depend on the routines' own checks. Cases that modify
 * the table run in sequence, so each builds on the schema the previous one left.
 */
#include "localdb/SysDBVod.h"

#include "LocalTillFixture.h"
#include "core/SysGlobals.h"

#include <gtest/gtest.h>

namespace {

// Name is exactly ten characters wide, so the seeded ten-character value fills it; Amount carries
// a default from this CREATE text; Notes is nvarchar(max), which the catalogue reports with length
// -1.
const QString kItems =
    "CREATE TABLE [dbo].[Items] ([RecID]  int IDENTITY(1, 1) NOT NULL,[Name]  nvarchar(10),"
    "[Amount]  float DEFAULT 0 NOT NULL,[Notes]  nvarchar(max) )";

class SysDBVod : public LocalTillFixture {
protected:
    // Items with its primary key and one row, made through the routine under test.
    void givenItems() {
        // An ASSERT failing inside this void helper only returns from the helper; the calling test
        // keeps running and its own checks then fail.
        ASSERT_TRUE(sdb_CreateTable("Items", kItems));
        // The single existing row lets the add-column cases see what an old row receives, and
        // makes any shrink of Name below ten characters cut data.
        given("INSERT INTO Items (Name, Amount) VALUES ('0123456789', 1.5) ;");
        // Clearing here drops the CREATE and primary key statements, so tests compare only the
        // statements they cause themselves.
        statements.clear();
    }

    // Raw catalogue values for one column: length is CHARACTER_MAXIMUM_LENGTH (-1 for max), and
    // nullable is the text "YES" or "NO".
    struct ColumnFacts {
        QString type;
        qint64 length;
        QString nullable;
        QString defaultText;
    };
    ColumnFacts columnFacts(const QString& table, const QString& column) {
        const db::ResultSet rows = columnRow(table, column);
        // No catalogue row gives a value-initialised struct: empty texts and length 0.
        if (rows.isEmpty()) return {};
        return {rows.text(0, "DATA_TYPE"), rows.integer(0, "CHARACTER_MAXIMUM_LENGTH"), rows.text(0, "IS_NULLABLE"),
                rows.text(0, "COLUMN_DEFAULT")};
    }

    // Index names of one table sorted by name; the IS NOT NULL filter drops unnamed catalogue
    // entries, and the primary key Items_idx00 is listed.
    QStringList indexesOf(const QString& table) {
        const db::ResultSet rows = till().query(
            "SELECT ix.name FROM sys.indexes ix JOIN sys.tables t ON t.object_id = ix.object_id "
            "WHERE t.name = :t AND ix.name IS NOT NULL ORDER BY ix.name",
            {{"t", table}});
        QStringList names;
        for (int r = 0; r < rows.rowCount(); ++r) names << rows.text(r, "name");
        return names;
    }
};

TEST_F(SysDBVod, CreateTableMakesTheTableWithItsPrimaryKeyOnceAndIgnoresLetterCase) {
    // The spaces around the name are trimmed before the key constraint name is built, giving
    // Items_idx00 rather than a padded name.
    EXPECT_TRUE(sdb_CreateTable(" Items ", kItems));
    EXPECT_EQ(statementTexts(),
              QStringList({kItems, "ALTER TABLE [dbo].[Items]  ADD CONSTRAINT [Items_idx00] PRIMARY KEY ([RecID])"}));
    EXPECT_EQ(failedStatements(), 0);
    // Joining the index to its columns confirms the key covers exactly one column, RecID.
    const db::ResultSet pk = till().query(
        "SELECT ix.name, COL_NAME(ix.object_id, ixc.column_id) AS col FROM sys.indexes ix "
        "JOIN sys.index_columns ixc ON ixc.object_id = ix.object_id AND ixc.index_id = ix.index_id "
        "WHERE ix.is_primary_key = 1 AND ix.object_id = OBJECT_ID('Items')");
    ASSERT_EQ(pk.rowCount(), 1);
    EXPECT_EQ(pk.text(0, "name"), "Items_idx00");
    EXPECT_EQ(pk.text(0, "col"), "RecID");

    statements.clear();
    // The existence check ignores letter case, so ITEMS counts as Items: nothing runs and the
    // first table's four columns remain.
    EXPECT_TRUE(sdb_CreateTable("ITEMS", "CREATE TABLE [dbo].[ITEMS] ([RecID] int IDENTITY(1, 1) NOT NULL )"));
    EXPECT_TRUE(statements.empty());
    EXPECT_EQ(columnsOf("Items"), QStringList({"RecID", "Name", "Amount", "Notes"}));
}

TEST_F(SysDBVod, CreateTableReportsTrueWhenItsStatementsFailAndLeavesTheReason) {
    // The CREATE text is cut off after its first column; both statements fail, yet the routine
    // still returns true and LastError holds the reason.
    EXPECT_TRUE(sdb_CreateTable("Broken", "CREATE TABLE [dbo].[Broken] ([RecID] int IDENTITY(1, 1) NOT NULL,"));
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(failedStatements(), 2);  // the CREATE and then the key on the missing table
    EXPECT_TRUE(Session.LastError.startsWith("Uni.til_ExecSQL - Error Executing SQL Command. Reason: "))
        << Session.LastError.toStdString();
    EXPECT_FALSE(tableExists("Broken"));
}

TEST_F(SysDBVod, ChecksQuoteTheirNamesAndAFailedCheckIsAResultWithItsReason) {
    // Apostrophes in names are quoted into the check text, so these checks just find nothing and
    // raise no error; a successful check leaves no entry in the record.
    EXPECT_FALSE(sdb_FindTable("O'Brien"));
    EXPECT_FALSE(sdb_FindColumn("O'Brien", "It's"));
    EXPECT_TRUE(Session.LastError.isEmpty());
    EXPECT_TRUE(statements.empty());

    // With the connection closed, the checks' queries fail; they return false and LastError chains
    // the routine's message with the query layer's message.
    data->Disconnect_TIL();
    const QString tables = "SELECT * FROM INFORMATION_SCHEMA.[TABLES]  WHERE TABLE_NAME = 'Items'";
    EXPECT_FALSE(sdb_FindTable("Items"));
    EXPECT_EQ(Session.LastError, "[SysDEBVod.sdb_FindTable] Falied to open SQL query \"" + tables +
                                     "\". Reason: [Uni.sdb_Local_Query] SQL Error open SQL query \"" + tables +
                                     "\". Reason: Not connected to the TILL database.");
    const QString columns =
        "SELECT * FROM INFORMATION_SCHEMA.[COLUMNS]  WHERE TABLE_NAME = 'Items'   AND COLUMN_NAME = 'Name'";
    EXPECT_FALSE(sdb_FindColumn("Items", "Name"));
    EXPECT_TRUE(Session.LastError.startsWith("[SysDEBVod.sdb_FindColumn] Falied to open SQL query \"" + columns +
                                             "\". Reason: "));
    // Only the two failed checks appear in the record, with their exact query text including the
    // bracketed view names and the extra spaces.
    EXPECT_EQ(statementTexts(), QStringList({tables, columns}));
    EXPECT_EQ(failedStatements(), 2);

    // The index checks are not caught: they end the caller's work.
    EXPECT_THROW(sdb_CreateIndex("Items", "Items_idx01", "[Name]", ""), db::Error);
    EXPECT_THROW(sdb_DropIndex("Items", "Items_idx01"), db::Error);
    EXPECT_THROW(sdb_GetDefaultConstraint("Items", "Name"), db::Error);
}

TEST_F(SysDBVod, DropTableDropsOnlyWhatExists) {
    givenItems();
    // Dropping an absent table counts as success and sends nothing.
    EXPECT_TRUE(sdb_DropTable("NoSuchTable"));
    EXPECT_TRUE(statements.empty());
    EXPECT_TRUE(sdb_DropTable("Items"));
    EXPECT_EQ(statementTexts(), QStringList({"DROP TABLE [Items]"}));
    EXPECT_FALSE(tableExists("Items"));
}

TEST_F(SysDBVod, FindColumnKeepsTypeAndLength) {
    givenItems();
    // After each lookup the kept type and length describe the last column asked for: a max column
    // keeps -1, a float keeps 0, and a miss resets both to empty and 0.
    struct Case {
        const char* column;
        bool found;
        const char* type;
        int length;
    } cases[] = {
        {"name", true, "nvarchar", 10}, {"Notes", true, "nvarchar", -1}, {"Amount", true, "float", 0},
        {"Missing", false, "", 0},  // reset even after a column was found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(sdb_FindColumn("Items", c.column), c.found);
        EXPECT_EQ(sdb_KeptColumnType(), c.type);
        EXPECT_EQ(sdb_KeptColumnLength(), c.length);
    }
}

TEST_F(SysDBVod, AddColumnDefinitionsByType) {
    givenItems();
    struct Case {
        const char* column;
        const char* type;
        const char* length;
        const char* defaultValue;
        const char* definition;
        QVariant existingRow;  // what the row that was there before receives
    } cases[] = {
        {"Flag", "nvarchar", "1", "N", "nvarchar(1) NOT NULL DEFAULT ('N') ", "N"},
        {"Blank", "nvarchar", "5", "   ", "nvarchar(5) NOT NULL DEFAULT ('') ", ""},
        {"Empty", "varchar", "5", "", "varchar(5) NOT NULL DEFAULT ('') ", ""},
        {"Padded", "char", "3", " A", "char(3) NOT NULL DEFAULT (' A') ", " A"},
        {"Quote", "nvarchar", "5", "O'K", "nvarchar(5) NOT NULL DEFAULT ('O''K') ", "O'K"},
        {"Long", "nvarchar", "max", "", "nvarchar(max) NOT NULL DEFAULT ('') ", ""},
        {"Memo", "ntext", "10", "x", "ntext NOT NULL DEFAULT ('') ", ""},
        {"Counter", "int", "", "2", "int NOT NULL DEFAULT (0)", qlonglong(0)},
        {"Rate", "float", "8", "1.5", "float NOT NULL DEFAULT (0)", 0.0},
        {"Stamp", "datetime", "", "x", "datetime", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        statements.clear();
        EXPECT_TRUE(sdb_AddColumn("Items", c.column, c.type, c.length, c.defaultValue)) << Session.LastError.toStdString();
        EXPECT_EQ(statementTexts(), QStringList({QString("ALTER TABLE [dbo].[Items] ADD [%1] %2").arg(c.column, c.definition)}));
        const db::ResultSet row = till().query(QString("SELECT [%1] AS v FROM Items").arg(c.column));
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.value(0, "v"), c.existingRow);
        // Only the datetime column, whose old row holds NULL, is nullable; every column with a
        // default reports "NO".
        EXPECT_EQ(columnFacts("Items", c.column).nullable, c.existingRow.isNull() ? "YES" : "NO");
    }
}

TEST_F(SysDBVod, AddColumnLeavesAnExistingColumnAsItIs) {
    givenItems();
    // Table and column names match without regard to case; an existing column yields false, no
    // statement, and keeps length 10 and its nullability.
    EXPECT_FALSE(sdb_AddColumn("items", "NAME", "int", "", "2"));
    EXPECT_FALSE(sdb_AddColumn("Items", "Name", "nvarchar", "50", "N"));
    EXPECT_TRUE(statements.empty());
    const ColumnFacts name = columnFacts("Items", "Name");
    EXPECT_EQ(name.type, "nvarchar");
    EXPECT_EQ(name.length, 10);
    EXPECT_EQ(name.nullable, "YES");
}

TEST_F(SysDBVod, AlterColumnOnlyWhenTypeMatchesAndLengthDiffers) {
    givenItems();
    const QString alterName = "ALTER TABLE [dbo].[Items]  ALTER COLUMN [Name] ";
    struct Case {
        const char* column;
        const char* type;
        const char* length;
        QStringList statements;
    } cases[] = {
        {"Name", "int", "20", {}},                     // another type: nothing
        {"Name", "varchar", "20", {}},
        {"Name", "nvarchar", "10", {}},                // the same length: nothing
        {"Amount", "float", "0", {}},                  // a number's kept length is 0
        {"Missing", "nvarchar", "5", {}},
        {"Name", "nvarchar", "12", {alterName + "nvarchar(12)"}},
        {"Name", "nvarchar", "max", {alterName + "nvarchar(max)"}},
        {"Name", "nvarchar", "max", {alterName + "nvarchar(max)"}},  // "max" goes on every time
        {"Amount", "float", "8", {"ALTER TABLE [dbo].[Items]  ALTER COLUMN [Amount] float"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.column, c.type, c.length).toStdString());
        statements.clear();
        EXPECT_TRUE(sdb_AlterColumn("Items", c.column, c.type, c.length)) << Session.LastError.toStdString();
        EXPECT_EQ(statementTexts(), c.statements);
    }
    // Name ends as max (-1), and widening kept the seeded value intact.
    EXPECT_EQ(columnFacts("Items", "Name").length, -1);
    EXPECT_EQ(till().query("SELECT Name FROM Items").text(0, "Name"), "0123456789");
}

TEST_F(SysDBVod, AlterColumnThatWouldCutDataFailsAndKeepsTheColumn) {
    givenItems();
    // Shrinking to five characters would cut the ten-character value, so the one ALTER fails,
    // false is returned and the column keeps its length and data.
    EXPECT_FALSE(sdb_AlterColumn("Items", "Name", "nvarchar", "5"));
    EXPECT_EQ(failedStatements(), 1);
    EXPECT_FALSE(Session.LastError.isEmpty());
    EXPECT_EQ(columnFacts("Items", "Name").length, 10);
    EXPECT_EQ(till().query("SELECT Name FROM Items").text(0, "Name"), "0123456789");
}

TEST_F(SysDBVod, AlterColumnDropsTheColumnsNonUniqueIndexesFirst) {
    givenItems();
    // Items_idx02 is created before Items_idx01 so the later drop order can be told apart from
    // creation order.
    ASSERT_TRUE(sdb_CreateIndex("Items", "Items_idx02", "[Name], [Amount]", ""));
    ASSERT_TRUE(sdb_CreateIndex("Items", "Items_idx01", "[Name]", ""));
    ASSERT_TRUE(sdb_CreateIndex("Items", "Items_idx03", "[Amount]", ""));
    given("CREATE UNIQUE NONCLUSTERED INDEX [Items_uq01] ON [dbo].[Items] ([RecID], [Name]) ;");
    statements.clear();

    EXPECT_TRUE(sdb_DropColumnIndexes("Items", "Name", "n"));  // mode "N" only tells
    EXPECT_TRUE(statements.empty());
    // RecID appears only in the primary key and in a unique index, and neither kind is listed for
    // dropping, so nothing is found.
    EXPECT_FALSE(sdb_DropColumnIndexes("Items", "RecID", "Y"));  // key and unique index are never listed

    EXPECT_TRUE(sdb_AlterColumn("Items", "Name", "nvarchar", "20")) << Session.LastError.toStdString();
    // Every non-unique index containing Name is dropped, sorted by name, before the ALTER; the
    // index on Amount alone, the key and the unique index stay.
    EXPECT_EQ(statementTexts(), QStringList({"DROP INDEX [Items_idx01] ON [dbo].[Items]",
                                             "DROP INDEX [Items_idx02] ON [dbo].[Items]",
                                             "ALTER TABLE [dbo].[Items]  ALTER COLUMN [Name] nvarchar(20)"}));
    EXPECT_EQ(indexesOf("Items"), QStringList({"Items_idx00", "Items_idx03", "Items_uq01"}));
}

TEST_F(SysDBVod, DropColumnDropsItsDefaultConstraintFirst) {
    givenItems();
    // Adding Flag with a default creates a constraint whose name the database generates, so the
    // test reads that name back rather than predicting it.
    ASSERT_TRUE(sdb_AddColumn("Items", "Flag", "nvarchar", "1", "N"));
    statements.clear();

    EXPECT_TRUE(sdb_GetDefaultConstraint("Items", "Name").isEmpty());
    const QString constraint = sdb_GetDefaultConstraint("Items", "Flag");
    ASSERT_FALSE(constraint.isEmpty());

    // An absent column counts as success and sends nothing.
    EXPECT_TRUE(sdb_DropColumn("Items", "Missing"));
    EXPECT_TRUE(statements.empty());

    EXPECT_TRUE(sdb_DropColumn("Items", "Flag")) << Session.LastError.toStdString();
    EXPECT_EQ(statementTexts(), QStringList({"ALTER TABLE dbo.Items DROP CONSTRAINT [" + constraint + "]",
                                             "ALTER TABLE [dbo].[Items]  DROP COLUMN [Flag] "}));
    // Amount's default came from the CREATE text rather than from sdb_AddColumn, and it still
    // drops without error.
    EXPECT_TRUE(sdb_DropColumn("Items", "Amount"));  // a default from the CREATE text
    EXPECT_EQ(columnsOf("Items"), QStringList({"RecID", "Name", "Notes"}));
}

TEST_F(SysDBVod, CreateIndexTextAndAnyTablesNameCounts) {
    givenItems();
    ASSERT_TRUE(sdb_CreateTable("Others", "CREATE TABLE [dbo].[Others] ([RecID] int IDENTITY(1, 1) NOT NULL,[Name] nvarchar(5) )"));
    statements.clear();

    // Names and column lists are trimmed; a non-blank include list adds an INCLUDE clause, and an
    // all-blank one is left out.
    EXPECT_TRUE(sdb_CreateIndex(" Items ", " Items_idx01 ", " [Name] ", " [Amount], [Notes] "));
    EXPECT_TRUE(sdb_CreateIndex("Items", "Items_idx02", "[Amount]", "  "));
    const QString with =
        " WITH (  PAD_INDEX = OFF,  DROP_EXISTING = OFF,  STATISTICS_NORECOMPUTE = OFF,  SORT_IN_TEMPDB = OFF,  "
        "ONLINE = OFF,  ALLOW_ROW_LOCKS = ON,  ALLOW_PAGE_LOCKS = ON)  ON [PRIMARY] ";
    EXPECT_EQ(statementTexts(),
              QStringList({"CREATE NONCLUSTERED INDEX [Items_idx01] ON [dbo].[Items]  ([Name]) INCLUDE ( [Amount], "
                           "[Notes] ) " + with,
                           "CREATE NONCLUSTERED INDEX [Items_idx02] ON [dbo].[Items]  ([Amount])" + with}));
    EXPECT_EQ(failedStatements(), 0);

    statements.clear();
    // The index name is matched across all tables and regardless of case, so a name already used
    // on Items blocks creating it on Others.
    EXPECT_TRUE(sdb_CreateIndex("Others", "ITEMS_IDX01", "[Name]", ""));  // the name exists on Items
    EXPECT_TRUE(statements.empty());
    EXPECT_EQ(indexesOf("Others"), QStringList({"Others_idx00"}));
}

TEST_F(SysDBVod, DropIndexDropsTheIndexFoundOnThatTable) {
    givenItems();
    ASSERT_TRUE(sdb_CreateTable("Others", "CREATE TABLE [dbo].[Others] ([RecID] int IDENTITY(1, 1) NOT NULL )"));
    ASSERT_TRUE(sdb_CreateIndex("Items", "Items_idx01", "[Name]", ""));
    statements.clear();

    EXPECT_TRUE(sdb_DropIndex("Items", "Items_idx09"));   // no such index
    EXPECT_TRUE(sdb_DropIndex("Others", "Items_idx01"));  // another table's index is not this one's
    EXPECT_TRUE(statements.empty());
    // The padded, lower-case name still matches, and the statement uses the name as stored in the
    // catalogue, Items_idx01.
    EXPECT_TRUE(sdb_DropIndex("Items", " items_idx01"));
    EXPECT_EQ(statementTexts(), QStringList({"DROP INDEX [Items_idx01] ON [dbo].[Items]"}));
    EXPECT_EQ(indexesOf("Items"), QStringList({"Items_idx00"}));
}

TEST_F(SysDBVod, DropProcedureStatementRunsWhetherOrNotItExists) {
    const QString drop =
        "IF  EXISTS ( SELECT * FROM sys.objects   WHERE object_id = OBJECT_ID(N'[dbo].[stkproc_Test]')    AND type in "
        "(N'P', N'PC')) DROP PROCEDURE [dbo].[stkproc_Test]";
    // The guard inside the statement makes it succeed both before the procedure exists and after;
    // the second run removes it.
    EXPECT_TRUE(sdb_DropProcedure("[dbo].[stkproc_Test]")) << Session.LastError.toStdString();
    given("CREATE PROCEDURE [dbo].[stkproc_Test] AS SELECT 1 AS One ;");
    EXPECT_TRUE(sdb_DropProcedure("[dbo].[stkproc_Test]")) << Session.LastError.toStdString();
    EXPECT_EQ(statementTexts(), QStringList({drop, drop}));
    EXPECT_TRUE(till().query("SELECT * FROM sys.objects WHERE name = 'stkproc_Test'").isEmpty());
}

}  // namespace
