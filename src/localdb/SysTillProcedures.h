#pragma once

// The stored procedure of the local till database, dbo.stkproc_STK_GetStockData: one page of
// stock items of a company and branch with their price (of one price code) and cost (last or
// average). This program never calls it; the suite's other programs on the till do.
//
// Its query is held once, with :Name parameters, and the procedure's CREATE text is made from it
// (:Name becomes the procedure parameter @Name). The search column is picked by a fixed CASE over
// four column names, so no input ever becomes part of the SQL.

#include <QString>

#include <span>
#include <string_view>

namespace localdb {

struct ProcedureParamDef {
    std::string_view name;          // without the @
    std::string_view type;          // "NVARCHAR(10)", "BIT", "INT"
    std::string_view defaultValue;  // empty: the caller must give it
};

// The name the drop statement uses.
inline constexpr const char* kSTKGetStockDataName = "[dbo].[stkproc_STK_GetStockData]";

// The twelve parameters in order.
std::span<const ProcedureParamDef> tb_STKGetStockDataParams();

// The procedure's query with :Name parameters for every procedure parameter.
QString tb_STKGetStockDataSelect();

// " CREATE PROCEDURE dbo.stkproc_STK_GetStockData", the parameters with their types and defaults
// and the body; every line ends with CR LF.
QString tb_STKGetStockDataCreateText();

}  // namespace localdb
