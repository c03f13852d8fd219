#include "core/SysVersion.h"

#include "core/CMN010.h"
#include "core/DataUCMN.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysProgram.h"
#include "core/SysQuery.h"

#include <QApplication>
#include <QStringList>

bool sg_CheckEXEVersion() {
    const QString program = sg_ProgramName(Session.EXEName);

    const QStringList sql = {
        QStringLiteral("SELECT [Version], [Description] "),
        QStringLiteral(" FROM zcVersions WITH (NOLOCK)"),
        " WHERE [Suite] = " + sg_QuotedStr(Session.Suite),
        " AND [PgmName] = " + sg_QuotedStr(program),
    };
    const db::ResultSet rows = sg_OpenQuery(dm_Common, sql.join('\n'), QStringLiteral("zcVersions"),
                                            QStringLiteral("900004"), QStringLiteral("SysFuncGlobal"),
                                            QStringLiteral("sg_CheckEXEVersion"));
    if (rows.isEmpty()) {
        // First start at this site: the program records its own version. A failed insert is not
        // reported; the next start tries again.
        sg_AddSQL("INSERT INTO zcVersions ( " +
                      QStringLiteral("[Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]   ") +
                      " ) VALUES ( " + sg_QuotedStr(Session.Suite) + "," + sg_QuotedStr(program) + "," +
                      sg_QuotedStr(Session.EXEDesc) + "," + sg_QuotedStr(Session.EXEVersion) + "," +
                      sg_QuotedStr(sg_GetServerDate(0)) + "," + sg_QuotedStr(Session.MacID) + ")",
                  QStringLiteral("NEW"));
        cData->cmn_ExecSQL();
        return true;
    }

    const QString recorded = rows.text(0, QStringLiteral("Version"));
    if (sg_Trim(Session.EXEDesc).isEmpty()) Session.EXEDesc = rows.text(0, QStringLiteral("Description"));
    Session.DBVersion = recorded;

    if (recorded.toUpper() != Session.EXEVersion.toUpper() && !sg_ShowVersionMismatch()) {
        sg_ProcessPendingMessages();
        return false;
    }
    return true;
}

bool sg_ShowVersionMismatch() {
    TfrmCMN010 form(QApplication::activeWindow());
    form.xEXEVersion = Session.EXEVersion;
    form.xSystemVersion = Session.DBVersion;
    form.move(sg_CentreLeft(&form, 0), sg_CentreTop(&form, 0));
    dialogs().execForm(form);
    return form.xReturn == QLatin1String("OK");
}
