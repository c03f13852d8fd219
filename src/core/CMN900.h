#pragma once

// "Supervisor Over-Ride Code Required": one supervisor authorises an operation on the spot.

#include "core/CMNForm.h"

#include <QString>

class QLineEdit;
class QVBoxLayout;
class TStatusBar;

// The checks of the single override, apart from its window. The supervisor's row, password and
// right are read afresh at every attempt.
class TSingleOverride {
public:
    QString xModCode;
    int xAccessNo = 0;
    QString xReturn;  // "START" while open, "OK" authorised, "CANCEL", "ERROR" (last attempt lacked the right)

    // The supervisor's SysUser row of the last attempt.
    QString sUserCode;
    QString sUserPswd;
    QString sSupervisor;
    QString sSuperGroupCode;

    enum class Field { None, Code, Password };
    // What the form shows after an attempt: an error text for its status bar and the field to focus.
    struct Attempt {
        QString status;
        Field focus = Field::None;
    };

    void Start();
    Attempt Proceed(const QString& Code, const QString& Pswd);
    void Cancel() { xReturn = QStringLiteral("CANCEL"); }
};

// What both override dialogs share: Cancel and Proceed, and a status bar whose panel 1 shows the
// last error. Their entry fields are cmn_MakeUpperEntry's.
class TCMNOverrideForm : public TCMNForm {
    Q_OBJECT
public:
    QPushButton* btnCancel;
    QPushButton* btnProceed;
    TStatusBar* StatusBar1;

protected:
    TCMNOverrideForm(QWidget* parent, const QString& caption, const QString& cancelCaption,
                     const QString& proceedCaption, const QString& panel0, const QString& panel1);
    // The buttons and the status bar under the fields.
    void addButtonsAndStatus(QVBoxLayout* layout);
    void clearStatus();
    void showStatus(const QString& status);  // nothing when there is no text
};

class TfrmCMN900 : public TCMNOverrideForm, public TSingleOverride {
    Q_OBJECT
public:
    explicit TfrmCMN900(QWidget* parent = nullptr);

    QLineEdit* edSuperCode;
    QLineEdit* edPassword;

public slots:
    void btnProceedClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
