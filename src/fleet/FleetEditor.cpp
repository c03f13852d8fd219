#include "fleet/FleetEditor.h"

#include "core/CMNForm.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysQuery.h"
#include "core/SysStatusBar.h"
#include "fleet/FleetFields.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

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

QAction* flt_MakeAction(QWidget* Owner, const QString& Name, const QString& Text, const QKeySequence& Key) {
    QAction* action = cmn_MakeAction(Owner, Name, Text, Key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

TFleetEditor::TFleetEditor(const QString& ScreenID, QWidget* parent) : QDialog(parent) {
    cmn_InstallFormRules();
    setObjectName(QStringLiteral("frm") + ScreenID);
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    actSave = cmn_MakeAction(this, QStringLiteral("actSave"), QStringLiteral("Save"), QKeySequence(Qt::Key_F10));
    actExit = cmn_MakeAction(this, QStringLiteral("actExit"), QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    QWidget* side = cmn_MakeSideGroup(this, QStringLiteral("Options"), {actSave, actExit});
    side->setObjectName(QStringLiteral("SideBarOptions"));
    btnSave = side->findChildren<QToolButton*>().value(0);
    static_cast<QVBoxLayout*>(side->layout())->addStretch();
    body->addWidget(side);

    pnlInput = new QWidget(this);
    pnlInput->setObjectName(QStringLiteral("pnlInput"));
    body->addWidget(pnlInput, 1);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->addPanel(ScreenID, 60);
    StatusBar1->addPanel(QString(), -1);  // messages make it owner-drawn
    outer->addWidget(StatusBar1);

    connect(actSave, &QAction::triggered, this, &TFleetEditor::SaveExecute);
    connect(actExit, &QAction::triggered, this, &TFleetEditor::ExitExecute);
}

void TFleetEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
    if (xFunction == 3) ShowDeleteMode();
    // What FormShow filled in (combo items, the row) decides the size.
    cmn_FitToScreen(this);
    cmn_FocusFirstField(this);
}

void TFleetEditor::ShowDeleteMode() {
    pnlInput->setEnabled(false);
    actSave->setText(QStringLiteral("DELETE"));
    sg_StatusMessage(QStringLiteral("Error"), QStringLiteral("Press [F10] to Delete"), StatusBar1, 1);
}

db::ResultSet flt_ReadRow(const QString& SQL, const QString& Table, const QString& Program, const QString& ErrorNo) {
    return sg_TryOpenQuery(dm_Company, SQL, Table, ErrorNo, Program, QStringLiteral("ExtractData"))
        .value_or(db::ResultSet{});
}

bool TFleetEditor::TakeTypedValues() {
    for (TReadBox* box : pnlInput->findChildren<TReadBox*>()) {
        if (!box->isEnabled() || box->isReadOnly() || box->take()) continue;
        cmn_FocusAndSelect(box);
        return false;
    }
    return true;
}

bool TFleetEditor::Refuse(const QString& Message, QWidget* Focus) {
    sg_StatusMessage(QStringLiteral("Error"), Message, StatusBar1, 1);
    cmn_FocusAndSelect(Focus);
    return false;
}

void TFleetEditor::SaveExecute() {
    flt_Guarded(this, [&] {
        if (xFunction != 3 || ValidatesDelete) {
            sg_ClearStatusMessage(StatusBar1, 1);
            if (!TakeTypedValues() || !ValidateData()) return;
        }
        sg_ClearSQL();
        switch (xFunction) {
        case 1:
            InsertData();
            break;
        case 2:
            UpdateData();
            break;
        case 3:
            DeleteData();
            break;
        default:
            break;
        }
        RunSaveAndClose();
    });
}

void TFleetEditor::ExitExecute() { reject(); }

void TFleetEditor::RunSaveAndClose() {
    if (!sg_BatchText(1).isEmpty() && gData) {
        if (!gData->vel_ExecSQL(1)) return;
        // A change is the one UPDATE of the editor's row by its RecID: when it changed no row,
        // the row has gone since the editor read it (another workstation deleted it) and
        // nothing was written. An engine that tells no count leaves the save as it was.
        if (xFunction == 2 && gData->vel_RowsChanged() == 0) {
            sg_StatusMessage(QStringLiteral("Error"), QStringLiteral("Record no longer Exists - Changes Not Saved"),
                             StatusBar1, 1);
            return;
        }
    }
    accept();
}
