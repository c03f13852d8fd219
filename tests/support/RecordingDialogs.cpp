#include "support/RecordingDialogs.h"

#include <QDialog>

#include <stdexcept>

namespace {

template <class T>
T takeAnswer(std::deque<T>& answers, T fallback) {
    if (answers.empty()) return fallback;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

int RecordingDialogs::count(Kind kind) const {
    int n = 0;
    for (const auto& c : calls) n += c.kind == kind;
    return n;
}

const RecordingDialogs::Call& RecordingDialogs::last() const {
    if (calls.empty()) throw std::logic_error("no dialog was shown");
    return calls.back();
}

const std::deque<RecordingDialogs::Call>& RecordingDialogs::of(Kind kind) const {
    static const std::deque<Call> none;
    const auto found = byKind_.find(kind);
    return found == byKind_.end() ? none : found->second;
}

void RecordingDialogs::clear() {
    calls.clear();
    byKind_.clear();
}

void RecordingDialogs::record(Call call) {
    byKind_[call.kind].push_back(call);
    calls.push_back(std::move(call));
    if (onCall) onCall(calls.back());
}

void RecordingDialogs::systemError(const SystemErrorValues& v) {
    Call c{Kind::SystemError};
    c.errorNo = v.xErrorNo;
    c.message = v.xMessage;
    c.comment = v.xComment;
    c.prgName = v.xPrgName;
    c.routine = v.xRoutine;
    c.version = v.xVersion;
    c.logMsg = v.xLogMsg;
    record(c);
}

void RecordingDialogs::information(const QString& xMessage, const QString& xVersion, int xTimer) {
    Call c{Kind::Information};
    c.message = xMessage;
    c.version = xVersion;
    c.timer = xTimer;
    record(c);
}

void RecordingDialogs::message(const QString& xMessage, int xTimer) {
    Call c{Kind::Message};
    c.message = xMessage;
    c.timer = xTimer;
    record(c);
}

void RecordingDialogs::warning(const QString& xWarning, int xTimer) {
    Call c{Kind::Warning};
    c.message = xWarning;
    c.timer = xTimer;
    record(c);
}

bool RecordingDialogs::askYesNo(const QString& xTitle, const QString& xMessage) {
    Call c{Kind::AskYesNo};
    c.title = xTitle;
    c.message = xMessage;
    record(c);
    return takeAnswer(yesNoAnswers, false);
}

void RecordingDialogs::securityAccess(const QString& xErrorNo, const QString& xPrgName, const QString& xRoutine,
                                      int Offset) {
    Call c{Kind::SecurityAccess};
    c.errorNo = xErrorNo;
    c.prgName = xPrgName;
    c.routine = xRoutine;
    c.offset = Offset;
    record(c);
}

bool RecordingDialogs::appShutdown() {
    record(Call{Kind::AppShutdown});
    return takeAnswer(shutdownAnswers, true);
}

int RecordingDialogs::messageBox(MsgIcon icon, const QString& title, const QString& text, int buttons) {
    Call c{Kind::MessageBox};
    c.icon = icon;
    c.title = title;
    c.message = text;
    c.buttons = buttons;
    record(c);
    int firstOffered = MsgOk;
    for (int b = MsgIgnore; b >= MsgOk; b >>= 1)
        if (buttons & b) firstOffered = b;
    return takeAnswer(messageBoxAnswers, firstOffered);
}

int RecordingDialogs::execForm(QDialog& form) {
    Call c{Kind::Form};
    c.formClass = QString::fromLatin1(form.metaObject()->className());
    c.title = form.windowTitle();
    record(c);
    const auto script = takeAnswer(formScripts, std::function<int(QDialog&)>());
    return script ? script(form) : int(QDialog::Rejected);
}
