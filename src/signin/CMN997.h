#pragma once

// "Change Default Branch": the signed-in user picks another company and trading branch of the same
// database, and the session is moved there through the sign-in's company and branch steps. The
// dialog closes accepted when the session now stands on another branch; a refused switch leaves
// the session as it was and the dialog open.

#include "core/CMNForm.h"

#include <QString>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class TStatusBar;

class TfrmCMN997 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN997(QWidget* parent = nullptr);

    QString sCO;      // the chosen company and branch codes
    QString sBranch;

    QLineEdit* edCompany;
    QLineEdit* edBranch;
    QComboBox* cmbCompany;
    QComboBox* cmbBranch;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
    QPushButton* btnSHBranch;
    QAction* acSelect;
    QAction* acCancel;
    QAction* acSHBranch;
    TStatusBar* StatusBar1;

    // The trading branches of sCO into cmbBranch, none of them chosen yet.
    void LoadBranchCombo();
    // Moves the session to sCO and sBranch; False (the session as it was) when a step refuses.
    bool SwopBranch();

public slots:
    void cmbCompanyChange();
    void btnSelectClick();
    void btnCancelClick();
    void btnSHBranchClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the dialog over Owner; true when it moved the session to another branch.
bool cmn997_ChangeBranch(QWidget* Owner);
