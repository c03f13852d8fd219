#pragma once

// "Shard Branches ": the current company and branch with the branch whose data each module of the
// suite uses for it (stock, creditors, debtors, general ledger, purchasing, loyalty cards), read
// afresh from the company's shared-branch table. Without a row, or when it cannot be read, the
// dialog reports it and closes.

#include "core/CMNForm.h"

class QAction;
class QLineEdit;
class TStatusBar;

class TfrmCMN997A : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN997A(QWidget* parent = nullptr);

    QLineEdit* edCompany;
    QLineEdit* edBranch;
    QLineEdit* edSHSTK;
    QLineEdit* edSHCRD;
    QLineEdit* edSHDEB;
    QLineEdit* edSHGLG;
    QLineEdit* edSHPUR;
    QLineEdit* edSHVIP;
    QAction* acExit;
    TStatusBar* StatusBar1;

    // Fills the boxes; false when the dialog is to close (its error has been shown).
    bool FormShow();

public slots:
    void acExitExecute();

protected:
    void showEvent(QShowEvent* event) override;
};
