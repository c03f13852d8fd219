#pragma once

// The upgrade of the workstation's local till database to this program's schema: a fixed list of
// steps run in order through the schema routines of SysDBVod, one statement per transaction.
// Drop the work tables, create the missing family tables and then every other missing table;
// then the column upgrades, the width steps, the indexes and the stored procedure.
//
// A failing statement never stops the run: it is counted and written with its reason to the run
// log "SQLUpgrade-TILL.log" in the SQL folder (started afresh by every run). An exception of a
// step ends the run and reaches the caller. The run shows nothing itself.

#include <QString>

#include <functional>

struct TillUpgradeResult {
    int FailedStatements = 0;  // statements and catalogue checks of the run that failed
    bool Complete = false;     // every step of the run was there to run
};

TillUpgradeResult tb_Upgrade_TillDB();

// The steps that come after the tables, each run when present. A run without one of them is not
// complete.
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

// The steps of the run that this unit holds.
void tb_Drop_WorkTables();     // the work tables dropped by every run
void tb_Create_FamilyTables();  // the seven document families, member by member
void tb_Create_LocalTables();   // every other table, one at a time

// The run log's file (Windows path): Session.SQLFolder + "SQLUpgrade-TILL.log".
QString tb_UpgradeLogFile();
