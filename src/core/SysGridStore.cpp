/*
 * Connects the grid-layout store and the grid helpers to the session. Saving a layout upserts the
 * layout text for one screen into SYSSaveGrids, keyed by the session's company and user. Deleting
 * queues a DELETE through the SQL batch and then runs it. The customise, print-header and export
 * wrappers pass session values to their general versions: view-cost right, company, branch,
 * version, user, server date and time, program folder and time stamp.
 */
#include "core/SysGridStore.h"

#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmoraGrid.h"
#include "core/SysGlobals.h"
#include "core/VelGrid.h"

#include <QIODevice>

#include <stdexcept>

namespace {

// Keyed on CO, UserCode and ScreenID, so each triple keeps one row: a match replaces only
// GridSettings, otherwise a new row is inserted.
const QString kMergeGrid = QStringLiteral(
    "MERGE INTO SYSSaveGrids AS [Target]"
    "  USING (VALUES (:CO, :UserCode, :ScreenID))"
    "     AS [Source] ([CO], [UserCode], [ScreenID])"
    "     ON Target.CO = Source.CO"
    "    AND Target.UserCode = Source.UserCode"
    "    AND Target.ScreenID = Source.ScreenID"
    "   WHEN MATCHED THEN"
    " UPDATE SET [GridSettings] = :GridSettings"
    "   WHEN NOT MATCHED THEN"
    " INSERT ([CO], [UserCode], [ScreenID], [GridSettings])"
    " VALUES (:CO, :UserCode, :ScreenID, :GridSettings);");

// Turns a database failure into a runtime_error whose message names the screen and the database's
// reason.
[[noreturn]] void saveFailed(const QString& ScreenID, const QString& reason) {
    // The update query's class comes from the database client's "Uni" unit.
    throw std::runtime_error(
        QStringLiteral("Uni.sgrd_SaveGrids - Failed to save grid layout for \"%1\". Reason: %2")
            .arg(ScreenID, reason)
            .toStdString());
}

}  // namespace

void sgrd_SaveGrids(const QString& ScreenID, QIODevice& Layout) {
    // A closed device is opened read-only, and seeking to 0 reads the whole layout even when the
    // caller left the position at the end after writing.
    if (!Layout.isOpen()) Layout.open(QIODevice::ReadOnly);
    Layout.seek(0);
    const QString text = QString::fromUtf8(Layout.readAll());
    const db::Params params = {{QStringLiteral("CO"), Session.CO},
                               {QStringLiteral("UserCode"), Session.UserCode},
                               {QStringLiteral("ScreenID"), ScreenID},
                               {QStringLiteral("GridSettings"), text}};
    try {
        db::Connection& connection = dm_Company();
        // Committed at once, so the layout is stored when this returns and no later batch's
        // rollback can take it away. Inside a transaction someone else began, it joins that one.
        const bool own = !connection.inTransaction();
        if (own) connection.begin();
        try {
            connection.exec(kMergeGrid, params);
            if (own) connection.commit();
        } catch (...) {
            // Rolls back only a transaction this call began, and only if it is still open. The
            // rethrow lets the outer handler turn a db::Error into saveFailed, while any other
            // exception passes out unchanged.
            if (own && connection.inTransaction()) connection.rollback();
            throw;
        }
    } catch (const db::Error& e) {
        saveFailed(ScreenID, e.message());
    }
}

void sfvel_DeleteGrid(const QString& ScreenID) {
    // Each value is quoted with sg_QuotedStr before it goes into the statement text, which is
    // queued through sg_AddSQL.
    sg_AddSQL(QStringLiteral("DELETE FROM SysSaveGrids ") + QStringLiteral(" WHERE CO = ") + sg_QuotedStr(Session.CO) +
                  QStringLiteral(" AND UserCode = ") + sg_QuotedStr(Session.UserCode) +
                  QStringLiteral(" AND ScreenID = ") + sg_QuotedStr(ScreenID),
              QStringLiteral("NEW"));
    // Batch 1 is run here only when gData exists.
    if (gData) gData->vel_ExecSQL(1);
}

void sfvel_CustomiseGrid(TVelGrid* View, const QString& ScreenID) {
    // A null View gives a null parent window instead of being dereferenced.
    sfvel_CustomiseGrid(View, ScreenID, Session.AllowViewCost, {sgrd_SaveGrids, sfvel_DeleteGrid},
                        View ? View->window() : nullptr);
}

void sfvel_SetPrintHeader(TVelGridPrinter* Printer, const QString& Title, const QString& Extra) {
    sfvel_SetPrintHeader(Printer, Title, Extra,
                         {Session.CO, Session.BRName, Session.EXEVersion, Session.UserCode, sg_GetServerDate(0),
                          sg_GetTime()});
}

QString sfvel_ExportToExcel(const TVelGrid* Grid, const QString& Name, bool* Opened) {
    // The export goes under the program folder, with a date-time stamp from sg_DateTimeStamp.
    return sfvel_ExportToExcel(Grid, Name, Session.AppFolder, sg_DateTimeStamp(), Opened);
}
