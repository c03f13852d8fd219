#include "core/SysDialogs.h"

#include "core/CMNForm.h"
#include "core/CMN001.h"
#include "core/CMN002.h"
#include "core/CMN003.h"
#include "core/CMN004.h"
#include "core/CMN006.h"
#include "core/CMN008.h"
#include "core/CMN012.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>

#include <exception>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// The replaceable dialogs

namespace {

QtDialogs qtDialogs;
Dialogs* current = nullptr;

bool terminating = false;
std::function<void()> terminator;

ErrorMessageSource& errorMessageSource() {
    static ErrorMessageSource source;
    return source;
}

QWidget* dialogParent() { return QApplication::activeWindow(); }

// The common dialogs stand in the middle of the screen, not of the window that opened them.
void centreOnScreen(QWidget& form) { form.move(sg_CentreLeft(&form, 0), sg_CentreTop(&form, 0)); }

}  // namespace

Dialogs& dialogs() { return current ? *current : qtDialogs; }
void setDialogs(Dialogs* d) { current = d; }

void sg_TerminateApplication() {
    terminating = true;
    if (terminator) {
        terminator();
        return;
    }
    QCoreApplication::exit(0);
}

bool sg_ApplicationTerminating() { return terminating; }
void sg_SetApplicationTerminator(std::function<void()> t) { terminator = std::move(t); }
void sg_ResetApplicationTerminating() { terminating = false; }

void sg_ProcessPendingMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Once the application is ending, no further dialog is shown: each answers as if closed. Every
// form fits the screen and opens in its first field.
int QtDialogs::execForm(QDialog& form) {
    if (sg_ApplicationTerminating()) return int(QDialog::Rejected);
    cmn_FitToScreen(&form);
    cmn_FocusFirstField(&form);
    return form.exec();
}

void QtDialogs::systemError(const SystemErrorValues& values) {
    TfrmCMN001 form(dialogParent());
    static_cast<SystemErrorValues&>(form) = values;
    if (sg_Trim(values.xComment).isEmpty()) form.hideComments();
    centreOnScreen(form);
    execForm(form);
}

namespace {
// Shows one of the timed message dialogs centred on the screen.
template <class Form>
void showTimed(QtDialogs& shower, QString Form::*text, const QString& value, int xTimer,
               const QString& xVersion = QString()) {
    Form form(dialogParent());
    form.*text = value;
    form.xTimer = xTimer;
    if constexpr (std::is_same_v<Form, TfrmCMN002>) form.xVersion = xVersion;
    centreOnScreen(form);
    shower.execForm(form);
}
}  // namespace

void QtDialogs::information(const QString& xMessage, const QString& xVersion, int xTimer) {
    showTimed(*this, &TfrmCMN002::xMessage, xMessage, xTimer, xVersion);
}

void QtDialogs::message(const QString& xMessage, int xTimer) { showTimed(*this, &TfrmCMN003::xMessage, xMessage, xTimer); }

void QtDialogs::warning(const QString& xWarning, int xTimer) { showTimed(*this, &TfrmCMN006::xWarning, xWarning, xTimer); }

bool QtDialogs::askYesNo(const QString& xTitle, const QString& xMessage) {
    TfrmCMN004 form(dialogParent());
    form.xTitle = xTitle;
    form.xMessage = xMessage;
    centreOnScreen(form);
    execForm(form);
    return form.xResult;
}

void QtDialogs::securityAccess(const QString& xErrorNo, const QString& xPrgName, const QString& xRoutine,
                               int Offset) {
    TfrmCMN008 form(dialogParent());
    form.xErrorNo = xErrorNo;
    form.xPrgName = xPrgName;
    form.xRoutine = xRoutine;
    form.move(sg_CentreLeft(&form, Offset), sg_CentreTop(&form, 0));
    execForm(form);
}

bool QtDialogs::appShutdown() {
    TfrmCMN012 form(dialogParent());
    execForm(form);
    return !form.xTimedOut;
}

int QtDialogs::messageBox(MsgIcon icon, const QString& title, const QString& text, int buttons) {
    if (sg_ApplicationTerminating()) return buttons & MsgCancel ? MsgCancel : buttons & MsgNo ? MsgNo : MsgOk;
    static const std::pair<MsgButton, QMessageBox::StandardButton> map[] = {
        {MsgOk, QMessageBox::Ok},       {MsgCancel, QMessageBox::Cancel}, {MsgYes, QMessageBox::Yes},
        {MsgNo, QMessageBox::No},       {MsgAbort, QMessageBox::Abort},   {MsgRetry, QMessageBox::Retry},
        {MsgIgnore, QMessageBox::Ignore},
    };
    QMessageBox::StandardButtons standard;
    for (const auto& [ours, theirs] : map)
        if (buttons & ours) standard |= theirs;
    if (!standard) standard = QMessageBox::Ok;
    const QMessageBox::Icon qicon = icon == MsgIcon::Information ? QMessageBox::Information
                                    : icon == MsgIcon::Warning   ? QMessageBox::Warning
                                    : icon == MsgIcon::Error     ? QMessageBox::Critical
                                    : icon == MsgIcon::Question  ? QMessageBox::Question
                                                                 : QMessageBox::NoIcon;
    QMessageBox box(qicon, title.isEmpty() ? QApplication::applicationDisplayName() : title, text, standard,
                    dialogParent());
    // The box sizes itself to its text when shown; a row as wide as its title keeps that whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int room = qMin(cmn_TitleWidth(&box), cmn_ScreenArea(&box).width() / 2) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const int pressed = box.exec();
    for (const auto& [ours, theirs] : map)
        if (pressed == theirs) return ours;
    return buttons & MsgCancel ? MsgCancel : MsgOk;
}

// ---------------------------------------------------------------------------------------------
// The wrappers

void sg_SetErrorMessageSource(ErrorMessageSource source) { errorMessageSource() = std::move(source); }

bool sg_GetErrorMessage(int ErrorNo) {
    Session.LastError.clear();
    Session.LastComment.clear();
    if (!errorMessageSource()) return false;
    std::optional<ErrorMessageRow> row;
    try {
        row = errorMessageSource()(ErrorNo);
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("999999"),
                           "SQL Error on Table: zcErrorMessages :-\r" + QString::fromUtf8(e.what()),
                           QStringLiteral("Uni"), QString());
        throw;
    }
    if (!row) return false;
    Session.LastError = row->Message;
    Session.LastComment = row->Comment;
    return true;
}

void sg_ShowSystemError(const QString& ErrorNo, const QString& Message, const QString& PrgName,
                        const QString& Routine) {
    sg_ClearWorkValues(QString());
    QString message = Message;
    if (ErrorNo.startsWith('&')) {
        // A number that is no number has nothing to look up; a failed look-up has shown its own
        // error, and the caller's message still follows.
        bool isNumber = false;
        const int number = ErrorNo.mid(1).toInt(&isNumber);
        if (isNumber) {
            try {
                if (sg_GetErrorMessage(number)) message = Session.LastError;
            } catch (const std::exception&) {
            }
        }
    }
    SystemErrorValues values;
    values.xErrorNo = ErrorNo;
    values.xMessage = "\r" + message;
    values.xComment = "\r" + Session.LastComment;
    values.xRoutine = Routine;
    values.xPrgName = PrgName;
    values.xVersion = Session.EXEVersion;
    if (!sg_Trim(Session.LogMsg).isEmpty()) {
        values.xLogMsg = Session.LogMsg;
        Session.LogMsg.clear();
    }
    dialogs().systemError(values);
    Session.LastError.clear();
    Session.LastComment.clear();
    sg_ProcessPendingMessages();
}

void sg_ShowInformation(const QString& Text, int TimeMs) {
    dialogs().information(Text, Session.EXEVersion, TimeMs);
    sg_ProcessPendingMessages();
}

void sg_ShowMessage(const QString& Text, int TimeMs) {
    dialogs().message(Text, TimeMs);
    sg_ProcessPendingMessages();
}

void sg_ShowWarning(const QString& Text, int TimeMs) {
    dialogs().warning(Text, TimeMs);
    sg_ProcessPendingMessages();
}

bool sg_AskYesNo(const QString& Title, const QString& Message) {
    const bool yes = dialogs().askYesNo(Title, "\r" + Message);
    sg_ProcessPendingMessages();
    return yes;
}

void sg_ShowSecurityAccess(const QString& ErrorNo, const QString& PrgName, const QString& Routine, int Offset) {
    dialogs().securityAccess(ErrorNo, PrgName, Routine, Offset);
    sg_ProcessPendingMessages();
}

bool sg_ShowAppShutdown() { return dialogs().appShutdown(); }

int sg_CentreOffset(int screenExtent, int formExtent, int Offset) {
    return (screenExtent - formExtent) / 2 + (Offset > 0 ? Offset * 10 : 0);
}

namespace {
QSize screenSize(const QWidget* form) {
    const QScreen* screen = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}
}  // namespace

int sg_CentreTop(const QWidget* Form, int Offset) {
    return sg_CentreOffset(screenSize(Form).height(), Form->frameGeometry().height(), Offset);
}

int sg_CentreLeft(const QWidget* Form, int Offset) {
    return sg_CentreOffset(screenSize(Form).width(), Form->frameGeometry().width(), Offset);
}
