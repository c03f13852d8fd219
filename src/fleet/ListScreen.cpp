#include "fleet/ListScreen.h"

#include "core/CMNForm.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGridStore.h"
#include "core/SysMDI.h"
#include "core/SysQuery.h"
#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "core/VelGridPrinter.h"
#include "platform/WindowsPaths.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QVBoxLayout>

TListPattern::TListPattern(QWidget* Form, const QString& ScreenID, const TEditorRules& Rules)
    : form_(Form), screenID_(ScreenID), rules_(Rules) {
    Form->setObjectName(QStringLiteral("frm") + ScreenID);
    cmn_InstallFormRules();
    auto* outer = new QVBoxLayout(Form);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);

    QList<QAction*> options;
    if (Rules.Editors) {
        actAdd = flt_MakeAction(Form, QStringLiteral("actAdd"), QStringLiteral("Add"), QKeySequence(Qt::Key_Insert));
        actUpdate =
            flt_MakeAction(Form, QStringLiteral("actUpdate"), QStringLiteral("Update"), QKeySequence(Qt::Key_Return));
        actUpdate->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        actDelete =
            flt_MakeAction(Form, QStringLiteral("actDelete"), QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
        options = {actAdd, actUpdate, actDelete};
    }
    actExit = flt_MakeAction(Form, QStringLiteral("actExit"), QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    options << actExit;
    sideBar_ = new QVBoxLayout;
    sideBar_->addStretch();
    layout->addLayout(sideBar_);
    options_ = AddSideGroup(QStringLiteral("Options"), options);

    actPrint = flt_MakeAction(Form, QStringLiteral("actPrint"), QStringLiteral("Print"));
    actGridCustom = flt_MakeAction(Form, QStringLiteral("actGridCustom"), QStringLiteral("Customise"));
    actGridExcel = flt_MakeAction(Form, QStringLiteral("actGridExcel"), QStringLiteral("Excel"));
    actGridRestore = flt_MakeAction(Form, QStringLiteral("actGridRestore"), QStringLiteral("Restore"));

    GridColumn = new QVBoxLayout;
    cxGrid1 = new TVelGrid(Form);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    GridColumn->addWidget(cxGrid1, 1);
    layout->addLayout(GridColumn, 1);

    StatusBar1 = new TStatusBar(Form);
    StatusBar1->addPanel(ScreenID, 60);
    StatusBar1->addPanel(QString(), -1);
    outer->addWidget(StatusBar1);

    const auto on = [Form](QAction* action, void (TListPattern::*run)(), TListPattern* pattern) {
        QObject::connect(action, &QAction::triggered, Form, [pattern, run] { (pattern->*run)(); });
    };
    if (Rules.Editors) {
        on(actAdd, &TListPattern::AddExecute, this);
        on(actUpdate, &TListPattern::UpdateExecute, this);
        on(actDelete, &TListPattern::DeleteExecute, this);
    }
    on(actExit, &TListPattern::ExitExecute, this);
    on(actPrint, &TListPattern::PrintExecute, this);
    on(actGridCustom, &TListPattern::GridCustomExecute, this);
    on(actGridExcel, &TListPattern::GridExcelExecute, this);
    on(actGridRestore, &TListPattern::GridRestoreExecute, this);
}

TListPattern::~TListPattern() = default;

void TListPattern::AddOption(QAction* Action) { cmn_AddSideButton(options_, Action); }

QWidget* TListPattern::AddSideGroup(const QString& Title, const QList<QAction*>& Actions) {
    QWidget* group = cmn_MakeSideGroup(form_, Title, Actions);
    group->setObjectName(QStringLiteral("SideBar") + Title);
    sideBar_->insertWidget(sideBar_->count() - 1, group);  // above the stretch
    return group;
}

void TListPattern::LoadGrid(const QString& SQL, const QString& Table, const QString& Program,
                            const QString& ErrorNo) {
    try {
        // The rows go from the engine straight into the grid's store.
        cxGrid1->loadRows([&](db::RowSink& rows) {
            sg_StreamQuery(dm_Company, SQL, rows, Table, ErrorNo, Program, QStringLiteral("BuildGrid"));
        });
    } catch (const db::Error&) {
        // Shown by the read; the grid stays empty.
        cxGrid1->clearRows();
        return;
    }
    cxGrid1->setFocus();
}

bool TListPattern::HasCurrentRow() const { return cxGrid1->currentSourceRow() >= 0; }

void TListPattern::OnCurrentRow(const std::function<void()>& Command) {
    Guarded([&] {
        if (HasCurrentRow()) Command();
    });
}

void TListPattern::GridCommand(int Key) {
    switch (Key) {
    case 124:
        PrintExecute();
        break;
    case 125:
        GridCustomExecute();
        break;
    case 126:
        GridExcelExecute();
        break;
    case 127:
        GridRestoreExecute();
        break;
    case TVelGrid::cmdFirst:
    case TVelGrid::cmdPrior:
    case TVelGrid::cmdNext:
    case TVelGrid::cmdLast:
    case TVelGrid::cmdGroupBox:
    case TVelGrid::cmdFiltering:
        cxGrid1->handleCommand(Key);
        break;
    default:
        break;
    }
}

void TListPattern::OpenEditor(int Function) {
    const auto open = [&] {
        if (!rules_.Editors) return;
        const int recID = Function == 1 ? 0 : cxGrid1->value(QStringLiteral("RecID")).toInt();
        {
            std::unique_ptr<TFleetEditor> editor = CreateEditor();
            editor->xFunction = Function;
            editor->xRecID = recID;
            dialogs().execForm(*editor);
        }
        BuildGrid();
        const bool back = rules_.After == TAfterEditor::EditedRow ||
                          (rules_.After == TAfterEditor::ChangedRow && Function == 2);
        if (back && recID != 0) cxGrid1->locateRecID(recID);
    };
    if (Function == 1)
        Guarded(open);
    else
        OnCurrentRow(open);
}

void TListPattern::AddExecute() { OpenEditor(1); }
void TListPattern::UpdateExecute() { OpenEditor(2); }
void TListPattern::DeleteExecute() { OpenEditor(3); }

std::unique_ptr<TVelGridPrinter> TListPattern::PreparePrint() {
    auto printer = std::make_unique<TVelGridPrinter>(cxGrid1);
    sfvel_SetPrintHeader(printer.get(), screenID_ + QStringLiteral(" - ") + form_->windowTitle(), QString());
    return printer;
}

void TListPattern::PrintExecute() {
    Guarded([&] {
        const std::unique_ptr<TVelGridPrinter> printer = PreparePrint();
        printer->preview(form_);
    });
}

void TListPattern::GridCustomExecute() {
    Guarded([&] { sfvel_CustomiseGrid(cxGrid1, screenID_); });
}

void TListPattern::ShowExcelLine(const QString& Line) {
    const QString shown = StatusBar1->panel(1).Text;
    // What the panel says of its own comes back when the line goes; a text written over the
    // line since is left as it is.
    if (excelLine_.isEmpty() || shown != excelLine_) panelText_ = shown;
    excelLine_ = Line;
    StatusBar1->setPanelText(1, Line.isEmpty() ? panelText_ : Line);
}

void TListPattern::GridExcelExecute() {
    Guarded([&] {
        // An earlier export's file is not this one's: its line goes before this export starts.
        ShowExcelLine(QString());
        bool opened = false;
        const QString file = sfvel_ExportToExcel(cxGrid1, screenID_, &opened);
        if (file.isEmpty()) return;  // nothing was written, and the export said why
        const QString where = platform::nativePath(file);
        // Also where the desktop said it opened the file but shows nothing, the user can find it.
        ShowExcelLine("Excel : " + where);
        if (!opened)
            sg_ShowMessage("The grid was exported to the Excel file\r" + where +
                               "\r\rNo program on this computer opened it: open the file from its folder.",
                           0);
    });
}

void TListPattern::GridRestoreExecute() {
    Guarded([&] { BuildGrid(); });
}

// ---------------------------------------------------------------------------------------------
// In the main window

TListScreen::TListScreen(const QString& ScreenID, const QString& Mask, const TEditorRules& Rules, QWidget* parent)
    : QWidget(parent), TListPattern(this, ScreenID, Rules), mask_(Mask) {}

TListScreen::~TListScreen() = default;

void TListScreen::FormKeyDown(QObject*, int Key) { GridCommand(Key); }

void TListScreen::FormActivate() {
    active_ = true;
    mdi_SetToolbar(mask_);
}

void TListScreen::FormDeactivate() {
    if (!active_) return;
    active_ = false;
    mdi_SetToolbarOff();
}

void TListScreen::ExitExecute() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void TListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (built_) return;
    built_ = true;
    Guarded([&] { BuildGrid(); });
}

void TListScreen::closeEvent(QCloseEvent* event) {
    if (!unregistered_) {
        unregistered_ = true;
        FormDeactivate();
        mdi_UnregisterForm(mdi_FormNumber(this));
        cxGrid1->clearRows();
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// In a dialog

TListDialog::TListDialog(const QString& ScreenID, const TEditorRules& Rules, QWidget* parent)
    : QDialog(parent), TListPattern(this, ScreenID, Rules) {}

TListDialog::~TListDialog() = default;

void TListDialog::ExitExecute() { reject(); }

void TListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (built_) return;
    built_ = true;
    Guarded([&] { BuildGrid(); });
    cmn_FitToScreen(this);
}
