/*
 * Runs the end-of-day check for the session's company and branch, tells whether a day-end run from
 * this computer is in progress, reads idle-lock minutes, and finds the accounting period that
 * holds a date. End_Of_Day_Check relies on sld_GetPeriod having put the period's ToDate into
 * Session.WorkStr[2] to decide month end. companyBranch supplies the WHERE clause that all of
 * these queries, except the period look-up, start from.
 */
#include "core/SysFuncVelmoraDayEnd.h"

#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysQuery.h"
#include "platform/Launcher.h"

#include <QStringList>

namespace {

// The clause starts with " WHERE", so callers append their own " AND" conditions after it.
QString companyBranch() {
    return " WHERE [CO] = " + sg_QuotedStr(Session.CO) + "   AND [Branch] = " + sg_QuotedStr(Session.Branch);
}

}  // namespace

bool End_Of_Day_Check() {
    // Reset first, so every early return leaves it "N"; it turns "Y" only just before the launch.
    Session.DayEndRunning = QStringLiteral("N");
    if (QStringList{"SEC", "RTN", "UTL"}.contains(Session.ModCode)) return true;

    const QString yesterday = sg_GetServerDate(-1);
    const QString sql = "SELECT * FROM SYSEODLog WITH (NOLOCK) " + companyBranch() +
                        "   AND [RunDate] = " + sg_QuotedStr(yesterday);
    // Any logged row for yesterday counts as done, whatever its Status.
    if (!sg_OpenQuery(gData->Velmora(), sql, QStringLiteral("SYSEODLog"), QStringLiteral("SFVEL-10"),
                      QStringLiteral("Uni"), QStringLiteral("End_Of_Day_Check"))
             .isEmpty())
        return true;

    sld_GetPeriod(yesterday);
    // Month end is "Y" only when yesterday equals the ToDate of the period that holds it.
    const QString monthEnd = yesterday == Session.WorkStr[2] ? QStringLiteral("Y") : QStringLiteral("N");

    // Fourteen values fill the fourteen columns in order. StartDate through EndTime stay empty,
    // and Status is "X".
    const QStringList values = {Session.CO,       Session.Branch,    yesterday,     monthEnd, "", "", "", "",
                                sg_GetServerDate(0), sg_GetTime(), Session.UserCode, Session.MacID, "X", ""};
    QStringList quoted;
    for (const QString& v : values) quoted << sg_QuotedStr(v);
    sg_AddSQL("INSERT INTO SYSEODLog ( "
              "[CO], [Branch], [RunDate], [MonthEnd], [StartDate], [StartTime], [EndDate],  "
              "[EndTime], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [Status], [LogData]   "
              " ) VALUES ( " +
                  quoted.join(QLatin1Char(',')) + ")",
              QStringLiteral("NEW"));
    // The insert's outcome becomes the return value, but it does not stop the launch below.
    const bool logged = gData->vel_ExecSQL(1);

    // The day-end program runs even when the log row could not be written.
    Session.DayEndRunning = QStringLiteral("Y");
    platform::launcher().start(QStringLiteral("velEOD"), {Session.CO, Session.Branch}, QString());
    return logged;
}

bool sfvel_Check_DayEnd_Progress() {
    // Status is compared as text against "9", and only rows logged from this MacID count.
    const QString sql = "SELECT * FROM SysEODLog WITH (NOLOCK) " + companyBranch() + "   AND [Status] < " +
                        sg_QuotedStr(QStringLiteral("9")) + "   AND [DTOMacID] = " + sg_QuotedStr(Session.MacID);
    try {
        return !sg_OpenQuery(gData->Velmora(), sql, QStringLiteral("SysEODLog"), QStringLiteral("SFVEL-11"),
                             QStringLiteral("Uni"), QStringLiteral("sfvel_Check_DayEnd_Progress"))
                    .isEmpty();
    } catch (const db::Error&) {
        // A database error is reported as no run in progress.
        return false;
    }
}

int sfvel_Get_LockAppTimer(const QString& PgmName) {
    // Only a lower-case ".exe" suffix is removed: "Stock.exe" becomes "Stock", while "STOCK.EXE"
    // is kept as it is.
    const QString name = PgmName.endsWith(QLatin1String(".exe"), Qt::CaseSensitive) ? PgmName.chopped(4) : PgmName;
    const QString where = companyBranch();
    const QString program = " AND [PgmName] = " + sg_QuotedStr(name);

    const db::ResultSet app =
        sg_OpenQuery(gData->Velmora(), "SELECT [LockTime] FROM SYSLockAppTimers WITH (NOLOCK) " + where + program,
                     QStringLiteral("SYSLockAppTimers"), QStringLiteral("SFVEL-12"), QStringLiteral("Uni"),
                     QStringLiteral("sfvel_Get_LockAppTimer"));
    // Without a program row the group table is not read, and there is no lock.
    if (app.isEmpty()) return 0;
    int minutes = int(app.integer(0, "LockTime"));

    const db::ResultSet group = sg_OpenQuery(
        gData->Velmora(),
        "SELECT [LockTime] FROM SYSGrpLockAppTimers WITH (NOLOCK) " + where + " AND [UserGroup] = " +
            sg_QuotedStr(Session.UserGroup) + program,
        QStringLiteral("SYSGrpLockAppTimers"), QStringLiteral("SFVEL-13"), QStringLiteral("Uni"),
        QStringLiteral("sfvel_Get_LockAppTimer"));
    if (group.isEmpty()) return minutes;
    minutes = int(group.integer(0, "LockTime"));
    // Only the group value is capped. A group value of 999 gives 0, whereas a program value of 999
    // with no group row is returned as 999.
    return minutes > 998 ? 0 : minutes;
}

int sld_GetPeriod(const QString& Date) {
    sg_ClearWorkValues(QString());
    const QString sql = "SELECT * FROM SYSAP WITH (NOLOCK)  WHERE [CO] = " + sg_QuotedStr(Session.CO) +
                        "   AND [FromDate] <= " + sg_QuotedStr(Date) + "   AND [ToDate] >= " + sg_QuotedStr(Date);
    const db::ResultSet rows = sg_OpenQuery(gData->Velmora(), sql, QStringLiteral("SYSAP"), QStringLiteral("SFVEL-14"),
                                            QStringLiteral("SysFuncVelmora"), QStringLiteral("sld_GetPeriod"));
    // When no period is found, 0 is returned and work texts 1 to 4 are not filled here.
    if (rows.isEmpty()) return 0;
    Session.WorkStr[1] = rows.text(0, "FromDate");
    Session.WorkStr[2] = rows.text(0, "ToDate");
    Session.WorkStr[3] = rows.text(0, "APActive");
    Session.WorkStr[4] = rows.text(0, "APOpen");
    return int(rows.integer(0, "AP"));
}
