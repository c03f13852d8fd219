#pragma once

// The schema routines of the workstation's local till database: catalogue checks, create and
// drop table, add, alter and drop column, create and drop index, drop procedure.
//
// Checks open a query of their own on TtData's local till connection; every change is one
// statement put into batch buffer 1 as a new batch and run at once by TtData::til_ExecSQL, so
// each statement is a transaction of its own. Each routine asks the catalogue first and changes
// nothing when the object is already as asked, so the schema can be applied again and again.
// Failures leave their reason in Session.LastError; no routine shows a dialog.

#include "db/Connection.h"

#include <QString>

#include <functional>

// True when the query returns a row. Mode "FC" (any letter case) keeps the first row's DATA_TYPE
// and CHARACTER_MAXIMUM_LENGTH as the kept column facts. Throws db::Error on a database error.
bool sdb_Local_Query(const QString& SQL, const QString& Mode);

bool sdb_FindTable(const QString& Table);
// Creates the table when it is missing and adds its primary key [<Table>_idx00] on RecID.
// Always True: a failed statement is left in Session.LastError (and seen by the observer).
bool sdb_CreateTable(const QString& Table, const QString& CreateSQL);
bool sdb_DropTable(const QString& Table);  // True when absent or dropped

// True when the column exists; fills the kept column facts.
bool sdb_FindColumn(const QString& Table, const QString& Column);
// False when the column exists already (it is left unchanged) or the statement failed.
bool sdb_AddColumn(const QString& Table, const QString& Column, const QString& DataType, const QString& Length,
                   const QString& Default);
// Changes the width of a column of the given type; False only when the index check or the
// statement failed. Length "max" always issues the statement.
bool sdb_AlterColumn(const QString& Table, const QString& Column, const QString& DataType, const QString& Length);
// Drops the column's default constraint first; False only when the check or a statement failed.
bool sdb_DropColumn(const QString& Table, const QString& Column);

// The name of the column's default constraint, empty when none. Throws db::Error.
QString sdb_GetDefaultConstraint(const QString& Table, const QString& Column);
// True when the column has non-unique indexes; unless Mode is "N" (any letter case) each of them
// is dropped. Throws db::Error.
bool sdb_DropColumnIndexes(const QString& Table, const QString& Column, const QString& Mode);

// True when an index of that name exists (on any table) or was created. The existence check
// throws db::Error when the catalogue cannot be read.
bool sdb_CreateIndex(const QString& Table, const QString& IndexName, const QString& KeyColumns,
                     const QString& IncludedColumns);
// True when the table has no index of that name or it was dropped. The check throws db::Error.
bool sdb_DropIndex(const QString& Table, const QString& IndexName);
// Name as the statement writes it, e.g. "[dbo].[stkproc_STK_GetStockData]".
bool sdb_DropProcedure(const QString& Name);

// The rows of a query on the local till connection; throws db::Error.
db::ResultSet sdb_TillQuery(const QString& SQL);
// Runs one statement as a new batch of buffer 1 in its own transaction, as every change of the
// routines above runs; the observer sees it. False with the reason in Session.LastError.
bool sdb_ExecStatement(const QString& Statement);
// A catalogue query failed and the caller answers with a plain result: Text goes into
// Session.LastError and the observer hears of the failed SQL.
void sdb_CheckFailed(const QString& Text, const QString& SQL);

// The kept column facts of the last sdb_FindColumn: the catalogue's type name and its length
// (0 when the catalogue has none, -1 for "max").
QString sdb_KeptColumnType();
int sdb_KeptColumnLength();

// Sees every change statement the routines run, with its outcome, and every catalogue check whose
// failure a routine turns into a plain result (succeeded false, the reason in Session.LastError;
// the check's query, or empty for the dependency checks of sdb_AlterColumn and sdb_DropColumn).
// The upgrade's run log counts failures through it. Returns the observer it replaces.
using SdbStatementObserver = std::function<void(const QString& statement, bool succeeded)>;
SdbStatementObserver sdb_SetStatementObserver(SdbStatementObserver observer);
