#pragma once

// A Dialogs replacement for tests: records every dialog call with its values and answers from
// scripts instead of showing anything. It installs itself for its lifetime.

#include "core/SysDialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class RecordingDialogs final : public Dialogs {
public:
    enum class Kind { SystemError, Information, Message, Warning, AskYesNo, SecurityAccess, AppShutdown, MessageBox, Form };

    struct Call {
        explicit Call(Kind k) : kind(k) {}
        Kind kind;
        QString errorNo;   // system error, security access
        QString message;   // the text shown: xMessage / xWarning / the box text
        QString comment;   // system error
        QString prgName;   // system error, security access
        QString routine;   // system error, security access
        QString version;   // system error, information
        QString logMsg;    // system error
        QString title;     // yes/no title, box title, form caption
        int timer = 0;     // information, message, warning
        int offset = 0;    // security access
        MsgIcon icon = MsgIcon::None;
        int buttons = 0;   // message box
        QString formClass; // execForm: the form's class name
    };

    RecordingDialogs() { setDialogs(this); }
    ~RecordingDialogs() override { setDialogs(nullptr); }
    RecordingDialogs(const RecordingDialogs&) = delete;
    RecordingDialogs& operator=(const RecordingDialogs&) = delete;

    std::vector<Call> calls;

    // Answers, used in order; when a queue is empty the default answer is given.
    std::deque<bool> yesNoAnswers;           // default false (the dialog closed without a choice)
    std::deque<bool> shutdownAnswers;        // default true (the user returned to the program)
    std::deque<int> messageBoxAnswers;       // default: the first button offered (MsgOk first)
    std::deque<std::function<int(QDialog&)>> formScripts;  // default: Rejected, form untouched

    // Runs at each call after it is recorded (e.g. to look at the session during the dialog).
    std::function<void(const Call&)> onCall;

    int count(Kind kind) const;
    const Call& last() const;                // throws when nothing was recorded
    // The calls of one kind, in order: the recorder's own store, so a reference to one of them
    // stays good while the recorder lives, later calls included, until clear().
    const std::deque<Call>& of(Kind kind) const;
    void clear();

    void systemError(const SystemErrorValues& values) override;
    void information(const QString& xMessage, const QString& xVersion, int xTimer) override;
    void message(const QString& xMessage, int xTimer) override;
    void warning(const QString& xWarning, int xTimer) override;
    bool askYesNo(const QString& xTitle, const QString& xMessage) override;
    void securityAccess(const QString& xErrorNo, const QString& xPrgName, const QString& xRoutine, int Offset) override;
    bool appShutdown() override;
    int messageBox(MsgIcon icon, const QString& title, const QString& text, int buttons) override;
    int execForm(QDialog& form) override;

private:
    void record(Call call);

    std::map<Kind, std::deque<Call>> byKind_;
};
