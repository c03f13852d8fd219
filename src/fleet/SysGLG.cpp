#include "fleet/SysGLG.h"

#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/SysMDI.h"
#include "fleet/VEL007.h"


namespace {

struct TAccount {
    int AccNo = 0;
    QString Description, GroupDescription, GLCategory, AllowJnls, AllowVAT, VATCode, ControlAcc, AccType;
};

void toWorkValues(const TAccount& a) {
    Session.WorkInt[1] = a.AccNo;
    const QString* texts[] = {&a.Description, &a.GroupDescription, &a.GLCategory, &a.AllowJnls,
                              &a.AllowVAT,    &a.VATCode,          &a.ControlAcc, &a.AccType};
    for (int i = 0; i < 8; ++i) Session.WorkStr[i + 1] = *texts[i];
}

}  // namespace

bool glg_SelectAccount(const QString& AccType, const QString& Description) {
    sg_ClearWorkValues(QString());
    TAccount chosen;
    {
        TfrmVEL007 picker(mdi_MainWindow());
        picker.xAccType = AccType;
        picker.xDescription = Description;
        dialogs().execForm(picker);
        chosen = {picker.xAccNo,     picker.xDescription, picker.xGroupDescription, picker.xGLCategory,
                  picker.xAllowJnls, picker.xAllowVAT,    picker.xVATCode,          picker.xControlAcc,
                  picker.xGLAccType};
    }
    toWorkValues(chosen);
    return chosen.AccNo != 0;
}

bool glg_GetAccName(int AccNo) {
    sg_ClearWorkValues(QString());
    if (AccNo == 0) return false;
    db::ResultSet rows;
    try {
        rows = dm_Company().query(QStringLiteral("SELECT * FROM GLGAccMaster WITH (NOLOCK)") + " WHERE [CO] = " +
                                  sg_QuotedStr(Session.CO) + "   AND [GLAccNo] = " + sg_QuotedStr(QString::number(AccNo)));
    } catch (const db::Error& e) {
        sld_RaiseReadError(QStringLiteral("SysGLG"), QStringLiteral("glg_GetAccName"), QStringLiteral("GLGAccMaster"), e);
    }
    if (rows.isEmpty()) return false;
    const auto text = [&](const char* field) { return rows.text(0, QLatin1String(field)); };
    toWorkValues({int(rows.integer(0, QStringLiteral("GLAccNo"))), text("Description"), text("GroupDescription"),
                  text("GLCategory"), text("AllowJnls"), text("AllowVAT"), text("VATCode"), text("ControlAcc"),
                  text("AccType")});
    return true;
}
