#include "platform/RunningModules.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <memory>
#include <vector>

namespace platform {

namespace {

// The two requests a module answers, one line each; both are answered with the module's
// identity, "raise" also brings it to the front.
const QByteArray whoRequest = QByteArrayLiteral("who");
const QByteArray raiseRequest = QByteArrayLiteral("raise");
constexpr qsizetype maxRequest = 64;
constexpr qsizetype maxAnswer = 64 * 1024;

// Socket file names: a hash of the upper-cased title (titles in another letter case share
// it, and any title fits the socket path limit) and the handle, which keeps instances apart.
const QRegularExpression& socketName() {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{16}-([0-9]{1,20})$"));
    return re;
}

QString titleKey(const QString& title) {
    const QByteArray upper = title.trimmed().toUpper().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(upper, QCryptographicHash::Sha256).toHex().left(16));
}

std::optional<quint64> handleNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const quint64 n = t.toULongLong(&ok);
    return ok ? std::optional<quint64>(n) : std::nullopt;
}

quint64 nextHandle() {
    // Unique among this user's running modules: the pid keeps processes apart, the counter the
    // announcers of one process.
    static std::atomic<quint32> counter{0};
    return (quint64(getpid()) << 16) | quint64(++counter & 0xffff);
}

// The other end of a connected local socket runs as this user. The folder is private already;
// this also keeps out a peer that reached the socket some other way.
bool peerIsOurUser(qintptr descriptor) {
    if (descriptor < 0)
        return false;
#if defined(Q_OS_LINUX)
    ucred cred{};
    socklen_t size = sizeof cred;
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred &&
           cred.uid == getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return getpeereid(int(descriptor), &uid, &gid) == 0 && uid == getuid();
#endif
}

// A folder of ours only we can enter, without following a link put in its place.
bool isPrivateFolder(const QByteArray& path, bool tighten) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
    if (ok && (st.st_mode & 077) != 0)
        ok = tighten && fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

QString privateFolder(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(encoded, true) ? path : QString();
}

struct Answer {
    ModuleEntry entry;
    qint64 since = 0;
};

QJsonObject whoAnswer(const ModuleEntry& entry, qint64 since) {
    return {{QStringLiteral("title"), entry.title},
            {QStringLiteral("handle"), QString::number(entry.handle)},
            {QStringLiteral("pid"), entry.pid},
            {QStringLiteral("since"), since}};
}

// An answer line that names the module the file name says it is.
std::optional<Answer> readAnswer(const QByteArray& line, quint64 expectedHandle) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    const auto handle = handleNumber(o.value(QStringLiteral("handle")).toString());
    const QJsonValue title = o.value(QStringLiteral("title"));
    const qint64 pid = o.value(QStringLiteral("pid")).toInteger();
    if (!title.isString() || !handle || *handle != expectedHandle || pid <= 0)
        return std::nullopt;
    return Answer{{title.toString(), *handle, pid}, o.value(QStringLiteral("since")).toInteger()};
}

// The socket files in folder, with the handle each stands for; handle limits them to one.
std::vector<std::pair<QString, quint64>> socketFiles(const QString& folder, std::optional<quint64> handle) {
    std::vector<std::pair<QString, quint64>> files;
    if (folder.isEmpty())
        return files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const auto match = socketName().match(name);
        const auto number = match.hasMatch() ? handleNumber(match.captured(1)) : std::nullopt;
        if (number && (!handle || *number == *handle))
            files.emplace_back(dir.filePath(name), *number);
    }
    return files;
}

// Sends request to every socket file at once and collects the answers that come within
// timeoutMs, in the order the modules were announced. The wait runs the event loop without
// user input, so a module of this same process answers too. A file nobody listens on is removed.
std::vector<Answer> ask(const std::vector<std::pair<QString, quint64>>& files, const QByteArray& request,
                        int timeoutMs) {
    struct Probe {
        QString path;
        quint64 handle = 0;
        std::unique_ptr<QLocalSocket> socket;
        QByteArray received;
        bool done = false;
        std::optional<Answer> answer;
    };
    std::vector<Probe> probes(files.size());
    std::size_t pending = files.size();
    QEventLoop loop;
    const auto finish = [&](Probe& p) {
        if (p.done)
            return;
        p.done = true;
        if (--pending == 0)
            loop.quit();
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        Probe& p = probes[i];
        p.path = files[i].first;
        p.handle = files[i].second;
        p.socket = std::make_unique<QLocalSocket>();
        QLocalSocket* s = p.socket.get();
        QObject::connect(s, &QLocalSocket::connected, s, [&p, s, &request, &finish] {
            if (!peerIsOurUser(s->socketDescriptor()))
                return finish(p);
            s->write(request + '\n');
            s->flush();
        });
        const auto take = [&p, s, &finish] {
            if (p.done || !s->isReadable())
                return;
            p.received += s->readAll();
            const qsizetype end = p.received.indexOf('\n');
            if (end >= 0)
                p.answer = readAnswer(p.received.left(end), p.handle);
            if (end >= 0 || p.received.size() > maxAnswer)
                finish(p);
        };
        QObject::connect(s, &QLocalSocket::readyRead, s, take);
        // Refused: the file outlived its module. Anything else (gone meanwhile, hung up after
        // answering) leaves the file to its owner; an answer may still sit unread then.
        QObject::connect(s, &QLocalSocket::errorOccurred, s, [&p, take, &finish](QLocalSocket::LocalSocketError e) {
            if (e == QLocalSocket::ConnectionRefusedError && !p.done)
                QFile::remove(p.path);
            take();
            finish(p);
        });
        QObject::connect(s, &QLocalSocket::disconnected, s, [&p, take, &finish] {
            take();
            finish(p);
        });
        s->connectToServer(p.path);
    }
    if (pending > 0) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    std::vector<Answer> answers;
    for (Probe& p : probes) {
        if (p.answer)
            answers.push_back(*p.answer);
        // No slot may run on a probe once this frame is gone.
        QObject::disconnect(p.socket.get(), nullptr, p.socket.get(), nullptr);
        p.socket->abort();
    }
    std::stable_sort(answers.begin(), answers.end(), [](const Answer& a, const Answer& b) {
        if (a.since != b.since)
            return a.since < b.since;
        if (a.entry.pid != b.entry.pid)
            return a.entry.pid < b.entry.pid;
        return a.entry.handle < b.entry.handle;
    });
    return answers;
}

}  // namespace

QString moduleEntryText(const ModuleEntry& entry) {
    return entry.title.trimmed() + u'[' + QString::number(entry.handle) + QStringLiteral("]{") +
           QString::number(entry.pid) + u'}';
}

std::optional<ModuleEntry> parseModuleEntry(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(.*)\\[([0-9]{1,20})\\]\\{([0-9]{1,19})\\}$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto match = re.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto handle = handleNumber(match.captured(2));
    if (!handle)
        return std::nullopt;
    return ModuleEntry{match.captured(1), *handle, match.captured(3).toLongLong()};
}

QString moduleSocketFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder counts only when it is what it should be: absolute, ours, private.
    if (runtime.startsWith('/') && isPrivateFolder(runtime, false)) {
        const QString folder = privateFolder(QFile::decodeName(runtime) + QStringLiteral("/velmora-modules"));
        if (!folder.isEmpty())
            return folder;
    }
    return privateFolder(QDir::tempPath() + QStringLiteral("/velmora-modules-") + QString::number(getuid()));
}

ModuleAnnouncer::ModuleAnnouncer(QObject* parent) : QObject(parent), handle_(nextHandle()) {}

ModuleAnnouncer::~ModuleAnnouncer() {
    if (server_)
        server_->close();
}

bool ModuleAnnouncer::announce(const QString& title, const QString& folder) {
    withdraw();
    const QString dir = folder.isEmpty() ? moduleSocketFolder() : folder;
    if (dir.isEmpty())
        return false;
    const QString path = QDir(dir).filePath(titleKey(title) + u'-' + QString::number(handle_));
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // The name holds this process's pid: a file already there was left by a dead process.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &ModuleAnnouncer::acceptPending);
    server_ = server;
    title_ = title.trimmed();
    since_ = QDateTime::currentMSecsSinceEpoch();
    return true;
}

void ModuleAnnouncer::withdraw() {
    if (!server_)
        return;
    server_->close();
    // Later: this may run inside a slot of one of the server's own connections.
    server_->deleteLater();
    server_ = nullptr;
}

bool ModuleAnnouncer::isAnnounced() const { return server_ != nullptr; }

QString ModuleAnnouncer::entry() const { return moduleEntryText({title_, handle_, qint64(getpid())}); }

QString ModuleAnnouncer::socketPath() const { return server_ ? server_->fullServerName() : QString(); }

void ModuleAnnouncer::acceptPending() {
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* s = server_->nextPendingConnection();
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!peerIsOurUser(s->socketDescriptor())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > maxRequest)
                    s->abort();
                return;
            }
            const QByteArray request = s->readLine(maxRequest + 1).trimmed();
            disconnect(s, &QLocalSocket::readyRead, this, nullptr);
            if (request != whoRequest && request != raiseRequest) {
                s->abort();
                return;
            }
            // Answer first: the asking module waits for it, not for this window to come up.
            s->write(QJsonDocument(whoAnswer({title_, handle_, qint64(getpid())}, since_))
                         .toJson(QJsonDocument::Compact) +
                     '\n');
            s->flush();
            s->disconnectFromServer();
            if (request == raiseRequest)
                emit raiseRequested();
        });
    }
}

LocalRunningModules::LocalRunningModules(QString folder, int timeoutMs)
    : folder_(std::move(folder)), timeoutMs_(timeoutMs) {}

QString LocalRunningModules::folder() const { return folder_.isEmpty() ? moduleSocketFolder() : folder_; }

QStringList LocalRunningModules::entries() {
    QStringList list;
    for (const Answer& a : ask(socketFiles(folder(), std::nullopt), whoRequest, timeoutMs_))
        list << moduleEntryText(a.entry);
    return list;
}

bool LocalRunningModules::raise(const QString& handle) {
    const auto number = handleNumber(handle);
    if (!number)
        return false;
    return !ask(socketFiles(folder(), number), raiseRequest, timeoutMs_).empty();
}

bool FakeRunningModules::raise(const QString& handle) {
    raised << handle;
    const auto number = handleNumber(handle);
    return number && std::any_of(entryList.begin(), entryList.end(), [&](const QString& e) {
               const auto entry = parseModuleEntry(e);
               return entry && entry->handle == *number;
           });
}

namespace {
LocalRunningModules localModules;
RunningModules* installedModules = nullptr;
}  // namespace

RunningModules& moduleRegistry() { return installedModules ? *installedModules : localModules; }
void setModuleRegistry(RunningModules* registry) { installedModules = registry; }

QStringList runningModules() { return moduleRegistry().entries(); }
bool raiseModule(const QString& handle) { return moduleRegistry().raise(handle); }

}  // namespace platform

// The meta-object code in this unit: linking the announcer then needs no other folder's.
#include "moc_RunningModules.cpp"
