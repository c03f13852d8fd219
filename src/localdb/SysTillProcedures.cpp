/*
 * Builds the CREATE PROCEDURE text of dbo.stkproc_STK_GetStockData from two pieces of data: the
 * parameter table and the query held as lines with :Name placeholders. tb_STKGetStockDataSelect
 * returns the query as written. tb_STKGetStockDataCreateText writes the header with one @Name line
 * per parameter, then wraps the same query in BEGIN and END after rewriting each :Name token to
 * @Name through the SQL tokenizer. The two outputs therefore share one query text, and all lines
 * are joined with CR LF.
 */
#include "localdb/SysTillProcedures.h"

#include "db/SqlTokenizer.h"
#include "localdb/SysTillTables.h"

#include <QStringList>

#include <string>

namespace localdb {
namespace {

// The order here is the procedure's parameter order. The first four have no default, so a caller
// must pass them; the rest fall back to NULL, 0 or 1000.
constexpr ProcedureParamDef kParams[] = {
    {"CO", "NVARCHAR(10)", {}},
    {"Branch", "NVARCHAR(10)", {}},
    {"PriceCode", "NVARCHAR(10)", {}},
    {"CostMethod", "NVARCHAR(1)", {}},
    {"Start", "NVARCHAR(100)", "NULL"},
    {"StockCode", "NVARCHAR(50)", "NULL"},
    {"PropCode", "NVARCHAR(50)", "NULL"},
    {"EmptiesTill", "BIT", "0"},
    {"ReturnsVoucher", "BIT", "0"},
    {"RetnRows", "INT", "1000"},
    {"SearchField", "NVARCHAR(50)", "NULL"},
    {"SearchText", "NVARCHAR(100)", "NULL"},
};

// Joins both the query lines and the CREATE text's lines.
const QString kLineEnd = QStringLiteral("\r\n");

// The page holds RetnRows rows while nothing is searched for, and is unlimited otherwise. The
// search column is one of four fixed names; any other name gives NULL, which matches no row.
const QStringList kSelectLines = {
    "SELECT T0.RecID, T0.StockCode, T0.LinkCode, T0.StockType, T0.Description1, T0.Barcode, T0.PackSize,",
    "       T0.CostDecimal, T0.SellDecimal,",
    "       CASE WHEN :CostMethod = 'L' THEN T0.LastCostExcl ELSE T0.AvgCostExcl END AS CostExcl,",
    "       CASE WHEN :CostMethod = 'L' THEN T0.LastCostIncl ELSE T0.AvgCostIncl END AS CostIncl,",
    "       T1.Excl, T1.Incl",
    "  FROM STKMaster T0 WITH (NOLOCK)",
    "  JOIN STKPrice T1 WITH (NOLOCK)",
    "    ON T1.CO = T0.CO",
    "   AND T1.Branch = T0.Branch",
    "   AND T1.StockCode = T0.StockCode",
    "   AND T1.LinkCode = T0.LinkCode",
    "   AND T1.PriceCode = :PriceCode",
    " WHERE T0.CO = :CO",
    "   AND T0.Branch = :Branch",
    "   AND T0.StockType <> 'P'",
    "   AND T0.Status <> 'X'",
    "   AND T1.PriceCode = :PriceCode",
    "   AND (:Start IS NULL OR T0.Description1 LIKE '%' + :Start + '%')",
    "   AND (:SearchField IS NULL OR :SearchText IS NULL",
    "        OR CASE :SearchField",
    "             WHEN 'StockCode' THEN T0.StockCode",
    "             WHEN 'Description1' THEN T0.Description1",
    "             WHEN 'Barcode' THEN T0.Barcode",
    "             WHEN 'SuppCode' THEN T0.SuppCode",
    "           END LIKE '%' + :SearchText + '%')",
    "   AND (:StockCode IS NULL OR T0.StockCode LIKE '%' + :StockCode + '%'",
    "        OR T0.Description1 LIKE '%' + :StockCode + '%')",
    "   AND (:EmptiesTill = 0 OR T0.StockType IN ('E', 'K'))",
    "   AND (:ReturnsVoucher = 0 OR :PropCode IS NULL OR T0.Property10 = :PropCode)",
    " ORDER BY T0.Description1",
    "OFFSET 0 ROWS",
    " FETCH NEXT (SELECT CASE WHEN :SearchField IS NULL AND :SearchText IS NULL AND :Start IS NULL",
    "                         THEN :RetnRows ELSE 2147483647 END) ROWS ONLY",
    "OPTION (OPTIMIZE FOR UNKNOWN, RECOMPILE)",
};

// The text with every :Name parameter written as the procedure's @Name; strings, names and
// comments stay as they are.
QString asProcedureParameters(const QString& sql) {
    // The tokenizer works on UTF-8 bytes, and the result is read back as UTF-8.
    const QByteArray utf8 = sql.toUtf8();
    std::string out;
    out.reserve(size_t(utf8.size()));
    for (const db::sql::Token& t : db::sql::tokenize(std::string_view(utf8.constData(), size_t(utf8.size())))) {
        if (t.is(db::sql::Kind::Param)) {
            out += '@';
            // A Param token's text begins with its colon, so ":CostMethod" is written out as
            // "@CostMethod". Every other token is copied verbatim, which leaves literals such as
            // 'L' untouched.
            out += t.text.substr(1);
        } else {
            out += t.text;
        }
    }
    return QString::fromStdString(out);
}

}  // namespace

std::span<const ProcedureParamDef> tb_STKGetStockDataParams() {
    return kParams;
}

QString tb_STKGetStockDataSelect() {
    return kSelectLines.join(kLineEnd);
}

QString tb_STKGetStockDataCreateText() {
    QStringList lines = {QStringLiteral(" CREATE PROCEDURE dbo.stkproc_STK_GetStockData")};
    const std::span<const ProcedureParamDef> params = kParams;
    for (size_t i = 0; i < params.size(); ++i) {
        // Examples: "  @CO NVARCHAR(10)," has no default, and "  @Start NVARCHAR(100) = NULL," has
        // one. The last parameter, SearchText, gets no trailing comma.
        QString line = "  @" + tb_Text(params[i].name) + " " + tb_Text(params[i].type);
        if (!params[i].defaultValue.empty()) line += " = " + tb_Text(params[i].defaultValue);
        if (i + 1 < params.size()) line += ",";
        lines << line;
    }
    lines << "AS" << "BEGIN" << "  SET NOCOUNT ON;";
    // Joining with CR LF plus two blanks indents every query line after the first, and the leading
    // "  " indents the first. The statement ends with a semicolon.
    lines << "  " + asProcedureParameters(kSelectLines.join(kLineEnd + "  ")) + ";";
    lines << "END";
    // The final CR LF makes the text end on a line end after END.
    return lines.join(kLineEnd) + kLineEnd;
}

}  // namespace localdb
