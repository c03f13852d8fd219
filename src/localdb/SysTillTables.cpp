/*
 * Holds the local till schema as static data and serves it by span and by name. schema() builds a
 * Schema on its first call from the initialisers of the included .inc files. Each family becomes
 * one LocalFamilyDef, and each family member becomes a LocalTableDef that shares the family's
 * column span and points back at it. The single tables follow in system, trade, work order. The
 * look-ups scan those vectors ignoring case, and tb_CreateTableText turns a name and a column span
 * into a CREATE TABLE statement.
 */
#include "localdb/SysTillTables.h"

#include "db/SqlTokenizer.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace localdb {
namespace {

// The three type texts most columns share.
constexpr std::string_view kIdentity = "int IDENTITY(1, 1) NOT NULL";
constexpr std::string_view kFloat = "float DEFAULT 0 NOT NULL";
constexpr std::string_view kInt = "int DEFAULT 0 NOT NULL";

// Initialiser forms of the definitions: an initializer_list member keeps its array alive as long
// as the static table that holds it, so each table stays one initialiser.
struct TableData {
    std::string_view name;
    std::initializer_list<LocalColumnDef> columns;
};

struct FamilyData {
    std::string_view name;
    std::initializer_list<std::string_view> tables;
    std::initializer_list<LocalColumnDef> columns;
};

constexpr std::string_view kDroppedWorkTables[] = {
    "TempPurOrdHdrClm", "TempPurOrdDetClm", "TempPurOrdDetDeals", "TempPURXPODetPrice"};

template <class T>
std::span<const T> spanOf(std::initializer_list<T> list) {
    // The span points into the list's backing array, so it stays valid only as long as the list's
    // owner, here the statics of schema().
    return {list.begin(), list.size()};
}

struct Schema {
    std::vector<LocalFamilyDef> families;
    std::vector<LocalTableDef> tables;

    Schema(std::span<const FamilyData> familyData, std::initializer_list<std::span<const TableData>> tableData) {
        // Every family is stored before any table takes its address, and the vector is not changed
        // afterwards.
        families.reserve(familyData.size());  // the tables point at their family
        for (const FamilyData& f : familyData) families.push_back({f.name, spanOf(f.tables), spanOf(f.columns)});
        for (const LocalFamilyDef& f : families)
            for (std::string_view member : f.tables) tables.push_back({member, f.columns, &f});
        for (std::span<const TableData> part : tableData)
            for (const TableData& t : part) tables.push_back({t.name, spanOf(t.columns), nullptr});
    }
};

// The definitions are statics of this function, built on first use, so that callers may use
// them from their own static initialisation.
const Schema& schema() {
#include "localdb/SysTillTablesFamilies.inc"
#include "localdb/SysTillTablesSystem.inc"
#include "localdb/SysTillTablesTrade.inc"
#include "localdb/SysTillTablesWork.inc"
    // A function-local static is built once, on the first call, even when calls come from several
    // threads.
    static const Schema instance(kFamilies, {kSystemTables, kTradeTables, kWorkTables});
    return instance;
}

template <class Range>
auto findByName(const Range& range, std::string_view name) -> decltype(&*std::begin(range)) {
    // A linear scan where the first case-insensitive match wins. The result is a pointer into the
    // range, so it lives as long as the schema.
    for (const auto& item : range)
        if (db::sql::equalsNoCase(item.name, name)) return &item;
    return nullptr;
}

}  // namespace

std::span<const LocalTableDef> tb_LocalTables() {
    return schema().tables;
}

std::span<const LocalFamilyDef> tb_LocalFamilies() {
    return schema().families;
}

const LocalTableDef* tb_FindLocalTable(std::string_view name) {
    return findByName(schema().tables, name);
}

const LocalTableDef& tb_LocalTable(std::string_view name) {
    if (const LocalTableDef* table = tb_FindLocalTable(name)) return *table;
    // The message names the table as given, letter case included.
    throw std::out_of_range("No local till table named " + std::string(name));
}

const LocalFamilyDef* tb_FindLocalFamily(std::string_view name) {
    return findByName(schema().families, name);
}

const LocalFamilyDef& tb_LocalFamily(std::string_view name) {
    if (const LocalFamilyDef* family = tb_FindLocalFamily(name)) return *family;
    throw std::out_of_range("No local till table family named " + std::string(name));
}

std::span<const std::string_view> tb_DroppedWorkTables() {
    return kDroppedWorkTables;
}

bool tb_IsDroppedWorkTable(std::string_view name) {
    for (std::string_view dropped : kDroppedWorkTables)
        if (db::sql::equalsNoCase(dropped, name)) return true;
    return false;
}

QString tb_CreateTableText(std::string_view table, std::span<const LocalColumnDef> columns) {
    // Names go through bracketName, and types are copied as written. Example: "Foo" with RecID
    // "int IDENTITY(1, 1) NOT NULL" and Name "nvarchar(20)" gives "CREATE TABLE [dbo].[Foo]
    // ([RecID] int IDENTITY(1, 1) NOT NULL,[Name] nvarchar(20) )".
    std::string text = "CREATE TABLE [dbo]." + db::sql::bracketName(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) text += ',';
        text += db::sql::bracketName(columns[i].name);
        text += ' ';
        text += columns[i].type;
    }
    // An empty column span yields "CREATE TABLE [dbo].[Foo] ( )".
    text += " )";
    return QString::fromStdString(text);
}

QString tb_CreateTableText(const LocalTableDef& table) {
    // A family member's own name is used here, with the column list it shares with its family.
    return tb_CreateTableText(table.name, table.columns);
}

}  // namespace localdb
