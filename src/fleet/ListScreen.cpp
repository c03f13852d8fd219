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
#include "signin/SysLogInForms.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

QAction* makeAction(QWidget* owner, const QString& text, const QKeySequence& key = {}) {
    auto* action = new QAction(text, owner);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The screen's keys work wherever the focus is inside it, not in the other children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    owner->addAction(action);
    return action;
}

}  // namespace

TFleetEditor::TFleetEditor(QWidget* parent) : QDialog(parent) { cmn_InstallFormRules(); }

void TFleetEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
    // What FormShow filled in (combo items, the row) decides the size.
    cmn_FitToScreen(this);
    cmn_FocusFirstField(this);
}

void TFleetEditor::RunSaveAndClose() {
    if (!sg_BatchText(1).isEmpty() && gData && !gData->vel_ExecSQL(1)) return;
    accept();
}

TListScreen::TListScreen(const QString& ScreenID, const QString& Mask, QWidget* parent)
    : QWidget(parent), screenID_(ScreenID), mask_(Mask) {
    setObjectName(QStringLiteral("frm") + ScreenID);
    cmn_InstallFormRules();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);

    auto* side = new QGroupBox(QStringLiteral("Options"), this);
    side->setObjectName(QStringLiteral("SideBarOptions"));
    SideBarOptions = new QVBoxLayout(side);
    actAdd = makeAction(this, QStringLiteral("Add"), QKeySequence(Qt::Key_Insert));
    actUpdate = makeAction(this, QStringLiteral("Update"), QKeySequence(Qt::Key_Return));
    actUpdate->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    actDelete = makeAction(this, QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
    actExit = makeAction(this, QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    for (QAction* action : {actAdd, actUpdate, actDelete, actExit}) {
        auto* button = new QToolButton(side);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        SideBarOptions->addWidget(button);
    }
    SideBarOptions->addStretch();
    layout->addWidget(side);

    actPrint = makeAction(this, QStringLiteral("Print"));
    actGridCustom = makeAction(this, QStringLiteral("Customise"));
    actGridExcel = makeAction(this, QStringLiteral("Excel"));
    actGridRestore = makeAction(this, QStringLiteral("Restore"));

    cxGrid1 = new TVelGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    layout->addWidget(cxGrid1, 1);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->addPanel(ScreenID, 60);
    StatusBar1->addPanel(QString(), -1);
    outer->addWidget(StatusBar1);

    connect(actAdd, &QAction::triggered, this, &TListScreen::AddExecute);
    connect(actUpdate, &QAction::triggered, this, &TListScreen::UpdateExecute);
    connect(actDelete, &QAction::triggered, this, &TListScreen::DeleteExecute);
    connect(actExit, &QAction::triggered, this, &TListScreen::ExitExecute);
    connect(actPrint, &QAction::triggered, this, &TListScreen::PrintExecute);
    connect(actGridCustom, &QAction::triggered, this, &TListScreen::GridCustomExecute);
    connect(actGridExcel, &QAction::triggered, this, &TListScreen::GridExcelExecute);
    connect(actGridRestore, &QAction::triggered, this, &TListScreen::GridRestoreExecute);
}

TListScreen::~TListScreen() = default;

void flt_Guarded(QWidget* Owner, const std::function<void()>& Command) {
    const QString title = Owner ? Owner->windowTitle() : QString();
    try {
        Command();
    } catch (const std::exception& e) {
        dialogs().messageBox(MsgIcon::Error, title, QString::fromUtf8(e.what()), MsgOk);
    } catch (...) {
        dialogs().messageBox(MsgIcon::Error, title, QStringLiteral("Unknown error"), MsgOk);
    }
}

void TListScreen::LoadGrid(const QString& SQL, const QString& Table, const QString& Program) {
    try {
        cxGrid1->setRows(
            sg_OpenQuery(dm_Company, SQL, Table, QStringLiteral("999999"), Program, QStringLiteral("BuildGrid")));
    } catch (const db::Error&) {
        // Shown by the read; the grid stays empty.
        cxGrid1->clearRows();
        return;
    }
    cxGrid1->setFocus();
}

void TListScreen::FormKeyDown(QObject*, int Key) {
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

void TListScreen::FormActivate() {
    active_ = true;
    mdi_SetToolbar(mask_);
}

void TListScreen::FormDeactivate() {
    if (!active_) return;
    active_ = false;
    mdi_SetToolbar(QStringLiteral("NNNNNNNNNN"));
}

void TListScreen::OpenEditor(int Function) {
    Guarded([&] {
        int recID = 0;
        if (Function != 1) recID = cxGrid1->value(QStringLiteral("RecID")).toInt();
        {
            std::unique_ptr<TFleetEditor> editor = CreateEditor();
            editor->xFunction = Function;
            editor->xRecID = recID;
            dialogs().execForm(*editor);
        }
        BuildGrid();
        if (recID != 0) cxGrid1->locateRecID(recID);
    });
}

void TListScreen::AddExecute() { OpenEditor(1); }
void TListScreen::UpdateExecute() { OpenEditor(2); }
void TListScreen::DeleteExecute() { OpenEditor(3); }

void TListScreen::ExitExecute() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

std::unique_ptr<TVelGridPrinter> TListScreen::PreparePrint() {
    auto printer = std::make_unique<TVelGridPrinter>(cxGrid1);
    sfvel_SetPrintHeader(printer.get(), screenID_ + QStringLiteral(" - ") + windowTitle(), QString());
    return printer;
}

void TListScreen::PrintExecute() {
    Guarded([&] {
        const std::unique_ptr<TVelGridPrinter> printer = PreparePrint();
        QPrinter target(QPrinter::HighResolution);
        printer->preparePrinter(target);
        QPrintPreviewDialog preview(&target, this);
        // Large enough to read a page; the fit rule keeps it on the screen.
        const QRect area = cmn_ScreenArea(&preview);
        preview.resize(area.width() * 4 / 5, area.height() * 4 / 5);
        connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                [&printer](QPrinter* device) { printer->print(*device); });
        dialogs().execForm(preview);
    });
}

void TListScreen::GridCustomExecute() {
    Guarded([&] { sfvel_CustomiseGrid(cxGrid1, screenID_); });
}

void TListScreen::GridExcelExecute() {
    Guarded([&] {
        bool opened = false;
        const QString file = sfvel_ExportToExcel(cxGrid1, screenID_, &opened);
        if (file.isEmpty()) return;  // nothing was written
        const QString where = platform::nativePath(file);
        // Also where the desktop said it opened the file but shows nothing, the user can find it.
        StatusBar1->setPanelText(1, "Excel : " + where);
        if (!opened)
            sg_ShowMessage("The grid was exported to the Excel file\r" + where +
                               "\r\rNo program on this computer opened it: open the file from its folder.",
                           0);
    });
}

void TListScreen::GridRestoreExecute() {
    Guarded([&] { BuildGrid(); });
}

void TListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (built_) return;
    built_ = true;
    // Inside the main window's MDI area the tool bar follows the active child.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = frame->mdiArea()) {
            connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* now) {
                if (now == frame) FormActivate();
                else FormDeactivate();
            });
            if (area->activeSubWindow() == frame) FormActivate();
        }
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
