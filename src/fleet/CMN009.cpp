/*
 * Shows the session's open-forms list as a three-column grid and reports the picked form's number
 * in xFormNo. The grid is rebuilt from Session.OpenForms on every show, and xFormNo is cleared at
 * that point. A double-click, Return or keypad Enter copies the current row's "Form No." text into
 * xFormNo and accepts. Escape or Exit clears xFormNo and rejects.
 */
#include "fleet/CMN009.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Index of the "Form No." header set in the constructor; SelectExecute reads the chosen number
// from this column, so the two must stay in step.
constexpr int kNumberColumn = 2;
}

TfrmCMN009::TfrmCMN009(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN009"));
    setWindowTitle(QStringLiteral("Open Forms"));

    lblHint = makeLabel(QStringLiteral("lblHint"));
    lblHint->setText(QStringLiteral("Select a form from the list below to bring it to the front"));

    // Starts with one row; showEvent sets the real count before each display.
    grdForms = new QTableWidget(1, 3, this);
    grdForms->setObjectName(QStringLiteral("grdForms"));
    grdForms->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Form Name"), QStringLiteral("Form No.")});
    grdForms->verticalHeader()->hide();
    grdForms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdForms->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdForms->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are the font's line height plus 6 pixels, e.g. 16 + 6 = 22.
    grdForms->verticalHeader()->setDefaultSectionSize(grdForms->fontMetrics().height() + 6);
    grdForms->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdForms->setColumnWidth(1, 110);
    grdForms->setColumnWidth(2, 80);
    connect(grdForms, &QTableWidget::cellDoubleClicked, this, &TfrmCMN009::SelectExecute);

    actSelect = cmn_MakeAction(this, QStringLiteral("actSelect"), QStringLiteral("Select Form"), QKeySequence(Qt::Key_Return));
    // Replaces the single Return shortcut given above, so that both Return and keypad Enter
    // select.
    actSelect->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    actExit = cmn_MakeAction(this, QStringLiteral("actExit"), QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    connect(actSelect, &QAction::triggered, this, &TfrmCMN009::SelectExecute);
    connect(actExit, &QAction::triggered, this, &TfrmCMN009::ExitExecute);

    auto* side = new QVBoxLayout;
    side->addWidget(cmn_MakeSideGroup(this, QStringLiteral("Options"), {actSelect, actExit}));
    side->addStretch();
    auto* list = new QVBoxLayout;
    list->addWidget(lblHint);
    list->addWidget(grdForms, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(list, 1);
    resize(620, 340);
}

void TfrmCMN009::showEvent(QShowEvent* event) {
    // Cleared here so that a choice made on an earlier display is not reported again.
    xFormNo.clear();
    sg_ResetGrid(grdForms, false, 0);
    const int count = Session.OpenForms.count();
    // At least one row: an empty list still shows one row with no items, which gives
    // setCurrentCell a target. For that row, SelectExecute finds no item and reports an empty
    // number.
    grdForms->setRowCount(qMax(count, 1));
    for (int row = 0; row < count; ++row) {
        const TOpenForm& entry = Session.OpenForms[row];
        const QStringList texts{entry.FormTitle, entry.FormName, QString::number(entry.FormNumber)};
        for (int column = 0; column < texts.size(); ++column) grdForms->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    // The first row is made current so that Return alone picks the top entry.
    grdForms->setCurrentCell(0, 0);
    TCMNForm::showEvent(event);
}

void TfrmCMN009::SelectExecute() {
    // item() gives null for a row without items or for no current row (-1), and xFormNo is then
    // empty.
    const QTableWidgetItem* number = grdForms->item(grdForms->currentRow(), kNumberColumn);
    xFormNo = number ? number->text() : QString();
    accept();
}

void TfrmCMN009::ExitExecute() {
    xFormNo.clear();
    reject();
}
