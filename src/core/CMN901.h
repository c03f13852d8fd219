#pragma once

// "Double Supervisor Over-Ride Required": two different supervisors authorise an operation.

#include "core/CMN900.h"

#include <QString>

// The checks of the double override, apart from its window. Each verification reads the
// supervisor's row, password and right afresh.
class TDoubleOverride {
public:
    QString xModCode;
    int xAccessNo = 0;
    QString xReturn;  // "START" while open, "OK" authorised, "CANCEL"
    QString xAuthUser1;
    QString xAuthUser2;

    // The SysUser columns of each supervisor's last verification.
    QString sSuperUser1;
    QString sSuperPswd1;
    QString sUserGroup1;
    QString sSuperUser2;
    QString sSuperPswd2;
    QString sUserGroup2;

    struct Check {
        bool passed = false;
        QString status;  // error text for the status bar; empty when a shown error ended it
    };
    // What a Proceed gives: the supervisor (1 or 2) that failed, 0 when both passed.
    struct Outcome {
        int failed = 0;
        QString status;
    };

    // False when no access number was passed (the error is shown; the form closes, refused).
    bool Start();
    // Supervisor n (1 or 2) with the two typed codes and n's typed password.
    Check Verify(int n, const QString& Code1, const QString& Code2, const QString& Pswd);
    // Both in turn; when both pass the override is given and the typed codes are handed back.
    Outcome Proceed(const QString& Code1, const QString& Pswd1, const QString& Code2, const QString& Pswd2);
    void Cancel() { xReturn = QStringLiteral("CANCEL"); }
};

class TfrmCMN901 : public TCMNOverrideForm, public TDoubleOverride {
    Q_OBJECT
public:
    explicit TfrmCMN901(QWidget* parent = nullptr);

    QLineEdit* edUser1;
    QLineEdit* edPswd1;
    QLineEdit* edUser2;
    QLineEdit* edPswd2;

public slots:
    void btnProceedClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool verifySupervisor(int n);
};
