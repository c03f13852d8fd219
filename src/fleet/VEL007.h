#pragma once

// VEL007 "Select a General Ledger Account": the company's accounts, narrowed by the caller's
// account types and description, searched by number or name; the user picks one (Enter or a
// double click) or leaves with Esc. Typing in the rows opens the grid's find panel. The caller
// reads xAccNo (0: nothing chosen) and the other outputs, then frees the form.

#include "core/CMNForm.h"

#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;
class TVelGrid;

class TfrmVEL007 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmVEL007(QWidget* parent = nullptr);

    // Inputs: the account types ("", "A" or "A,L") and the description filter (also an output).
    QString xAccType;
    QString xDescription;
    // The chosen account.
    int xAccNo = 0;
    QString xGroupDescription;
    QString xGLCategory;
    QString xAllowJnls;
    QString xAllowVAT;
    QString xVATCode;
    QString xControlAcc;
    QString xGLAccType;

    // The accounts the picker offers, and their order.
    QString sMainSQL;
    QString sMainOrdBy;

    TVelGrid* cxGrid1;
    QWidget* pnlSearch;
    QLabel* lblSearch;
    QLineEdit* edtSearch;
    QPushButton* btnSearch;
    QPushButton* btnCancel;
    QAction* actSelect;
    QAction* actExit;
    QAction* actAccNo;
    QAction* actAccName;
    QAction* actRestore;

    // Reads the accounts of SQL into the grid; throws std::runtime_error with the picker's read
    // error text.
    void LoadGrid(const QString& SQL);

public slots:
    void SelectExecute();
    // Esc: the find panel, else the search panel, else the picker closes with no account.
    void ExitExecute();
    void AccNoExecute();
    void AccNameExecute();
    void RestoreExecute();
    void btnSearchClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QValidator* digitsOnly_;
    // Loads SQL; a failure shows ErrorNo with Text and the message for Routine and closes the
    // picker with no account.
    void load(const QString& SQL, const char* ErrorNo, const char* Text, const char* Routine);
    void openSearch(const QString& Label);
};
