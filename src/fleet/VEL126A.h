#pragma once

// VEL126A "View Day-End Log": one day-end run (xRecID) with its dates and times, month-end flag,
// status, time stamp and log text, all read-only; Esc closes it.

#include "core/CMNForm.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class TfrmVEL126A : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmVEL126A(QWidget* parent = nullptr);

    int xRecID = 0;

    QLineEdit* edtRunDate;
    QLineEdit* edtStart;
    QLineEdit* edtEnd;
    QCheckBox* chkMonthEnd;
    QLineEdit* edtStatus;
    QLineEdit* edtDTODate;
    QLineEdit* edtDTOTime;
    QLineEdit* edtDTOUser;
    QLineEdit* edtDTOMacID;
    QPlainTextEdit* memLogData;
    QAction* actExit;

    // Reads the run into the fields; a read error is shown and leaves them empty.
    void ExtractData();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};
