#include "fleet/MAIN000.h"

#include "core/CMNForm.h"
#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmoraDayEnd.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/SysMDI.h"
#include "core/SysStatusBar.h"
#include "fleet/MAIN000Screens.h"
#include "platform/Launcher.h"
#include "platform/RunningModules.h"
#include "signin/CMN994.h"
#include "signin/SysLogIn.h"
#include "signin/SysLogInForms.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <stdexcept>

namespace {

// The children, the one the user last worked in first.
QList<QMdiSubWindow*> topmostFirst(QMdiArea* area) {
    QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    std::reverse(list.begin(), list.end());
    return list;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Launcher and tool bar

bool TfrmMAIN000::OpenScreen(const QString& Keyword, const QString& Title) {
    const bool ctrl = CtrlHeld ? CtrlHeld() : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (Session.DayEndRunning == QLatin1String("Y")) DayEndProgressCheck();
    const QString today = sg_GetServerDate(0);
    if (sLogInDate < today) {
        sLogInDate = today;
        End_Of_Day_Check();
    }

    const TScreenEntry* entry = main_FindScreen(Keyword);
    if (!entry) return false;
    if (!ctrl) {
        for (QMdiSubWindow* child : topmostFirst(mdiArea)) {
            QWidget* form = child->widget();
            if (!form || !form->metaObject()->inherits(entry->FormClass.meta)) continue;
            if (entry->SameScreen && !entry->SameScreen(form)) continue;
            bringForward(child);
            return true;
        }
    }

    Session.FormCounter += 1;
    Session.PendingTitle = Title;
    QWidget* form = entry->FormClass.create();
    QMdiSubWindow* child = mdi_AddForm(form);
    child->move((width() - child->width()) / 2, 10);
    // Never larger than the area or partly outside it.
    cmn_FitInto(child, mdiArea->viewport()->rect(), QMargins(), cmn_TitleWidth(child));
    mdi_ShowNewForm(child, Keyword);
    return false;
}

void TfrmMAIN000::bringForward(QWidget* Child) {
    auto* child = qobject_cast<QMdiSubWindow*>(Child);
    if (!child) return;
    mdi_BringForward(child, [this](const QMdiSubWindow* c) { return QPoint((width() - c->width()) / 2, 10); });
}

void TfrmMAIN000::OpenCodeTable(const QString& CodeType, const QString& CodeCaption, const QString& DescCaption,
                                const QString& TitleText) {
    sg_ClearWorkValues(QString());
    Session.WorkStr[1] = CodeType;
    for (int i = 2; i <= 7; ++i) Session.WorkStr[i] = QStringLiteral("N");
    Session.WorkStr[8] = CodeCaption;
    Session.WorkStr[9] = DescCaption;
    OpenScreen(QStringLiteral("UTL924"), TitleText + CodeType + "]");
}

void TfrmMAIN000::SendCommand(const QString& Word) {
    const int code = main_CommandCode(Word);
    QMdiSubWindow* active = mdiArea->activeSubWindow();
    QWidget* form = active ? active->widget() : nullptr;
    if (!code || !form || form->metaObject()->indexOfMethod("FormKeyDown(QObject*,int)") < 0) return;
    try {
        QMetaObject::invokeMethod(form, "FormKeyDown", Qt::DirectConnection, Q_ARG(QObject*, this), Q_ARG(int, code));
    } catch (const std::exception& e) {
        showException(dm_ErrorText(e));
    }
}

QString TfrmMAIN000::runTool(const QString& Code) {
    const TToolRun* run = main_FindTool(Code);
    if (!run) return QString();
    try {
        return (*run)(this);
    } catch (const std::exception& e) {
        showException(dm_ErrorText(e));
        return QString();
    }
}

void TfrmMAIN000::btnMainFormsClick() {
    const QString number = sg_Trim(runTool(QStringLiteral("CMN009")));
    if (number.isEmpty()) return;
    for (QMdiSubWindow* child : mdiArea->subWindowList()) {
        if (child->widget() && mdi_FormNumber(child->widget()) == number) {
            bringForward(child);
            return;
        }
    }
}

void TfrmMAIN000::acSwopModulesExecute() {
    if (acSwopModules->isEnabled()) runTool(QStringLiteral("CMN998"));
}

void TfrmMAIN000::btnSystemInfoClick() {
    // Rights withdrawn since the sign-in leave the menu too (the menu rights only ever disable).
    if (runTool(QStringLiteral("CMN902")) == QLatin1String("REFRESHED")) guardedStep([this] { SetMenuRights(); });
}

void TfrmMAIN000::acSwopCompanyExecute() {
    if (Session.BranchCategory != QLatin1String("H") && Session.BranchCategory != QLatin1String("T")) return;
    // The change-branch dialog answers "OK" when it has switched the session to another branch.
    if (runTool(QStringLiteral("CMN997")) == QLatin1String("OK")) EndSwitch();
}

void TfrmMAIN000::btnTeamViewerClick() { platform::launcher().start(QStringLiteral("velHELP"), {}, QString()); }

void TfrmMAIN000::MessageStatusBarClick(int Panel) {
    const TScreenEntry* viewer = main_FindScreen(QStringLiteral("VEL126"));
    if (Panel != 2 || !viewer) return;
    try {
        Session.PendingTitle = QStringLiteral("View End-of-Day Logs");
        mdi_OpenForm(viewer->FormClass, true, QString());
    } catch (const std::exception& e) {
        showException(dm_ErrorText(e));
    }
}

void TfrmMAIN000::ExeIdleLock() {
    sg_ShowAppShutdown();
    ExeIdle->UnLock();
}

// ---------------------------------------------------------------------------------------------
// Database switch

void TfrmMAIN000::SwopDatabase() {
    QString choice;
    {
        TfrmCMN994 form(this);
        dialogs().execForm(form);
        if (form.xReturn != QLatin1String("OK")) return;
        choice = form.xDBDisplayName;
    }
    if (sg_Trim(choice).isEmpty()) return;
    sg_SetCursor(QStringLiteral("BUSY"));

    // A refused sign-in puts the whole session and the company connection back, so the open
    // screens go on working on the database they show.
    const TSessionCopy kept;
    const auto restore = [&] {
        kept.Restore();
        const TSession& previous = kept.session();
        try {
            if (!gData->ConnectDB_VEL(previous.DBConnector, previous.DBHost, previous.DBName, previous.DBUser,
                                      previous.DBPswd, previous.DBOnAzure))
                throw std::runtime_error("The company database could not be connected again");
            Session.SPID = gData->VEL_GetSPID();
        } catch (const std::exception& e) {
            mdi_CloseAllForms();
            showException(dm_ErrorText(e));
        }
    };

    try {
        if (!VerifyDatabase(choice)) {
            sg_StatusMessage(QStringLiteral("Error"), QStringLiteral("Invalid Database Selected"), StatusBar1, 1);
            sg_SetCursor(QStringLiteral("RESET"));
            return;
        }
    } catch (const std::exception&) {
        // The look-up has shown its error; nothing was changed.
        kept.Restore();
        sg_SetCursor(QStringLiteral("RESET"));
        return;
    }

    bool ok = false;
    QString reason;
    try {
        ok = sli_LogIn(Session.UserCode, Session.UserPswd, Session.DBIndex, QString(), QString());
        reason = Session.LastError;
    } catch (const std::exception& e) {
        reason = sg_Trim(Session.LastError).isEmpty() ? dm_ErrorText(e) : Session.LastError;
    }

    if (ok) {
        EndSwitch();
    } else {
        restore();
        if (!sg_Trim(reason).isEmpty())
            dialogs().messageBox(MsgIcon::Error, kCaption, "System Log-In ERROR" + QStringLiteral("\r\r") + reason, MsgOk);
    }
    sg_SetCursor(QStringLiteral("RESET"));
}

// The session has changed company (and perhaps database): no screen may go on with rows of the
// old one, and the bars and menu rights follow the new one. The menu rights only ever disable.
void TfrmMAIN000::EndSwitch() {
    mdi_CloseAllForms();
    guardedStep([this] { FillStatusBars(false); });
    HeadOfficeBar->hide();
    if (Session.BranchCategory == QLatin1String("H")) HeadOfficeBar->show();
    guardedStep([this] { SetMenuRights(); });
}
