#include "signin/SysLogInForms.h"

#include "core/CMNForm.h"
#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysFuncVelmoraDayEnd.h"
#include "core/SysGlobals.h"
#include "core/SysStatusBar.h"
#include "localdb/SysTillDBMods.h"
#include "platform/Fingerprint.h"
#include "signin/CMN999.h"
#include "signin/CMN999A.h"
#include "signin/CMN999C.h"
#include "signin/CMN999D.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

bool slif_LogIn() {
    // A fingerprint form when the configuration names a reader this machine has; the password
    // form when that one signed nobody in, or at once.
    QString result;
    if (Session.BDActive == QLatin1String("Y")) {
        if (Session.BDDeviceCode == QLatin1String("01"))
            result = slif_DigitalPersonaLogIn();
        else if (Session.BDDeviceCode == QLatin1String("02"))
            result = slif_ZKTecoLogIn();
    }
    if (result != QLatin1String("OK") && slif_PasswordLogIn() != QLatin1String("OK")) return false;
    try {
        End_Of_Day_Check();
    } catch (const db::Error&) {
        // The check has shown its read error; the user is signed in all the same.
    }
    return true;
}

namespace {

template <class Form>
QString showLogInForm() {
    Form form;
    form.move(sg_CentreLeft(&form, 0), sg_CentreTop(&form, 0));
    dialogs().execForm(form);
    return form.xReturn;
}

}  // namespace

QString slif_PasswordLogIn() { return showLogInForm<TfrmCMN999>(); }

QString slif_DigitalPersonaLogIn() {
    if (!platform::fingerprintDevices().verifier()) return {};
    return showLogInForm<TfrmCMN999C>();
}

QString slif_ZKTecoLogIn() {
    if (!platform::fingerprintDevices().engine()) return {};
    return showLogInForm<TfrmCMN999D>();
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

void slif_AddStatusPanels(TStatusBar* StatusBar, const QString& FormCode) {
    StatusBar->addPanel(FormCode, 60);
    StatusBar->addPanel(QString(), -1);
    StatusBar->addPanel(QString(), 180);
    StatusBar->addPanel(QString(), 120);
}

void slif_StartForm(QWidget* Form, TStatusBar* StatusBar, QString& xReturn, QString& sDBDisplayName,
                    const std::function<void()>& LoadSettings) {
    Form->setWindowTitle(Session.EXEDesc);
    StatusBar->setPanelText(2, Session.EXEDesc);
    StatusBar->setPanelText(3, "Version : " + Session.EXEVersion);
    xReturn = QStringLiteral("START");
    sDBDisplayName.clear();
    try {
        LoadSettings();
    } catch (const std::exception& e) {
        slif_ShowFailure(QString::fromUtf8(e.what()));
    }
}

void slif_ShowFailure(const QString& Text) { dialogs().messageBox(MsgIcon::Error, QString(), Text, MsgOk); }

void slif_RunBusy(const std::function<void()>& Action) {
    sg_SetCursor(QStringLiteral("BUSY"));
    QString failure;
    try {
        Action();
    } catch (const std::exception& e) {
        // A failed connection or read ends this attempt; the form stays open for another.
        failure = QString::fromUtf8(e.what());
    }
    sg_SetCursor(QStringLiteral("RESET"));
    if (!failure.isEmpty()) slif_ShowFailure(failure);
}

namespace {

bool forcedChange(QWidget* Parent, const QString& UserCode) {
    TfrmCMN999A change(Parent);
    change.xUserCode = UserCode;
    dialogs().execForm(change);
    return change.xReturn == QLatin1String("OK");
}

}  // namespace

bool slif_PasswordRulesMet(QWidget* Parent, const QString& UserCode, const QString& Password) {
    if (sfvel_SameSecret(sg_Trim(Password), Session.DefaultPassword) && !forcedChange(Parent, UserCode)) return false;
    // A change just made has dated the password today, so it is not asked for twice.
    if (slif_PasswordExpired(Session.PswdExp, Session.PswdDate, Session.PswdExpDays, sg_GetServerDate(0)) &&
        !forcedChange(Parent, UserCode))
        return false;
    return true;
}

QString slif_DatabaseListSQL(TDatabaseList Form, const QString& AndWhere) {
    QString sql = Form == TDatabaseList::Picker ? QStringLiteral("SELECT [DisplayName] FROM zcSettings WITH (NOLOCK) ")
                                                : QStringLiteral("SELECT * FROM zcSettings WITH (NOLOCK)");
    sql += " WHERE [Suite] = " + sg_QuotedStr(Session.Suite);
    if (!sg_Trim(Session.SvrCat).isEmpty()) sql += " AND [SvrCatCode] = " + sg_QuotedStr(Session.SvrCat);
    return sql + AndWhere +
           (Form == TDatabaseList::Fingerprint ? QStringLiteral(" ORDER BY [DisplaySeq]")
                                               : QStringLiteral(" ORDER BY [DisplaySeq] "));
}

std::optional<QString> slif_LoadDatabaseList(QComboBox* Box, const QString& SQL) {
    db::ResultSet rows;
    try {
        rows = dm_Common().query(SQL);
    } catch (const db::Error& e) {
        sg_ShowSystemError(QStringLiteral("900001"), "SQL Error on Table: zcSettings\r" + e.message(),
                           QStringLiteral("Uni"), QStringLiteral("LoadSettings"));
        return std::nullopt;
    }
    if (rows.isEmpty()) {
        sg_ShowSystemError(QStringLiteral("900002"), QStringLiteral("There are NO Company/Branches Loaded on the System"),
                           QStringLiteral("Uni"), QStringLiteral("LoadSettings"));
        return std::nullopt;
    }
    Box->clear();
    for (int r = 0; r < rows.rowCount(); ++r) Box->addItem(rows.text(r, QStringLiteral("DisplayName")));
    Box->setCurrentIndex(0);
    const QString last = sg_ReadSession(QStringLiteral("DBDisplayName"));
    if (!sg_Trim(last).isEmpty()) slif_SelectDatabase(Box, last);
    return last;
}

void slif_SelectDatabase(QComboBox* Box, const QString& DisplayName) {
    const int index = sg_FindComboIndex(DisplayName, Box, false);
    Box->setCurrentIndex(index < 0 ? 0 : index);
}

bool slif_UpgradeSucceeded(const TillUpgradeResult& Run) { return Run.Complete && Run.FailedStatements == 0; }

QString slif_UpgradeShortfall(const TillUpgradeResult& Run) {
    return "NOT Complete (" + QString::number(Run.FailedStatements) + " Failed).  See " + tb_UpgradeLogFile();
}
