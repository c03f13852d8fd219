#pragma once

// What the upgrade of the local till database does after it has created the tables, kept as
// data: the column upgrades of older tables, the company and branch columns given width 10, and
// the nonclustered indexes. The routines of SysTillDBMods walk these lists in order.

#include <span>
#include <string_view>

namespace localdb {

enum class ColumnChange : unsigned char { Add, Alter, Drop };

// One operation of a column upgrade. Add: type in lower case ("nvarchar", "int", "ntext"), length
// as text ("20", "max"; empty for types without one), default as text (empty: '' or 0). Alter:
// to nvarchar of the length. Drop: the column alone.
struct ColumnOpDef {
    ColumnChange change;
    std::string_view column;
    std::string_view type;
    std::string_view length;
    std::string_view defaultValue;
};

// One step of the column upgrades: its tables (one, or the members of a family or group) in
// order, every operation applied to a table before the next table.
struct ColumnStepDef {
    int step;  // its number in the run, 149 to 206
    std::span<const std::string_view> tables;
    std::span<const ColumnOpDef> operations;
};

// The column upgrade steps in run order.
std::span<const ColumnStepDef> tb_ColumnSteps();

// A column given the width nvarchar(10): the company columns first, then the branch columns.
struct TableColumnDef {
    std::string_view table;
    std::string_view column;
};
std::span<const TableColumnDef> tb_CompanyColumns();
std::span<const TableColumnDef> tb_BranchColumns();

// The description columns the width steps look for, as the catalogue query names them.
std::span<const std::string_view> tb_DescriptionColumns();
// The width every description column is given.
inline constexpr int kDescriptionWidth = 150;

// One nonclustered index: its table, its name and its key columns as the CREATE INDEX lists them
// ("[CO], [Branch], [Account]").
struct LocalIndexDef {
    std::string_view table;
    std::string_view name;
    std::string_view keyColumns;
};

// The indexes in the order the index step creates them.
std::span<const LocalIndexDef> tb_LocalIndexes();

}  // namespace localdb
