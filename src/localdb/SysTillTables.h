#pragma once

// The table definitions of the workstation's local till database, kept as data, and the one
// builder of their CREATE TABLE texts. Each create routine tb_Create_<Table> and each family's
// tb_Create_<Family>Tables / tb_Create_<Family>(name) is a look-up here plus sdb_CreateTable.

#include <QString>

#include <span>
#include <string_view>

namespace localdb {

// A name or text of the definitions, which hold UTF-8, as a QString.
inline QString tb_Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

struct LocalColumnDef {
    std::string_view name;  // as the CREATE text writes it, letter case included
    std::string_view type;  // the type text, e.g. "nvarchar(20)", "float DEFAULT 0 NOT NULL"
};

struct LocalFamilyDef;

struct LocalTableDef {
    std::string_view name;
    std::span<const LocalColumnDef> columns;  // RecID (RECID in three tables) first
    const LocalFamilyDef* family = nullptr;   // the family whose column list it shares, if any
};

// A document table family: one column list, several tables that differ only by name.
struct LocalFamilyDef {
    std::string_view name;                     // "Header": tb_Create_HeaderTables, tb_Create_Header(name)
    std::span<const std::string_view> tables;  // in the order the family routine creates them
    std::span<const LocalColumnDef> columns;
};

// Every table in the order the upgrade creates them: the family tables first (family by family),
// then the single tables.
std::span<const LocalTableDef> tb_LocalTables();
// The seven families in the order the upgrade creates them.
std::span<const LocalFamilyDef> tb_LocalFamilies();

// Look-ups by name without regard to letter case, as the database compares names.
const LocalTableDef* tb_FindLocalTable(std::string_view name);    // nullptr when unknown
const LocalTableDef& tb_LocalTable(std::string_view name);        // throws std::out_of_range
const LocalFamilyDef* tb_FindLocalFamily(std::string_view name);  // nullptr when unknown
const LocalFamilyDef& tb_LocalFamily(std::string_view name);      // throws std::out_of_range

// The work tables the upgrade drops before it creates anything, in drop order. Only
// TempPURXPODetPrice among them is a table of this schema (created again, empty, every run).
std::span<const std::string_view> tb_DroppedWorkTables();
bool tb_IsDroppedWorkTable(std::string_view name);  // letter case ignored

// "CREATE TABLE [dbo].[<table>] (" + "[<column>] <type>" joined by "," + " )".
// The table name is the caller's for family members; names are bracketed with ] doubled.
QString tb_CreateTableText(std::string_view table, std::span<const LocalColumnDef> columns);
QString tb_CreateTableText(const LocalTableDef& table);

}  // namespace localdb
