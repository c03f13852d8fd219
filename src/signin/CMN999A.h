#pragma once

// The password change of a user in the company database's SysUser table: what the forced change
// (CMN999A, at sign-in) and the requested change (CMN999B, from the system information) share,
// and the forced change itself.

#include "core/CMNForm.h"
#include "db/Connection.h"

#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TStatusBar;

// The texts a new-password check refuses with where the two forms word them differently.
struct TNewPasswordTexts {
    QString Blank;
    QString Differ;
};

// The check of a new password typed twice: empty when it may be stored, else the reason. The
// trimmed texts are compared, in a time that does not depend on their contents, with each other,
// with the suite's default password and with the password the session holds.
QString slif_CheckNewPassword(const QString& Pswd1, const QString& Pswd2, const TNewPasswordTexts& Texts);

// The UPDATE that stores Password with its date (the server's), for the SysUser row whose
// KeyColumn holds KeyValue.
QString slif_PasswordUpdateSQL(const QString& Password, const QString& Date, const QString& KeyColumn,
                               const QString& KeyValue);

// What both password change forms show: the user, two new-password boxes with the show-password
// button, OK, Cancel (also Esc) and a status bar whose panel 1 shows the messages.
class TPasswordChangeForm : public TCMNForm {
    Q_OBJECT
public:
    QString xUserCode;  // given by the caller
    QString sUserName;

    QLineEdit* edUser;
    QLineEdit* edPswd1;
    QLineEdit* edPswd2;
    QPushButton* btnShowPswd;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TStatusBar* StatusBar1;

    // The new password as it is stored: the first box's text, trimmed.
    QString newPassword() const;

protected:
    TPasswordChangeForm(QWidget* parent, const QString& caption, const QString& panel0, const QString& panel1);
    // The rows of the form: the user, what a form adds (Extra) and the two new-password boxes.
    void buildLayout(QLayout* Extra, QWidget* Note);
    void showError(const QString& Text);
    void clearStatus();
    // The new-password check; on a refusal its reason is on panel 1 and the first box has the focus.
    bool newPasswordAccepted(const TNewPasswordTexts& Texts);
    // Stores the new password (with, when given, more statements of the same transaction); on
    // success the session holds the new password and its date.
    bool storePassword(const QString& KeyColumn, const QString& KeyValue, const QString& MoreSQL = QString());
    void showPasswords(bool Plain);
    bool passwordsShown() const;
    // The user's SysUser row by the form's query, empty when there is none or the read failed
    // (its error shown with the given values).
    db::ResultSet readUser(const QString& SQL, const QString& Table, const QString& ErrorNo, const QString& PrgName,
                           const QString& Routine);

    // On show: what start() makes ready gets the focus; nothing means the form closes at once.
    virtual QWidget* start() = 0;
    virtual void confirm() = 0;  // Enter in EnterConfirms
    virtual void cancel() = 0;   // Esc
    // Enter in one of these boxes moves on to the next control.
    QList<QLineEdit*> EnterMovesOn;
    QLineEdit* EnterConfirms = nullptr;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// "Change System Password": the change a user must make right after signing in with the default
// password or an expired one; "OK" in xReturn means the new password is stored.
class TfrmCMN999A : public TPasswordChangeForm {
    Q_OBJECT
public:
    explicit TfrmCMN999A(QWidget* parent = nullptr);

    QString xReturn;  // "START" while shown, "OK" after a change, "CANCEL"
    QString sRecID;   // the row read on show, the one the change updates

public slots:
    void btnOKClick();
    void btnCancelClick();
    void btnShowPswdClick();

protected:
    QWidget* start() override;
    void confirm() override { btnOKClick(); }
    void cancel() override { btnCancelClick(); }

private:
    bool GetUser();
};
