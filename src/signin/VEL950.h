#pragma once

// "System Parameter & Access Codes": a read-only view of the session's loaded parameters and
// access rules, one grid each with its search footer. The values of the parameters that hold a
// gateway password are shown masked (and so the search does not find them either).

#include "core/CMNForm.h"
#include "core/SysDataModel.h"

#include <QString>

class QAction;
class QLabel;
class QSplitter;
class QTableWidget;
class TGridSearchFooter;
class TStatusBar;

// Whether a parameter holds a secret (a gateway's password), which the viewer never shows.
bool vel950_IsSecretParam(const QString& ParamCode, int ParamNo);
// A parameter's value as the viewer shows it: a secret that is not empty as "********".
QString vel950_ShownValue(const TParameter& Parameter);

class TfrmVEL950 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmVEL950(QWidget* parent = nullptr);

    QLabel* lblParams;
    QTableWidget* grdOTParams;
    TGridSearchFooter* ftrOTParams;
    QLabel* lblAccess;
    QTableWidget* grdOTAccess;
    TGridSearchFooter* ftrOTAccess;
    QSplitter* splGrids;
    QAction* acClose;
    QAction* acSearch;
    TStatusBar* StatusBar1;

    // The two lists into their grids.
    void LoadGrids();

public slots:
    void acCloseExecute();
    void acSearchExecute();

protected:
    void showEvent(QShowEvent* event) override;
};
