#pragma once

// What the two fingerprint sign-in forms share: the database list, the prompts, Cancel (back to
// the password form), the status bar, the checks before a finger is matched and the sign-in of
// the matched user with the user code and password stored for it.

#include "core/CMNForm.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLayoutItem;
class QPushButton;
class TStatusBar;

class TBiometricForm : public TCMNForm {
    Q_OBJECT
public:
    QString xReturn;         // "START" while shown, "OK" after a sign-in, "CANCEL"
    QString sDBDisplayName;  // the database chosen when the last finger was laid on

    QComboBox* cmbDatabase;
    QLabel* lblPlaceFinger;
    QLabel* lblOR;
    QLabel* lblManual;
    QPushButton* btnAbort;
    TStatusBar* StatusBar1;

    // The database list, the database last signed into selected.
    void LoadSettings();

public slots:
    void btnAbortClick();

protected:
    TBiometricForm(QWidget* parent, const QString& FormCode);
    void showEvent(QShowEvent* event) override;
    // Lays the form out: Left (its picture, or the room for one) beside the prompts with Above
    // over them, the database box and Cancel; the status bar below.
    void arrange(QLayoutItem* Left, const QList<QWidget*>& Above, const QMargins& Margins);

    // Before a finger is matched: a database is chosen and defined, and its company database is
    // connected. False when the match must not go on.
    bool prepareMatch();

    enum class SignInOutcome { Refused, Stayed, SignedIn };
    // Signs the matched user in; a user whose password must be changed stays on the form unless
    // the change is made. SignedIn closes the form with "OK".
    SignInOutcome signInMatched(QString UserCode, QString UserPswd);

    // Runs one match with the busy cursor (an error that ends it is shown). A finger laid on while
    // a match runs, its forced password change open for instance, is not matched.
    void runMatch(const std::function<void()>& Match);

    void showError(const QString& Text);

private:
    bool matching_ = false;
};
