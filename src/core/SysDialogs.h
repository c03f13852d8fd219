#pragma once

// Every dialog of the program goes through one replaceable Dialogs object: the routines below
// fill in the values and hand them over; the Qt implementation shows the forms, and tests put a
// recording object in its place that records each call and answers as scripted.

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons of a plain message box (combinable); the answer is the one pressed.
enum MsgButton : int { MsgOk = 1, MsgCancel = 2, MsgYes = 4, MsgNo = 8, MsgAbort = 16, MsgRetry = 32, MsgIgnore = 64 };

// The values of the system error dialog, as its wrapper prepares them.
struct SystemErrorValues {
    QString xErrorNo;
    QString xMessage;
    QString xComment;
    QString xRoutine;
    QString xPrgName;
    QString xVersion;
    QString xLogMsg;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void systemError(const SystemErrorValues& values) = 0;
    virtual void information(const QString& xMessage, const QString& xVersion, int xTimer) = 0;
    virtual void message(const QString& xMessage, int xTimer) = 0;
    virtual void warning(const QString& xWarning, int xTimer) = 0;
    virtual bool askYesNo(const QString& xTitle, const QString& xMessage) = 0;
    virtual void securityAccess(const QString& xErrorNo, const QString& xPrgName, const QString& xRoutine,
                                int Offset) = 0;
    // The idle countdown; false when it ran out (the application is then being ended).
    virtual bool appShutdown() = 0;
    // A plain message box of the platform; returns the button pressed (one of buttons).
    virtual int messageBox(MsgIcon icon, const QString& title, const QString& text, int buttons) = 0;
    // Any other modal form: shows it and returns its result code.
    virtual int execForm(QDialog& form) = 0;
};

// Shows the forms of this program.
class QtDialogs final : public Dialogs {
public:
    void systemError(const SystemErrorValues& values) override;
    void information(const QString& xMessage, const QString& xVersion, int xTimer) override;
    void message(const QString& xMessage, int xTimer) override;
    void warning(const QString& xWarning, int xTimer) override;
    bool askYesNo(const QString& xTitle, const QString& xMessage) override;
    void securityAccess(const QString& xErrorNo, const QString& xPrgName, const QString& xRoutine,
                        int Offset) override;
    bool appShutdown() override;
    int messageBox(MsgIcon icon, const QString& title, const QString& text, int buttons) override;
    int execForm(QDialog& form) override;
};

Dialogs& dialogs();
void setDialogs(Dialogs* d);  // nullptr restores the Qt dialogs

// Ending the application (the error dialog's terminate button, the idle countdown). The default
// leaves every event loop and marks the application as ending, after which no dialog is shown.
void sg_TerminateApplication();
bool sg_ApplicationTerminating();
void sg_SetApplicationTerminator(std::function<void()> terminator);  // empty restores the default
void sg_ResetApplicationTerminating();                               // for tests

// The error-message table of the common database, looked up by number for the current suite.
// The data modules install the query; it may throw db::Error. Without a source nothing is found.
struct ErrorMessageRow {
    QString Message;
    QString Comment;
};
using ErrorMessageSource = std::function<std::optional<ErrorMessageRow>(int ErrorNo)>;
void sg_SetErrorMessageSource(ErrorMessageSource source);

void sg_ShowSystemError(const QString& ErrorNo, const QString& Message, const QString& PrgName,
                        const QString& Routine);
void sg_ShowInformation(const QString& Text, int TimeMs);
void sg_ShowMessage(const QString& Text, int TimeMs);
void sg_ShowWarning(const QString& Text, int TimeMs);
bool sg_AskYesNo(const QString& Title, const QString& Message);
void sg_ShowSecurityAccess(const QString& ErrorNo, const QString& PrgName, const QString& Routine, int Offset);
bool sg_ShowAppShutdown();
bool sg_GetErrorMessage(int ErrorNo);

// Top and left at which Form stands centred on the screen, moved down (right) 10 pixels per step
// of a positive Offset.
int sg_CentreTop(const QWidget* Form, int Offset);
int sg_CentreLeft(const QWidget* Form, int Offset);
int sg_CentreOffset(int screenExtent, int formExtent, int Offset);

// Lets queued painting and timers run; user input waits, so no key press re-enters the caller.
void sg_ProcessPendingMessages();
