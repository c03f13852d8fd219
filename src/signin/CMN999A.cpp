#include "signin/CMN999A.h"

#include "core/CMNForm.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysQuery.h"
#include "core/SysStatusBar.h"
#include "signin/SysLogInForms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

QString slif_CheckNewPassword(const QString& Pswd1, const QString& Pswd2, const TNewPasswordTexts& Texts) {
    const QString first = sg_Trim(Pswd1);
    const QString second = sg_Trim(Pswd2);
    if (first.isEmpty() || second.isEmpty()) return Texts.Blank;
    if (!sfvel_SameSecret(first, second)) return Texts.Differ;
    if (sfvel_SameSecret(first, Session.DefaultPassword))
        return QStringLiteral("Password cannot be the Default Password");
    // The session's password is the one signed in with (or last changed to); the sign-in compares
    // it trimmed, so it is trimmed here too.
    if (sfvel_SameSecret(first, sg_Trim(Session.UserPswd)))
        return QStringLiteral("New Password cannot be the same as the Current Password");
    return {};
}

QString slif_PasswordUpdateSQL(const QString& Password, const QString& Date, const QString& KeyColumn,
                               const QString& KeyValue) {
    return "UPDATE SysUser SET [UserPswd] = " + sg_QuotedStr(Password) + ", [PswdDate] = " + sg_QuotedStr(Date) +
           " WHERE [" + KeyColumn + "] = " + sg_QuotedStr(KeyValue);
}

// ---------------------------------------------------------------------------------------------

TPasswordChangeForm::TPasswordChangeForm(QWidget* parent, const QString& caption, const QString& panel0,
                                         const QString& panel1)
    : TCMNForm(parent) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    escapeCloses = true;
    edUser = cmn_MakeShownBox(this, QStringLiteral("edUser"));
    edPswd1 = cmn_MakeUpperEntry(this, QStringLiteral("edPswd1"), true, 10);
    edPswd2 = cmn_MakeUpperEntry(this, QStringLiteral("edPswd2"), true, 10);
    btnShowPswd = makeButton(QStringLiteral("btnShowPswd"), QStringLiteral("Show"), false);
    btnShowPswd->setFocusPolicy(Qt::NoFocus);
    // Enter on a button presses it; in a box the form's own rule applies.
    slif_MakeOKCancel(this, btnOK, btnCancel, StatusBar1);
    StatusBar1->addPanel(panel0, 70);
    StatusBar1->addPanel(panel1, -1);
}

void TPasswordChangeForm::buildLayout(QLayout* Extra, QWidget* Note) {
    auto* layout = new QVBoxLayout(this);
    if (Note) layout->addWidget(Note);
    auto* user = new QFormLayout;
    user->addRow(QStringLiteral("User"), edUser);
    layout->addLayout(user);
    if (Extra) layout->addLayout(Extra);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("New Password"), edPswd1);
    auto* confirm = new QHBoxLayout;
    confirm->addWidget(edPswd2);
    confirm->addWidget(btnShowPswd);
    fields->addRow(QStringLiteral("Confirm Password"), confirm);
    layout->addLayout(fields);
    layout->addStretch(1);  // room the form has to spare goes above the buttons, not between the rows
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    resize(380, Note ? 260 : 220);
}

QString TPasswordChangeForm::newPassword() const { return sg_Trim(edPswd1->text()); }

void TPasswordChangeForm::showError(const QString& Text) {
    sg_StatusMessage(QStringLiteral("Error"), Text, StatusBar1, 1);
}

void TPasswordChangeForm::clearStatus() { sg_ClearStatusMessage(StatusBar1, 1); }

bool TPasswordChangeForm::newPasswordAccepted(const TNewPasswordTexts& Texts) {
    const QString refusal = slif_CheckNewPassword(edPswd1->text(), edPswd2->text(), Texts);
    if (refusal.isEmpty()) return true;
    showError(refusal);
    cmn_FocusAndSelect(edPswd1);
    return false;
}

bool TPasswordChangeForm::storePassword(const QString& KeyColumn, const QString& KeyValue, const QString& MoreSQL) {
    // Stored trimmed, as it was checked: the sign-in compares the typed password trimmed, so a
    // stored blank could never be matched again.
    const QString password = newPassword();
    const QString today = sg_GetServerDate(0);
    sg_AddSQL(slif_PasswordUpdateSQL(password, today, KeyColumn, KeyValue), QStringLiteral("NEW"));
    sg_AddSQLSecret(password);  // never in clear in the error file of a failed change
    if (!MoreSQL.isEmpty()) sg_AddSQL(MoreSQL, QString());
    if (!gData->vel_ExecSQL(1)) return false;
    // The expiry check after a forced change must see the new date, not ask again.
    Session.UserPswd = password;
    Session.PswdDate = today;
    return true;
}

void TPasswordChangeForm::showPasswords(bool Plain) {
    slif_ShowPlain(edPswd1, Plain);
    slif_ShowPlain(edPswd2, Plain);
}

bool TPasswordChangeForm::passwordsShown() const { return edPswd1->echoMode() == QLineEdit::Normal; }

db::ResultSet TPasswordChangeForm::readUser(const QString& SQL, const QString& Table, const QString& ErrorNo,
                                            const QString& PrgName, const QString& Routine) {
    return sg_TryOpenQuery(dm_Company, SQL, Table, ErrorNo, PrgName, Routine).value_or(db::ResultSet{});
}

void TPasswordChangeForm::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    if (QWidget* first = start()) {
        first->setFocus();
        return;
    }
    // Closing inside the show would leave the modal loop without its end.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TPasswordChangeForm::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if (enter && EnterConfirms && focusWidget() == EnterConfirms) {
        confirm();
        return;
    }
    if (enter && EnterMovesOn.contains(focusWidget())) {
        focusNextChild();
        return;
    }
    TCMNForm::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

TfrmCMN999A::TfrmCMN999A(QWidget* parent)
    : TPasswordChangeForm(parent, QStringLiteral("Change System Password"), QStringLiteral("CMN999A"), QString()) {
    setObjectName(QStringLiteral("frmCMN999A"));
    auto* note = makeMemo(QStringLiteral("memNote"));
    note->setPlainText(QStringLiteral("You password must be changed.\nPlease enter and Confirm your New Password"));
    note->setFixedHeight(48);
    buildLayout(nullptr, note);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCMN999A::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCMN999A::btnCancelClick);
    connect(btnShowPswd, &QPushButton::clicked, this, &TfrmCMN999A::btnShowPswdClick);
    EnterMovesOn = {edPswd1};
    EnterConfirms = edPswd2;
}

QWidget* TfrmCMN999A::start() {
    xReturn = QStringLiteral("START");
    return GetUser() ? edPswd1 : nullptr;
}

bool TfrmCMN999A::GetUser() {
    const db::ResultSet rows = readUser(
        "SELECT * FROM SYSUser WITH (NOLOCK) " + QStringLiteral(" WHERE [UserCode] = ") + sg_QuotedStr(xUserCode),
        QStringLiteral("SYSUSER"), QStringLiteral("900001"), QStringLiteral("CMN999A"), QStringLiteral("GetUser"));
    if (rows.isEmpty()) return false;
    sRecID = rows.text(0, QStringLiteral("RecID"));
    sUserName = rows.text(0, QStringLiteral("UserName"));
    edUser->setText(xUserCode + " - " + sUserName);
    return true;
}

void TfrmCMN999A::btnOKClick() {
    try {
        clearStatus();
        if (!newPasswordAccepted({QStringLiteral("Passwords cannot be Blank"),
                                  QStringLiteral("The Two Passwords DONT Match")}))
            return;
        // A failed batch has shown its error; the user may try again or cancel.
        if (!storePassword(QStringLiteral("RecID"), sRecID)) return;
        sg_ShowMessage(QStringLiteral("New Password Updated"), 0);
        xReturn = QStringLiteral("OK");
        accept();
    } catch (const std::exception& e) {
        slif_ShowFailure(QString::fromUtf8(e.what()));
    }
}

void TfrmCMN999A::btnCancelClick() {
    xReturn = QStringLiteral("CANCEL");
    reject();
}

void TfrmCMN999A::btnShowPswdClick() { showPasswords(!passwordsShown()); }
