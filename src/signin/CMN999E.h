#pragma once

// "Select Log-in Database ": the databases of the suite (and server category) in a grid with a
// find panel; the one taken is in xDBName, empty when none was.

#include "core/CMNForm.h"

#include <QString>

class QAction;
class QLineEdit;
class TVelGrid;

class TfrmCMN999E : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN999E(QWidget* parent = nullptr);

    QString xDBName;

    TVelGrid* cxGrid1;
    QLineEdit* edFind;  // the grid's find panel
    QAction* acExit;

public slots:
    void acExitExecute();
    void cxGrid1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openFind(const QString& typed);
    void takeCurrentRow();
};
