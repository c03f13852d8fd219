/*
 * Checks the catalogue the till's local database is built from. It covers exact CREATE TABLE text
 * for sample tables, family tables that share one column list, lookup by name without letter case,
 * the count and order of tables, the rules every column list keeps, and the work tables dropped
 * first. createText and tableNames are thin helpers over tb_LocalTable and tb_LocalTables. The
 * db::sql tokenizer checks that each generated text is one statement whose Name tokens are exactly
 * the schema, the table and its columns.
 */
#include "localdb/SysTillTables.h"

#include "db/SqlTokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace localdb;

namespace {

// Throws std::out_of_range for an unknown table, as tb_LocalTable does.
std::string createText(std::string_view table) {
    return tb_CreateTableText(tb_LocalTable(table)).toStdString();
}

// Names come back in catalogue order, which the order checks below depend on.
std::vector<std::string> tableNames() {
    std::vector<std::string> names;
    for (const LocalTableDef& t : tb_LocalTables()) names.emplace_back(t.name);
    return names;
}

}  // namespace

TEST(SysTillTables, CreateTextIsExactForSingleTables) {
    struct Case {
        std::string_view table;
        std::string expected;
    };
    // Column definitions are joined by commas with no space, and the text closes with " )". A
    // column without NOT NULL gets no nullability clause unless its type carries one, as FPData's
    // NULL does.
    const Case cases[] = {
        {"SYSCurrencyRates",
         "CREATE TABLE [dbo].[SYSCurrencyRates] ([RecID] int IDENTITY(1, 1) NOT NULL,[CCYCode] nvarchar(5),"
         "[CCYRateDate] nvarchar(10),[CCYRate] float DEFAULT 0 NOT NULL )"},
        {"SYSSaveGrids",
         "CREATE TABLE [dbo].[SYSSaveGrids] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10) NOT NULL,"
         "[UserCode] nvarchar(10) NOT NULL,[ScreenID] nvarchar(20) NOT NULL,[GridSettings] ntext NOT NULL )"},
        {"SYSBRShare",
         "CREATE TABLE [dbo].[SYSBRShare] ([RECID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10),"
         "[Branch] nvarchar(10),[SHSTK] nvarchar(10),[SHCRD] nvarchar(10),[SHDEB] nvarchar(10),"
         "[SHGLG] nvarchar(10),[SHPUR] nvarchar(10),[SHVIP] nvarchar(10) )"},
        {"SYSBiometricDetl",
         "CREATE TABLE [dbo].[SYSBiometricDetl] ([RecID] int IDENTITY(1, 1) NOT NULL,"
         "[BioID] int DEFAULT 0 NOT NULL,[FPMask] int DEFAULT 0 NOT NULL,[FPDescription] nvarchar(20),"
         "[FPData] varbinary(max) NULL )"},
    };
    for (const Case& c : cases) EXPECT_EQ(createText(c.table), c.expected) << c.table;
}

TEST(SysTillTables, FamilyMembersShareOneListUnderTheirOwnNames) {
    // The Serials family holds exactly DOCSerials and TempSerials, in that order.
    const LocalFamilyDef& serials = tb_LocalFamily("Serials");
    ASSERT_EQ(std::vector<std::string_view>(serials.tables.begin(), serials.tables.end()),
              (std::vector<std::string_view>{"DOCSerials", "TempSerials"}));
    // TempSerials gets the family's shared columns under its own table name.
    EXPECT_EQ(createText("TempSerials"),
              "CREATE TABLE [dbo].[TempSerials] ([RecID] int IDENTITY(1, 1) NOT NULL,[CO] nvarchar(10),"
              "[Branch] nvarchar(10),[TxTp] nvarchar(12),[TillNo] nvarchar(10),[DocNo] nvarchar(30),"
              "[Account] nvarchar(20),[TranDate] nvarchar(20),[LineNo] int DEFAULT 0 NOT NULL,"
              "[StockCode] nvarchar(50),[LinkCode] nvarchar(50),[SerialNo] nvarchar(100),"
              "[LinkedSerialNo] nvarchar(100),[DispatchNo] int DEFAULT 0 NOT NULL,"
              "[NoOfBox] int DEFAULT 0 NOT NULL )");

    // tb_Create_<Family>(name) builds from the family's list and the name it is given.
    for (const LocalFamilyDef& family : tb_LocalFamilies()) {
        for (std::string_view member : family.tables) {
            const LocalTableDef& table = tb_LocalTable(member);
            // Compares addresses, so each member must point back at this very family object.
            EXPECT_EQ(table.family, &family) << member;
            // Building from a name and a column list must give the same text as building from the
            // table definition.
            EXPECT_EQ(tb_CreateTableText(table), tb_CreateTableText(member, family.columns)) << member;
        }
    }
}

TEST(SysTillTables, LooksUpTablesAndFamiliesWithoutLetterCase) {
    struct Case {
        std::string_view asked;
        std::string_view found;  // empty: unknown
    };
    // Lookup ignores letter case but returns the catalogue's own spelling, so STKCprHdr finds
    // STKCPRHdr. It does not trim, so a trailing space finds nothing, and an empty name finds
    // nothing. TempPurOrdHdrClm is one of the dropped work tables.
    const Case tables[] = {
        {"STKMaster", "STKMaster"}, {"stkmaster", "STKMaster"}, {"STKCprHdr", "STKCPRHdr"},
        {"tempheader", "TempHeader"}, {"SYSCONTROL", "SysControl"}, {"TempPurOrdHdrClm", ""},
        {"STKMaster ", ""}, {"", ""},
    };
    for (const Case& c : tables) {
        const LocalTableDef* table = tb_FindLocalTable(c.asked);
        if (c.found.empty()) {
            EXPECT_EQ(table, nullptr) << c.asked;
        } else {
            ASSERT_NE(table, nullptr) << c.asked;
            EXPECT_EQ(table->name, c.found);
        }
    }
    // The Find functions return nullptr for an unknown name, while tb_LocalTable and
    // tb_LocalFamily throw std::out_of_range.
    EXPECT_THROW(tb_LocalTable("NoSuchTable"), std::out_of_range);
    EXPECT_EQ(tb_LocalFamily("detlinedisp").name, "DetLineDisp");
    // Families and tables are looked up separately, so a table name is not a family.
    EXPECT_EQ(tb_FindLocalFamily("DOCHeader"), nullptr);
    EXPECT_THROW(tb_LocalFamily("Lines"), std::out_of_range);
}

TEST(SysTillTables, HoldsEveryTableOnceInCreationOrder) {
    const auto tables = tb_LocalTables();
    size_t members = 0;
    for (const LocalFamilyDef& f : tb_LocalFamilies()) members += f.tables.size();
    // 159 tables in all, of which 22 belong to families.
    EXPECT_EQ(std::make_pair(tables.size(), members), std::make_pair(size_t(159), size_t(22)));

    std::set<std::string> seen;
    // Names are lowered first, so two that differ only in case count as a duplicate.
    for (const std::string& name : tableNames()) EXPECT_TRUE(seen.insert(db::sql::lowerAscii(name)).second) << name;

    // Families first, in family order; then the single tables as the upgrade steps run them.
    const auto names = tableNames();
    // Family members fill positions 0 to 21, and the single tables start at 22.
    EXPECT_EQ(names.front(), "DOCHeader");
    EXPECT_EQ(names[21], "POSParkDetLineDisp");
    EXPECT_EQ(names[22], "SvrTrig");
    EXPECT_EQ(names.back(), "TempDocSizes");
    // Gives a name's position in the catalogue order.
    const auto at = [&](std::string_view n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_EQ(at("SYSSalesReps"), at("SYSTender") + 1);
    EXPECT_EQ(at("SYSTillControl"), at("SYSSalesReps") + 1);
    EXPECT_EQ(at("POSVouchers"), at("POSVoidsDet") + 1);
    EXPECT_EQ(at("TempGRVHChg"), at("TempGRVDSizes") + 1);
    // Only the first 22 tables have a family pointer.
    for (size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(tables[i].family != nullptr, i < 22) << names[i];
}

TEST(SysTillTables, EveryTableStartsWithRecIDAndNamesEachColumnOnce) {
    // These three tables spell their identity column RECID, and every other table uses RecID.
    const std::set<std::string_view> upperRecID = {"SYSBranch", "SYSBRShare", "SYSUserGroup"};
    for (const LocalTableDef& table : tb_LocalTables()) {
        ASSERT_FALSE(table.columns.empty()) << table.name;
        EXPECT_EQ(table.columns[0].name, upperRecID.count(table.name) ? "RECID" : "RecID") << table.name;
        EXPECT_EQ(table.columns[0].type, "int IDENTITY(1, 1) NOT NULL") << table.name;
        std::set<std::string> names;
        for (const LocalColumnDef& column : table.columns) {
            // Column names must be unique without regard to letter case.
            EXPECT_TRUE(names.insert(db::sql::lowerAscii(column.name)).second) << table.name << "." << column.name;
            EXPECT_FALSE(column.type.empty()) << table.name << "." << column.name;
            // A type made only of spaces would also fail.
            EXPECT_NE(column.type.find_first_not_of(' '), std::string_view::npos);
        }
    }
}

TEST(SysTillTables, KeepsTheColumnCountsOfTheLargeAndDerivedTables) {
    const std::pair<std::string_view, size_t> cases[] = {
        {"DOCHeader", 135}, {"ImportDetails", 134}, {"DOCPayments", 64}, {"TempBluPayments", 44},
        {"ORDDetLineDisp", 25}, {"TempVouchers", 20}, {"STKMaster", 220}, {"DEBMaster", 143},
        {"POSTillMaster", 83}, {"POSTillHistory", 81}, {"SYSUser", 70}, {"TempGRVDetl", 102},
        {"TempPurOrdDet", 110}, {"TempPURXPODetPrice", 19}, {"TempPURXPOHdrRule", 18}, {"TempDOCSignatures", 12},
    };
    for (const auto& [table, count] : cases) EXPECT_EQ(tb_LocalTable(table).columns.size(), count) << table;
}

TEST(SysTillTables, EveryCreateTextIsOneStatementNamingEachColumn) {
    for (const LocalTableDef& table : tb_LocalTables()) {
        const std::string text = tb_CreateTableText(table).toStdString();
        const auto tokens = db::sql::tokenize(text);
        // Each CREATE text must tokenize into exactly one statement.
        ASSERT_EQ(db::sql::splitStatements(tokens).size(), 1u) << table.name;
        std::vector<std::string> bracketed;
        for (const auto& token : tokens)
            if (token.is(db::sql::Kind::Name)) bracketed.push_back(db::sql::identifier(token));
        // The Name tokens must be dbo, then the table name, then each column in order, so there
        // are two more of them than there are columns.
        ASSERT_EQ(bracketed.size(), table.columns.size() + 2) << table.name;
        EXPECT_EQ(bracketed[0], "dbo");
        EXPECT_EQ(bracketed[1], table.name);
        for (size_t i = 0; i < table.columns.size(); ++i) EXPECT_EQ(bracketed[i + 2], table.columns[i].name);
    }
}

TEST(SysTillTables, BracketsAnOddTableNameSafely) {
    const LocalColumnDef columns[] = {{"RecID", "int IDENTITY(1, 1) NOT NULL"}};
    // A closing bracket inside a name is doubled, so the whole string stays one identifier, and
    // its ';' does not split the text into two statements.
    const std::string text = tb_CreateTableText("X] ; DROP TABLE [Y", columns).toStdString();
    EXPECT_EQ(text, "CREATE TABLE [dbo].[X]] ; DROP TABLE [Y] ([RecID] int IDENTITY(1, 1) NOT NULL )");
    EXPECT_EQ(db::sql::splitStatements(db::sql::tokenize(text)).size(), 1u);
}

TEST(SysTillTables, KnowsTheWorkTablesDroppedFirst) {
    // The four work tables dropped first, in this order.
    const auto dropped = tb_DroppedWorkTables();
    EXPECT_EQ(std::vector<std::string_view>(dropped.begin(), dropped.end()),
              (std::vector<std::string_view>{"TempPurOrdHdrClm", "TempPurOrdDetClm", "TempPurOrdDetDeals",
                                             "TempPURXPODetPrice"}));
    // Matching ignores letter case, and a name that only shares a prefix does not match.
    EXPECT_TRUE(tb_IsDroppedWorkTable("temppurxpodetprice"));
    EXPECT_FALSE(tb_IsDroppedWorkTable("TempPURXPODet"));
    // Only the last is created again; the other three are gone for good.
    for (std::string_view name : dropped) EXPECT_EQ(tb_FindLocalTable(name) != nullptr, name == "TempPURXPODetPrice");
}
