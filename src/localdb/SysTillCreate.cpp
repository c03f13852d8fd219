/*
 * Defines every create routine that SysTillCreate.h declares, through the same name lists. Each
 * routine finds its definition by the name's exact spelling and passes the built CREATE TABLE text
 * to sdb_CreateTable.
 */
#include "localdb/SysTillCreate.h"

#include "localdb/SysDBVod.h"

void tb_CreateLocalTable(const localdb::LocalTableDef& Table) {
    sdb_CreateTable(localdb::tb_Text(Table.name), localdb::tb_CreateTableText(Table));
}

void tb_CreateFamilyTable(const localdb::LocalFamilyDef& Family, const QString& Table) {
    // A family member uses the family's shared column list under the caller's table name.
    sdb_CreateTable(Table, localdb::tb_CreateTableText(Table.toStdString(), Family.columns));
}

void tb_CreateFamilyTables(const localdb::LocalFamilyDef& Family) {
    for (std::string_view member : Family.tables)
        tb_CreateFamilyTable(Family, localdb::tb_Text(member));
}

// The stringized name picks the definition, so tb_Create_SYSUser looks up "SYSUser".
#define VELFLT_DEFINE_TILL_TABLE(Name) \
    void tb_Create_##Name() { tb_CreateLocalTable(localdb::tb_LocalTable(#Name)); }
#define VELFLT_DEFINE_TILL_FAMILY(Name)                                                                    \
    void tb_Create_##Name##Tables() { tb_CreateFamilyTables(localdb::tb_LocalFamily(#Name)); }            \
    void tb_Create_##Name(const QString& Table) { tb_CreateFamilyTable(localdb::tb_LocalFamily(#Name), Table); }
VELFLT_TILL_TABLES(VELFLT_DEFINE_TILL_TABLE)
VELFLT_TILL_FAMILIES(VELFLT_DEFINE_TILL_FAMILY)
