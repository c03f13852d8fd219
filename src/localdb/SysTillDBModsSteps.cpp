// The steps of the local till upgrade that come after the tables: column upgrades, company and
// branch widths, description widths, indexes and the stored procedure.

#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillDBMods.h"
#include "localdb/SysTillProcedures.h"
#include "localdb/SysTillTables.h"
#include "localdb/SysTillUpgrades.h"

#include <QStringList>

namespace {

using localdb::tb_Text;

// The literal that fills the first placeholder of the steps' error texts.
const QString kUnit = QStringLiteral("SysTillDBMods");

// Maps one ColumnOpDef to the matching schema routine and returns that routine's result. Type,
// length and default are passed as text, so an Add with an empty length or default hands an empty
// string on. For example, a definition built as alter("Name", "50") becomes sdb_AlterColumn(table,
// "Name", "nvarchar", "50").
bool applyColumnOp(const QString& table, const localdb::ColumnOpDef& op) {
    const QString column = tb_Text(op.column);
    switch (op.change) {
    case localdb::ColumnChange::Add:
        return sdb_AddColumn(table, column, tb_Text(op.type), tb_Text(op.length), tb_Text(op.defaultValue));
    case localdb::ColumnChange::Alter:
        return sdb_AlterColumn(table, column, tb_Text(op.type), tb_Text(op.length));
    case localdb::ColumnChange::Drop:
        return sdb_DropColumn(table, column);
    }
    // Reached only for a change value outside the three enumerators.
    return false;
}

// The description columns of the catalogue, joined by separator as the query lists them.
QString descriptionColumnList(const QString& separator) {
    // The names are converted from the UTF-8 definitions in catalogue order: DESCRIPTION1,
    // DESCRIPTION2, DESCRIPTION3.
    QStringList names;
    for (std::string_view name : localdb::tb_DescriptionColumns()) names << tb_Text(name);
    return sg_QuotedList(names, separator);
}

// The width steps only ever widen: a column of unlimited length (-1) counts as wider, and a wider
// column keeps its values rather than have the run refused at every sign-in.
bool narrowerThanDescriptionWidth(const db::ResultSet& rows, int row) {
    // Worked cases: a length of 100 is narrower and is widened, 150 or 200 is left alone, and -1
    // (nvarchar(max)) is left alone.
    const qint64 length = rows.integer(row, QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
    return length != -1 && length < localdb::kDescriptionWidth;
}

// Alters the row's table and column to nvarchar(kDescriptionWidth), so the call carries "150". The
// result is sdb_AlterColumn's success flag.
bool widenDescription(const db::ResultSet& rows, int row) {
    return sdb_AlterColumn(rows.text(row, QStringLiteral("TABLE_NAME")), rows.text(row, QStringLiteral("COLUMN_NAME")),
                           QStringLiteral("nvarchar"), QString::number(localdb::kDescriptionWidth));
}

}  // namespace

// Walks every step, then each of its tables, then every operation on that table, so a table gets
// all of a step's operations before the next table starts. The flag is overwritten at each
// operation rather than combined.
bool tb_Update_Columns() {
    bool result = true;
    for (const localdb::ColumnStepDef& step : localdb::tb_ColumnSteps())
        for (std::string_view table : step.tables)
            for (const localdb::ColumnOpDef& op : step.operations) result = applyColumnOp(tb_Text(table), op);
    return result;
}

void tb_Update_COBranch_ColLength() {
    // Company columns are altered before branch columns. Each alteration's result is ignored, so
    // one failure does not stop the rest.
    for (const auto& columns : {localdb::tb_CompanyColumns(), localdb::tb_BranchColumns()})
        for (const localdb::TableColumnDef& c : columns)
            sdb_AlterColumn(tb_Text(c.table), tb_Text(c.column), QStringLiteral("nvarchar"), QStringLiteral("10"));
}

void tb_Update_STKDesc_ColLength() {
    const QStringList lines = {
        "SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH",
        "  FROM INFORMATION_SCHEMA.[Columns]",
        " WHERE COLUMN_NAME IN (" + descriptionColumnList(QStringLiteral(", ")) + ")",
        " ORDER BY TABLE_NAME, COLUMN_NAME",
    };
    try {
        // The catalogue query runs once. Rows come back sorted by table, then column, so the
        // alterations run in that order.
        const db::ResultSet rows = sdb_TillQuery(lines.join('\n'));
        for (int row = 0; row < rows.rowCount(); ++row) {
            // Short-circuit: only a narrower column is altered, and only a failed alteration
            // throws, with Session.LastError as the reason.
            if (narrowerThanDescriptionWidth(rows, row) && !widenDescription(rows, row))
                throw db::Error(
                    QStringLiteral("[%1.tb_Update_STKDesc_ColLength] SQL Error Reading \"INFORMATION_SCHEMA\". Reason: %2")
                        .arg(kUnit, Session.LastError));
        }
    } catch (const std::exception& e) {
        // Any exception of the query or of the loop leaves as a db::Error whose reason is the
        // original exception's text.
        throw db::Error(
            QStringLiteral("[%1.tb_Update_STKDesc_ColLength] SQL Error reading object \"INFORMATION_SCHEMA\". Reason: %2")
                .arg(kUnit, QString::fromUtf8(e.what())));
    }
}

bool tb_Update_Desc_ColLength() {
    // The same catalogue query as the previous step, built on one line with a bare comma between
    // the names.
    const QString sql = "SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH " +
                        QStringLiteral(" FROM INFORMATION_SCHEMA.[Columns] ") + " WHERE COLUMN_NAME IN (" +
                        descriptionColumnList(QStringLiteral(",")) + ")" + " ORDER BY TABLE_NAME, COLUMN_NAME ";
    db::ResultSet rows;
    try {
        rows = sdb_TillQuery(sql);
    } catch (const std::exception& e) {
        // The box text puts a CR between the heading and the exception's text.
        const QString message = "SQL Error reading INFORMATION_SCHEMA" + QStringLiteral("\r") + QString::fromUtf8(e.what());
        // The failure is recorded through sdb_CheckFailed with the query text, then shown in a
        // modal error box, and the step reports false.
        sdb_CheckFailed(message, sql);
        dialogs().messageBox(MsgIcon::Error, QString(), message, MsgOk);
        return false;
    }
    // No description column found at all also reports false, even though nothing failed.
    if (rows.isEmpty()) return false;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (narrowerThanDescriptionWidth(rows, row)) widenDescription(rows, row);
    return true;
}

bool tb_Create_Indexes() {
    // As in tb_Update_Columns, the returned flag reflects only the last index's creation.
    bool result = true;
    for (const localdb::LocalIndexDef& index : localdb::tb_LocalIndexes())
        result = sdb_CreateIndex(tb_Text(index.table), tb_Text(index.name), tb_Text(index.keyColumns), QString());
    return result;
}

bool tb_Create_STKGetStockData() {
    // The creation depends on the drop having succeeded, so a failed drop returns false without
    // trying to create.
    if (!sdb_DropProcedure(QString::fromLatin1(localdb::kSTKGetStockDataName))) return false;
    return sdb_ExecStatement(localdb::tb_STKGetStockDataCreateText());
}

void tb_Create_Procedures() {
    // The success flag of the procedure step is dropped here.
    tb_Create_STKGetStockData();
}

TillUpgradeSteps tb_DefaultUpgradeSteps() {
    // Each hook forwards to this unit's routine, and the bool results of the column, description
    // and index routines are dropped. tb_SetUpgradeSteps can replace any of them.
    TillUpgradeSteps steps;
    steps.ColumnUpgrades = [] { tb_Update_Columns(); };
    steps.CompanyBranchWidths = tb_Update_COBranch_ColLength;
    steps.DescriptionWidths = tb_Update_STKDesc_ColLength;
    steps.NarrowDescriptionWidths = [] { tb_Update_Desc_ColLength(); };
    steps.Indexes = [] { tb_Create_Indexes(); };
    steps.StoredProcedure = tb_Create_Procedures;
    return steps;
}
