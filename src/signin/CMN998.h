#pragma once

// "Swop Modules": the suite's other modules that may be switched to. Choosing one brings its
// running window to the front, or starts its program with this session's sign-in values on the
// command line the suite's modules read (user code, password, database number, company, branch).
// This program runs on either way.

#include "core/CMNForm.h"

#include <QString>
#include <QStringList>

class QAction;
class QTableWidget;

class TfrmCMN998 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN998(QWidget* parent = nullptr);

    // Columns of grdModules; the program file and the window title are hidden.
    enum Column { colModule = 0, colModuleName = 1, colPgm = 2, colWindowTitle = 3 };

    QTableWidget* grdModules;
    QAction* acSelect;
    QAction* acExit;

    void BuildGrid();
    // The window title of a module: the DisplayName of its menu row; empty when there is none.
    QString GetExeDesc(const QString& ModCode);

public slots:
    void acSelectExecute();
    void acExitExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString cell(int Row, int Column) const;
};

// Shows the dialog over Owner.
void cmn998_SwopModules(QWidget* Owner);

// What a started module receives on its command line, one argument each.
QStringList cmn998_ModuleArguments();
