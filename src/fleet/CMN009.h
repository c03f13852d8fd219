#pragma once

// CMN009 "Open Forms": the entries of the open-forms list (Session.OpenForms) in a grid, title,
// form name and number; the user picks one and the main window brings that screen forward. The
// caller reads xFormNo (empty when nothing was chosen) and frees the form.

#include "core/CMNForm.h"

#include <QString>

class QAction;
class QLabel;
class QTableWidget;

class TfrmCMN009 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN009(QWidget* parent = nullptr);

    QString xFormNo;

    QLabel* lblHint;
    QTableWidget* grdForms;
    QAction* actSelect;
    QAction* actExit;

public slots:
    // The number of the current row's form (empty for the empty row of an empty list); closes.
    void SelectExecute();
    void ExitExecute();

protected:
    void showEvent(QShowEvent* event) override;
};
