#pragma once

// "Swop to another Database": the user picks another company database of the suite from the
// common database's list (of the session's server category, when one is set). The caller reads
// xReturn and xDBDisplayName and frees the form.

#include "core/CMNForm.h"

#include <QString>

class QAction;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TStatusBar;

class TfrmCMN994 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN994(QWidget* parent = nullptr);

    QString xReturn = QStringLiteral("START");  // "START" while shown, "OK", "CANCEL"
    QString xDBDisplayName;                     // the chosen database's display name

    QTableWidget* grdDatabases;
    QWidget* pnlSearch;  // the grid's search footer
    QLineEdit* edSearch;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
    QAction* acCancel;
    TStatusBar* StatusBar1;

    void Load_DatabaseCombo();

public slots:
    void btnSelectClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openSearch(const QString& Letter);
    void findRow(const QString& Text);
};
