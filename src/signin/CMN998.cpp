#include "signin/CMN998.h"

#include "core/DataUCMN.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysMachine.h"
#include "core/SysStatusBar.h"
#include "platform/Launcher.h"
#include "platform/RunningModules.h"
#include "platform/WindowsPaths.h"
#include "signin/SysLogInForms.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kProgram = QStringLiteral("CMN998");
constexpr int kRowHeight = 25;
constexpr int kFrameHeight = 100;

}  // namespace

QStringList cmn998_ModuleArguments() {
    return {Session.UserCode, Session.UserPswd, QString::number(Session.DBIndex), Session.CO, Session.Branch};
}

TfrmCMN998::TfrmCMN998(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN998"));
    setWindowTitle(QStringLiteral("Swop Modules"));

    grdModules = new QTableWidget(1, 4, this);
    grdModules->setObjectName(QStringLiteral("grdModules"));
    grdModules->setHorizontalHeaderLabels(
        {QStringLiteral("Module"), QStringLiteral("Module Name"), QStringLiteral("Pgm"), QStringLiteral("Window Title")});
    grdModules->setColumnHidden(colPgm, true);
    grdModules->setColumnHidden(colWindowTitle, true);
    grdModules->horizontalHeader()->setStretchLastSection(true);
    grdModules->verticalHeader()->hide();
    grdModules->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grdModules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdModules->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdModules->setSelectionMode(QAbstractItemView::SingleSelection);
    grdModules->setColumnWidth(colModule, 70);
    // As high as its rows ask for, so that the dialog's height follows them.
    grdModules->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    connect(grdModules, &QTableWidget::cellDoubleClicked, this, &TfrmCMN998::acSelectExecute);

    acSelect = cmn_MakeAction(this, QStringLiteral("acSelect"), QString(), Qt::Key_Return);
    acSelect->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
    acExit = cmn_MakeAction(this, QStringLiteral("acExit"), QString(), Qt::Key_Escape);
    connect(acSelect, &QAction::triggered, this, &TfrmCMN998::acSelectExecute);
    connect(acExit, &QAction::triggered, this, &TfrmCMN998::acExitExecute);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdModules);
    resize(380, kRowHeight + kFrameHeight);
}

void TfrmCMN998::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    // Once placed, the dialog grows with its rows about its centre, and still fits the screen
    // (the grid scrolls then).
    BuildGrid();
    const int grown = grdModules->rowCount() * kRowHeight + kFrameHeight;
    const int centre = y() + height() / 2;
    resize(width(), grown);
    move(x(), centre - grown / 2);
    cmn_FitToScreen(this);
    grdModules->setFocus();
}

void TfrmCMN998::BuildGrid() {
    grdModules->setRowCount(1);
    for (int c = 0; c < grdModules->columnCount(); ++c) grdModules->setItem(0, c, new QTableWidgetItem());
    db::ResultSet rows;
    try {
        rows = dm_Common().query("SELECT * FROM zcModules WITH (NOLOCK)  WHERE [Swop] = " +
                                 sg_QuotedStr(QStringLiteral("Y")) + " ORDER BY [ModCode] ");
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("100032"), dm_ErrorText(e), kProgram, QStringLiteral("BuildGrid"));
        return;
    }
    grdModules->setRowCount(std::max(1, rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString code = rows.text(r, QStringLiteral("ModCode"));
        const QString values[] = {code, rows.text(r, QStringLiteral("ModName")), rows.text(r, QStringLiteral("EXEName")),
                                  GetExeDesc(code)};
        for (int c = 0; c < 4; ++c) grdModules->setItem(r, c, new QTableWidgetItem(values[c]));
    }
    grdModules->setCurrentCell(0, colModule);
}

QString TfrmCMN998::GetExeDesc(const QString& ModCode) {
    try {
        const db::ResultSet rows =
            dm_Common().query("SELECT * FROM zcMainMenu WITH (NOLOCK)  WHERE [MenuCode] = " + sg_QuotedStr(ModCode));
        return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("DisplayName"));
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("100033"), "SQL Error on Table: zcMainMenu :-\r" + dm_ErrorText(e), kProgram,
                           QStringLiteral("GetExeDesc"));
        return {};
    }
}

QString TfrmCMN998::cell(int Row, int Column) const {
    const QTableWidgetItem* item = Row < 0 ? nullptr : grdModules->item(Row, Column);
    return item ? item->text() : QString();
}

void TfrmCMN998::acSelectExecute() {
    const int row = grdModules->currentRow();
    if (sg_Trim(cell(row, colModule)).isEmpty()) return;

    // A module that runs already comes to the front, whatever its program file.
    const QString title = cell(row, colWindowTitle);
    const QString handle = sg_Trim(title).isEmpty() ? QString() : sm_FindRunningApp(title);
    if (!handle.isEmpty()) {
        platform::raiseModule(handle);
    } else {
        sg_SetCursor(QStringLiteral("BUSY"));
        // Only an executable program file starts: a document, a folder or a missing file starts
        // nothing, and the dialog closes all the same. The password goes on the module's
        // command line only, as one argument of the list.
        const QString exe = cell(row, colPgm);
        const QString program = sg_Trim(exe).isEmpty() ? QString() : platform::findWindowsProgram(exe);
        if (!program.isEmpty()) platform::launcher().start(program, cmn998_ModuleArguments(), platform::programFolder());
        sg_SetCursor(QStringLiteral("RESET"));
    }
    accept();
}

void TfrmCMN998::acExitExecute() { reject(); }

void cmn998_SwopModules(QWidget* Owner) {
    TfrmCMN998 form(Owner);
    dialogs().execForm(form);
}
