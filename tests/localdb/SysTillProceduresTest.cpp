/*
 * Checks the stock-lookup stored procedure three ways: its CREATE text declares twelve parameters
 * around the held select, creating it twice drops and recreates it, and the select filters and
 * pages seeded stock. The fixture seeds STKMaster and STKPrice through givenStock. stock() runs
 * the select with a full default parameter set, overriding each value a case names. codes()
 * reduces a result to its leading stock codes. Any test that expects rows from stock() must call
 * givenStock first.
 */
#include "localdb/SysTillProcedures.h"

#include "LocalTillFixture.h"
#include "db/SqlTokenizer.h"
#include "localdb/SysTillCreate.h"
#include "localdb/SysTillDBMods.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class SysTillProcedures : public LocalTillFixture {
protected:
    // STKMaster and STKPrice as this program creates them, with a few named items of company 01,
    // branch HQ (prices under P1) among others that the query must leave out, and 1000 fillers
    // whose descriptions sort after the named ones.
    void givenStock() {
        // Both tables must exist before the INSERTs below, which write to them.
        tb_Create_STKMaster();
        tb_Create_STKPrice();
        given("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Status, Description1, Barcode,"
              " SuppCode, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl, Property10) VALUES"
              " ('01', 'HQ', 'A100', '', 'S', 'A', 'Apple juice', '6001', 'SUP-A', 1, 1.15, 2, 2.3, 'RET'),"
              " ('01', 'HQ', 'B200', '', 'E', 'A', 'Bottle deposit', '6002', 'SUP-B', 0, 0, 0, 0, 'DEP'),"
              " ('01', 'HQ', 'K300', '', 'K', 'A', 'Keg crate', '6003', 'SUP-B', 0, 0, 0, 0, 'DEP'),"
              " ('01', 'HQ', 'P400', '', 'P', 'A', 'Pack parent', '6004', 'SUP-A', 0, 0, 0, 0, ''),"
              " ('01', 'HQ', 'X500', '', 'S', 'X', 'Apple cancelled', '6005', 'SUP-A', 0, 0, 0, 0, ''),"
              " ('01', 'BR2', 'A100', '', 'S', 'A', 'Apple elsewhere', '6001', 'SUP-A', 0, 0, 0, 0, ''),"
              " ('02', 'HQ', 'A100', '', 'S', 'A', 'Apple other company', '6001', 'SUP-A', 0, 0, 0, 0, ''),"
              " ('01', 'HQ', 'N700', '', 'S', 'A', 'Apple without P1', '6007', 'SUP-A', 0, 0, 0, 0, '') ;"
              "INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl) VALUES"
              " ('01', 'HQ', 'A100', '', 'P1', 10, 11.5), ('01', 'HQ', 'B200', '', 'P1', 1, 1.15),"
              " ('01', 'HQ', 'K300', '', 'P1', 5, 5.75), ('01', 'HQ', 'P400', '', 'P1', 1, 1),"
              " ('01', 'HQ', 'X500', '', 'P1', 1, 1), ('01', 'BR2', 'A100', '', 'P1', 1, 1),"
              " ('02', 'HQ', 'A100', '', 'P1', 1, 1), ('01', 'HQ', 'N700', '', 'P2', 1, 1),"
              " ('01', 'HQ', 'A100', '', 'P2', 9, 9) ;");
        // The 1000 fillers go in as two INSERTs of 500 rows each: F0001 to F0500, then F0501 to
        // F1000.
        for (int half = 0; half < 2; ++half) {
            QStringList items, prices;
            for (int i = half * 500 + 1; i <= half * 500 + 500; ++i) {
                // Pads to four digits, so 7 gives F0007 and 10 gives F0010, and the description
                // order of the fillers matches their numeric order.
                const QString code = QStringLiteral("F%1").arg(i, 4, 10, QChar('0'));
                // Fillers leave the cost columns out and have an empty barcode and supplier code.
                // Their "Zz filler" description puts them after every named item.
                items << "('01', 'HQ', '" + code + "', '', 'S', 'A', 'Zz filler " + code + "', '', '')";
                prices << "('01', 'HQ', '" + code + "', '', 'P1', 1, 1)";
            }
            given("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Status, Description1, Barcode,"
                  " SuppCode) VALUES " + items.join(", ") + " ;" +
                  "INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl) VALUES " +
                  prices.join(", ") + " ;");
        }
    }

    // The query with the four required values and the defaults, then the case's own values.
    db::ResultSet stock(const db::Params& values) {
        // One entry for each of the procedure's twelve parameters. The four required ones are
        // filled, and the optional ones hold the procedure's declared defaults, with NULL as an
        // empty QVariant.
        db::Params params = {{"CO", "01"},         {"Branch", "HQ"},       {"PriceCode", "P1"},
                             {"CostMethod", "A"},  {"Start", QVariant()},  {"StockCode", QVariant()},
                             {"PropCode", QVariant()}, {"EmptiesTill", 0}, {"ReturnsVoucher", 0},
                             {"RetnRows", 1000},   {"SearchField", QVariant()}, {"SearchText", QVariant()}};
        // Overrides by name. A name that is not among the defaults is dropped without error.
        for (const auto& [name, value] : values)
            for (auto& param : params)
                if (param.first == name) param.second = value;
        // Runs the held select text directly, not the stored procedure, so no procedure needs to
        // exist.
        return till().query(localdb::tb_STKGetStockDataSelect(), params);
    }

    // Returns at most `first` codes in result order, fewer when the result is shorter, and none
    // for an empty result.
    static QStringList codes(const db::ResultSet& rows, int first = 5) {
        QStringList out;
        for (int r = 0; r < rows.rowCount() && r < first; ++r) out << rows.text(r, "StockCode");
        return out;
    }
};

TEST_F(SysTillProcedures, CreateTextDeclaresTheTwelveParametersAndTheHeldQuery) {
    const QString create = localdb::tb_STKGetStockDataCreateText();
    EXPECT_TRUE(create.endsWith("\r\nEND\r\n"));
    // Equal counts mean every '\n' is preceded by '\r'.
    EXPECT_EQ(create.count("\r\n"), create.count('\n'));  // no line ends without its carriage return
    // The final CRLF leaves an empty last element, so the body is everything between the head and
    // the last two elements, END and that empty string.
    const QStringList lines = create.split("\r\n");
    const QStringList head = {
        " CREATE PROCEDURE dbo.stkproc_STK_GetStockData",
        "  @CO NVARCHAR(10),",
        "  @Branch NVARCHAR(10),",
        "  @PriceCode NVARCHAR(10),",
        "  @CostMethod NVARCHAR(1),",
        "  @Start NVARCHAR(100) = NULL,",
        "  @StockCode NVARCHAR(50) = NULL,",
        "  @PropCode NVARCHAR(50) = NULL,",
        "  @EmptiesTill BIT = 0,",
        "  @ReturnsVoucher BIT = 0,",
        "  @RetnRows INT = 1000,",
        "  @SearchField NVARCHAR(50) = NULL,",
        "  @SearchText NVARCHAR(100) = NULL",
        "AS",
        "BEGIN",
        "  SET NOCOUNT ON;",
    };
    // The first seventeen lines must match exactly, including the leading space before CREATE.
    EXPECT_EQ(lines.mid(0, head.size()), head);

    // The body is the held query, parameter for parameter; nothing else is ever executed.
    QString body = lines.mid(head.size(), lines.size() - head.size() - 2).join("\r\n");
    // The body closes its one statement with a semicolon that the held select lacks, so it is
    // removed before comparing.
    ASSERT_TRUE(body.endsWith(";"));
    body.chop(1);
    QString query = localdb::tb_STKGetStockDataSelect();
    // Indents every line by two spaces to match how the body sits inside BEGIN and END.
    query.replace("\r\n", "\r\n  ").prepend("  ");
    for (const localdb::ProcedureParamDef& p : localdb::tb_STKGetStockDataParams()) {
        const QString name = localdb::tb_Text(p.name);
        // The word boundary keeps a name from matching only the start of a longer name.
        query.replace(QRegularExpression(":" + name + "\\b"), "@" + name);
    }
    EXPECT_EQ(body, query);
    // The text may hold no dynamic SQL, so the body is the only thing it can run.
    EXPECT_FALSE(create.contains("EXEC", Qt::CaseInsensitive));
    EXPECT_FALSE(create.contains("sp_executesql", Qt::CaseInsensitive));
}

TEST_F(SysTillProcedures, ProcedureIsStoredWithItsTextAndDroppedBeforeEachCreate) {
    EXPECT_TRUE(tb_Create_STKGetStockData()) << Session.LastError.toStdString();
    // A second create succeeds only because the procedure is dropped before each create.
    EXPECT_TRUE(tb_Create_STKGetStockData()) << Session.LastError.toStdString();
    // Reads the stored definition back from the catalog views, restricted to procedures (type P).
    const db::ResultSet rows = till().query(
        "SELECT m.definition FROM sys.sql_modules m JOIN sys.objects o ON o.object_id = m.object_id"
        " WHERE o.object_id = OBJECT_ID(N'[dbo].[stkproc_STK_GetStockData]') AND o.type = N'P'");
    ASSERT_EQ(rows.rowCount(), 1);
    // Compared with the trimmed text, since the stored definition has neither the leading space
    // nor the trailing line end.
    EXPECT_EQ(rows.text(0, "definition"), localdb::tb_STKGetStockDataCreateText().trimmed());
    EXPECT_EQ(failedStatements(), 0);
    // The fixture records every statement sent; two creates give four.
    EXPECT_EQ(statements.size(), 4u);  // drop, create, drop, create
}

TEST_F(SysTillProcedures, QueryGivesOnePageOfStockByDescription) {
    givenStock();
    struct Case {
        const char* name;
        db::Params values;
        int rows;
        QStringList first;
    };
    // Of the seeded rows, only A100, B200, K300 and the 1000 fillers qualify, which is 1003. P400
    // is excluded as type P, X500 by status, the BR2 and company 02 rows by branch and company,
    // and N700 for lacking a P1 price. The default page cuts this to 1000. Ordering is by
    // description, so "Apple juice", "Bottle deposit" and "Keg crate" come before the fillers.
    const Case cases[] = {
        {"four required values: one page of 1000", {}, 1000, {"A100", "B200", "K300", "F0001", "F0002"}},
        {"page size", {{"RetnRows", 2}}, 2, {"A100", "B200"}},
        {"start within the description", {{"Start", "ottl"}}, 1, {"B200"}},
        {"a start lifts the page size", {{"Start", "filler"}, {"RetnRows", 5}}, 1000, {"F0001", "F0002", "F0003",
                                                                                        "F0004", "F0005"}},
        {"stock code within the code", {{"StockCode", "K3"}}, 1, {"K300"}},
        {"stock code within the description", {{"StockCode", "juice"}}, 1, {"A100"}},
        {"search by stock code", {{"SearchField", "StockCode"}, {"SearchText", "A1"}}, 1, {"A100"}},
        {"search by description", {{"SearchField", "Description1"}, {"SearchText", "crate"}}, 1, {"K300"}},
        {"search by barcode", {{"SearchField", "Barcode"}, {"SearchText", "6002"}}, 1, {"B200"}},
        {"search by supplier code", {{"SearchField", "SuppCode"}, {"SearchText", "SUP-B"}}, 2, {"B200", "K300"}},
        {"search field without text: no filter, no page", {{"SearchField", "Barcode"}, {"RetnRows", 2}}, 1003,
         {"A100", "B200", "K300", "F0001", "F0002"}},
        {"unknown search field", {{"SearchField", "Name"}, {"SearchText", "a"}}, 0, {}},
        {"hostile search field", {{"SearchField", "StockCode' OR 1=1 --"}, {"SearchText", "A"}}, 0, {}},
        {"hostile search text stays a text", {{"SearchField", "StockCode"}, {"SearchText", "' OR '1'='1"}}, 0, {}},
        {"empties till", {{"EmptiesTill", 1}}, 2, {"B200", "K300"}},
        {"returns voucher with property", {{"ReturnsVoucher", 1}, {"PropCode", "DEP"}}, 2, {"B200", "K300"}},
        {"property without returns voucher", {{"PropCode", "DEP"}}, 1000, {"A100", "B200", "K300", "F0001",
                                                                          "F0002"}},
        {"returns voucher without property", {{"ReturnsVoucher", 1}}, 1000, {"A100", "B200", "K300", "F0001",
                                                                            "F0002"}},
        {"another price code", {{"PriceCode", "P2"}}, 2, {"A100", "N700"}},
    };
    // SCOPED_TRACE labels each failure with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const db::ResultSet rows = stock(c.values);
        EXPECT_EQ(rows.rowCount(), c.rows);
        EXPECT_EQ(codes(rows), c.first);
    }

    // The columns in order, and the cost by method: 'L' the last cost, anything else the average.
    const db::ResultSet average = stock({{"StockCode", "A100"}});
    // Column names are compared without letter case but in order.
    EXPECT_EQ(average.columns().join(",").toLower(),
              QStringList({"RecID", "StockCode", "LinkCode", "StockType", "Description1", "Barcode", "PackSize",
                           "CostDecimal", "SellDecimal", "CostExcl", "CostIncl", "Excl", "Incl"})
                  .join(",")
                  .toLower());
    // Stops here so the reads below never touch a missing row 0.
    ASSERT_EQ(average.rowCount(), 1);
    // With CostMethod A the cost columns carry the average cost (2 and 2.3). Excl and Incl come
    // from the P1 price (10 and 11.5), not from the P2 price of 9.
    EXPECT_EQ(average.number(0, "CostExcl"), 2);
    EXPECT_EQ(average.number(0, "CostIncl"), 2.3);
    EXPECT_EQ(average.number(0, "Excl"), 10);
    EXPECT_EQ(average.number(0, "Incl"), 11.5);
    // With CostMethod L the same item gives its last cost, 1 and 1.15.
    const db::ResultSet last = stock({{"StockCode", "A100"}, {"CostMethod", "L"}});
    ASSERT_EQ(last.rowCount(), 1);
    EXPECT_EQ(last.number(0, "CostExcl"), 1);
    EXPECT_EQ(last.number(0, "CostIncl"), 1.15);
}

}  // namespace
