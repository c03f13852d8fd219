#include "core/SysLoadCommon.h"

#include "core/DataUCMN.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"

void slc_GetEXETitle(const QString& EXEName, QString& Title) {
    Title.clear();
    const qsizetype dot = EXEName.indexOf(QLatin1Char('.'));
    const QString program = dot < 0 ? QString() : EXEName.left(dot);
    const QString sql = "SELECT * FROM zcMainMenu WITH (NOLOCK)  WHERE [PgmName] = " + sg_QuotedStr(program);
    try {
        const db::ResultSet rows = cData->VelmoraCommon().query(sql);
        if (!rows.isEmpty()) Title = rows.text(0, "DisplayName");
    } catch (const db::Error&) {
        // The suite shows this one without the database's message.
        sg_ShowSystemError(QStringLiteral("SLC-004"), QStringLiteral("SQL Error on : zcMainMenu"), QStringLiteral("Uni"),
                           QStringLiteral("slc_GetEXETitle"));
    }
}
