#pragma once

// The upgrade of the workstation's local till database to this program's schema: a fixed list of
// steps run in order through the schema routines of SysDBVod, one statement per transaction.
// Drop the work tables, create the missing family tables and then every other missing table;
// then the column upgrades, the width steps, the indexes and the stored procedure.
//
// A failing statement never stops the run: it is counted and written with its reason to the run
// log "SQLUpgrade-TILL.log" in the SQL folder (started afresh by every run). An exception of a
// step ends the run and reaches the caller. The run shows nothing itself, except the error box
// of a failing catalogue query of the narrow-description step.

#include <QString>

#include <functional>

struct TillUpgradeResult {
    int FailedStatements = 0;  // statements and catalogue checks of the run that failed
    bool Complete = false;     // every step of the run was there to run
};

TillUpgradeResult tb_Upgrade_TillDB();

// The steps that come after the tables, each run when present. A run without one of them is not
// complete. A run starts with the steps of this unit (tb_DefaultUpgradeSteps); tests put others
// in their place.
struct TillUpgradeSteps {
    std::function<void()> ColumnUpgrades;           // add, alter and drop columns, table by table
    std::function<void()> CompanyBranchWidths;      // company and branch columns to nvarchar(10)
    std::function<void()> DescriptionWidths;        // DESCRIPTION1 to 3 to nvarchar(150)
    std::function<void()> NarrowDescriptionWidths;  // the same for those reported narrower
    std::function<void()> Indexes;                  // the missing nonclustered indexes
    std::function<void()> StoredProcedure;          // drop and re-create stkproc_STK_GetStockData
};
void tb_SetUpgradeSteps(TillUpgradeSteps Steps);
const TillUpgradeSteps& tb_UpgradeSteps();
TillUpgradeSteps tb_DefaultUpgradeSteps();

// The steps of the run that this unit holds.
void tb_Drop_WorkTables();     // the work tables dropped by every run
void tb_Create_FamilyTables();  // the seven document families, member by member
void tb_Create_LocalTables();   // every other table, one at a time

// The column upgrades of older tables: every step's operations on each of its tables, through
// sdb_AddColumn, sdb_AlterColumn and sdb_DropColumn; a failing operation does not stop the next.
bool tb_Update_Columns();
// Every company and branch column of the schema to nvarchar(10).
void tb_Update_COBranch_ColLength();
// Every nvarchar DESCRIPTION1 to DESCRIPTION3 column of any table that is narrower than 150 to
// nvarchar(150); wider and unlimited columns keep their width. Throws db::Error when the
// catalogue cannot be read or an alteration fails, which ends the run.
void tb_Update_STKDesc_ColLength();
// The same for the columns still narrower; a failing catalogue query is shown in an error box
// (and counted by the run) and the result is False, as it is when no column is found.
bool tb_Update_Desc_ColLength();
// The nonclustered indexes that do not exist yet. The existence check throws db::Error.
bool tb_Create_Indexes();
// Drops the stored procedure and, only when the drop ran, creates it anew.
void tb_Create_Procedures();
bool tb_Create_STKGetStockData();

// The run log's file (Windows path): Session.SQLFolder + "SQLUpgrade-TILL.log".
QString tb_UpgradeLogFile();
