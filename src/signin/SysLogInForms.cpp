#include "signin/SysLogInForms.h"

#include "core/CMNForm.h"
#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmoraDayEnd.h"
#include "core/SysGlobals.h"
#include "core/SysStatusBar.h"
#include "signin/CMN999.h"

#include <QLineEdit>
#include <QPushButton>

bool slif_LogIn() {
    // The fingerprint forms are not part of this program yet: whatever reader the configuration
    // names ([HelpDevice] BDActive, BDDeviceCode), the user signs in with the password form.
    if (slif_PasswordLogIn() != QLatin1String("OK")) return false;
    try {
        End_Of_Day_Check();
    } catch (const db::Error&) {
        // The check has shown its read error; the user is signed in all the same.
    }
    return true;
}

QString slif_PasswordLogIn() {
    TfrmCMN999 form;
    form.move(sg_CentreLeft(&form, 0), sg_CentreTop(&form, 0));
    dialogs().execForm(form);
    return form.xReturn;
}

void slif_ShowPlain(QLineEdit* Box, bool Plain) { Box->setEchoMode(Plain ? QLineEdit::Normal : QLineEdit::Password); }

void slif_MakeOKCancel(QWidget* Owner, QPushButton*& OK, QPushButton*& Cancel, TStatusBar*& StatusBar) {
    OK = cmn_MakeButton(Owner, QStringLiteral("btnOK"), QStringLiteral("OK"), false);
    Cancel = cmn_MakeButton(Owner, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), false);
    OK->setAutoDefault(true);
    Cancel->setAutoDefault(true);
    StatusBar = new TStatusBar(Owner);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
}

void slif_ShowFailure(const QString& Text) { dialogs().messageBox(MsgIcon::Error, QString(), Text, MsgOk); }

QString slif_DatabaseListSQL(const QString& Columns, const QString& AndWhere) {
    QString sql = "SELECT " + Columns + " FROM zcSettings WITH (NOLOCK) WHERE [Suite] = " + sg_QuotedStr(Session.Suite);
    if (!sg_Trim(Session.SvrCat).isEmpty()) sql += " AND [SvrCatCode] = " + sg_QuotedStr(Session.SvrCat);
    return sql + AndWhere + QStringLiteral(" ORDER BY [DisplaySeq] ");
}

