#pragma once

// The running modules of the suite for this user. Each module announces its window title on a
// local socket in a private per-user folder; another module lists them, and asks one of them to
// come to the front, through that socket. Everything runs on the UI thread: waits are bounded
// and let the event loop run (user input excluded), so a module can answer its own question.
//
// An entry has the form title + "[" + handle + "]{" + pid + "}": the title trimmed, the handle a
// number standing for that module instance, both numbers in decimal.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;

namespace platform {

struct ModuleEntry {
    QString title;
    quint64 handle = 0;
    qint64 pid = 0;
};

// title + "[" + handle + "]{" + pid + "}", the title trimmed.
QString moduleEntryText(const ModuleEntry& entry);
// The parts of an entry; the numbers are read from its end, so a title holding "[" stays whole.
// nullopt when the text is not an entry.
std::optional<ModuleEntry> parseModuleEntry(const QString& text);

// The folder holding this user's module sockets: $XDG_RUNTIME_DIR/velmora-modules when that
// runtime folder is the user's own and private, else velmora-modules-<uid> in the temporary
// folder. Made when missing, with owner-only permissions (tightened when wider); empty when it
// cannot be made safely (not a folder of ours, a link in its place).
QString moduleSocketFolder();

// Announces one module while it lives (or until withdraw()). Peers of another user are refused.
class ModuleAnnouncer final : public QObject {
    Q_OBJECT
public:
    explicit ModuleAnnouncer(QObject* parent = nullptr);
    ~ModuleAnnouncer() override;

    // Starts answering under title (a new call replaces the old title) in folder (empty: the
    // user's module folder). False when the socket cannot be made; the module then runs unlisted.
    bool announce(const QString& title, const QString& folder = {});
    void withdraw();

    bool isAnnounced() const;
    QString title() const { return title_; }
    quint64 handle() const { return handle_; }
    QString entry() const;
    QString socketPath() const;  // empty while not announced

signals:
    // Another module asked for this one to come to the front: the main window shows, restores,
    // raises and activates itself.
    void raiseRequested();

private:
    void acceptPending();

    QLocalServer* server_ = nullptr;
    QString title_;
    quint64 handle_ = 0;
    qint64 since_ = 0;
};

class RunningModules {
public:
    virtual ~RunningModules() = default;
    // The entries of the announced modules that answer, in the order they were announced.
    virtual QStringList entries() = 0;
    // Asks the module with this handle (decimal text, blanks around it ignored) to come to the
    // front; true when it answered.
    virtual bool raise(const QString& handle) = 0;
};

// The modules announced in a socket folder. Socket files nobody listens on any more are
// removed; a module that does not answer within timeoutMs is left out but left alone.
class LocalRunningModules final : public RunningModules {
public:
    explicit LocalRunningModules(QString folder = {}, int timeoutMs = 300);
    QStringList entries() override;
    bool raise(const QString& handle) override;

private:
    QString folder() const;

    QString folder_;
    int timeoutMs_;
};

// Entries as a test sets them; raise() records the handle and answers when an entry has it.
class FakeRunningModules final : public RunningModules {
public:
    QStringList entryList;
    QStringList raised;
    QStringList entries() override { return entryList; }
    bool raise(const QString& handle) override;
};

RunningModules& moduleRegistry();
void setModuleRegistry(RunningModules* registry);  // nullptr restores the local registry

// Shorthands through moduleRegistry().
QStringList runningModules();
bool raiseModule(const QString& handle);

}  // namespace platform
