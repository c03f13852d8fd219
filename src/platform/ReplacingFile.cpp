#include "platform/ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

WriteFault& writeFault() {
    static WriteFault fault;
    return fault;
}

bool& unnamedFilesRefused() {
    static bool refused = false;
    return refused;
}

LeftoverFound& leftoverFound() {
    static LeftoverFound found;
    return found;
}

SyncFault& syncFault() {
    static SyncFault fault;
    return fault;
}

NewFileMade& newFileMade() {
    static NewFileMade made;
    return made;
}

void madeAt(const QString& path) {
    if (const NewFileMade& made = newFileMade()) made(path);
}

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A name for a new file in the folder, short whatever the name it is written for.
QString stagedName(const QString& folder) {
    QString name = folder + u'/' + QLatin1String(ReplacingFile::kStagedPrefix);
    for (int i = 0; i < ReplacingFile::kStagedRandom; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

// Whether the entry's name is one stagedName() makes: the prefix and exactly the random part.
bool isStagedName(const char* name) {
    const size_t prefix = std::strlen(ReplacingFile::kStagedPrefix);
    if (std::strncmp(name, ReplacingFile::kStagedPrefix, prefix) != 0) return false;
    const char* rest = name + prefix;
    if (std::strlen(rest) != size_t(ReplacingFile::kStagedRandom)) return false;
    for (; *rest; ++rest)
        if (!std::memchr(kLetters, *rest, sizeof kLetters - 1)) return false;
    return true;
}

// The writer's mark (ReplacingFile::kMark) is set by this writer alone, when it makes the file.
// Its value names the file in the world: by its number, and by the file system that numbers it,
// as that file system names itself to every workstation that reaches it (a disk by its volume, a
// share by its server's volume), or where it gives itself no name, by the device this workstation
// has it on. A copy of a marked file, on this file system or on another, is another file and
// carries no mark of its own. Earlier marks named the number alone, so a copy on another file
// system with the same number could not be told from the file: they are no mark now.
QByteArray markOf(int fd) {
    struct stat file {};
    struct statfs system {};
    if (::fstat(fd, &file) != 0 || ::fstatfs(fd, &system) != 0)
        return {};
    const quint64 id = quint64(quint32(system.f_fsid.__val[0])) << 32 | quint32(system.f_fsid.__val[1]);
    return "velflt new file " + QByteArray::number(qulonglong(file.st_ino)) +
           (id ? " on file system " + QByteArray::number(id, 16)
               : " on device " + QByteArray::number(qulonglong(file.st_dev), 16));
}

bool marked(int fd) {
    const QByteArray mark = markOf(fd);
    char value[128];
    const ssize_t n = ::fgetxattr(fd, ReplacingFile::kMark, value, sizeof value);
    return !mark.isEmpty() && n >= 0 && QByteArray(value, int(n)) == mark;
}

enum class Lock { Taken, Held, None };

// Takes the lock of an open file without waiting, a write lock for the file's writer and a read
// lock for a look at it: Held when another open of the file holds it, None when the file system
// keeps no locks. The lock belongs to this open of the file, as flock()'s does, so another open
// of it in this process (a copy that reads it) neither meets nor drops it, and a network file
// system keeps it on its server, where the other workstations meet it.
Lock tryLock(int fd, bool write) {
    struct flock lock {};
    lock.l_type = write ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return Lock::Taken;
    return errno == EAGAIN || errno == EACCES ? Lock::Held : Lock::None;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Gives what stands at From the name To when nothing stands there; 0, else the error number
// (EEXIST: To is taken).
int renameToNew(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that takes no such rename (a network share) has the name looked at first:
    // To is a random name in the folder that no other writer knows.
    struct stat taken {};
    if (::lstat(to, &taken) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from, to) == 0 ? 0 : errno;
}

// Removes the file (or the empty folder) open at fd from its name Path in Folder, only while the
// name still holds that very one. An unlink of the name could take a file that was put there since
// it was last looked at; so the name is first moved to a random name of the folder, which no one
// else knows and which nothing then replaces, and what came with it is compared with the open
// file. Another file, or a folder that is not empty, goes back to its name (and keeps the random
// one, whole, only if the name was taken once more in between).
bool removeIfStill(const QString& folder, const QByteArray& path, int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray aside = QFile::encodeName(stagedName(folder));
        const int error = renameToNew(path.constData(), aside.constData());
        if (error == EEXIST) continue;
        if (error != 0) return false;
        struct stat moved {};
        if (::lstat(aside.constData(), &moved) == 0 && sameFile(moved, opened) &&
            (S_ISDIR(moved.st_mode) ? ::rmdir(aside.constData()) : ::unlink(aside.constData())) == 0)
            return true;
        renameToNew(aside.constData(), path.constData());
        return false;
    }
    return false;
}

// Removes the new files that killed writers left in the folder: a plain file of the form
// stagedName() makes, other than Target (the name written, which may have that form too), that
// carries a writer's mark and whose lock can be taken (a live writer holds its file's lock). A
// file without the mark or that this user may not read, a link or a folder of the form, and
// anything of another name, are left alone.
void removeLeftovers(const QString& folder, const QByteArray& target, const QByteArray& own) {
    const QByteArray folderName = QFile::encodeName(folder);
    DIR* dir = ::opendir(folderName.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isStagedName(entry->d_name) || target == entry->d_name) continue;
        const QByteArray path = folderName + '/' + entry->d_name;
        struct stat named {};
        // Only a plain file is opened: opening a device or a pipe may do something of its own.
        if (path == own || ::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        // The mark is looked for before the lock: a writer locks its file before it marks it, so
        // a look never takes the lock of a file whose writer has not yet locked it.
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && marked(fd) &&
            tryLock(fd, false) == Lock::Taken) {
            if (const LeftoverFound& found = leftoverFound()) found(QFile::decodeName(path));
            removeIfStill(folder, path, fd);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// The permissions that a file made in the folder with 0666 is given by the folder's default access
// list, where it has one (the process's umask then counts for nothing).
std::optional<unsigned> defaultListMode(const QByteArray& folder) {
    const char* const name = "system.posix_acl_default";
    QByteArray list(qMax<qsizetype>(::getxattr(folder.constData(), name, nullptr, 0), 0), '\0');
    const ssize_t size = ::getxattr(folder.constData(), name, list.data(), size_t(list.size()));
    if (size < ssize_t(sizeof(posix_acl_xattr_header)) ||
        qFromLittleEndian<quint32>(list.constData()) != POSIX_ACL_XATTR_VERSION)
        return std::nullopt;
    // The owner's, the group class's (the mask where there is one) and everyone else's entries.
    int owner = -1, group = -1, mask = -1, others = -1;
    for (size_t at = sizeof(posix_acl_xattr_header); at + sizeof(posix_acl_xattr_entry) <= size_t(size);
         at += sizeof(posix_acl_xattr_entry)) {
        const int tag = qFromLittleEndian<quint16>(list.constData() + at);
        const int permissions = qFromLittleEndian<quint16>(list.constData() + at + 2) & 07;
        if (tag == ACL_USER_OBJ) owner = permissions;
        if (tag == ACL_GROUP_OBJ) group = permissions;
        if (tag == ACL_MASK) mask = permissions;
        if (tag == ACL_OTHER) others = permissions;
    }
    if (mask >= 0) group = mask;
    if (owner < 0 || group < 0 || others < 0) return std::nullopt;
    return unsigned(owner << 6 | group << 3 | others) & 0666;
}

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        QByteArray status;
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0) status.append(chunk, n);
        ::close(fd);
        const qsizetype at = status.indexOf("\nUmask:");
        bool ok = false;
        const mode_t mask = at < 0 ? 0 : mode_t(status.mid(at + 7).split('\n').value(0).trimmed().toUInt(&ok, 8));
        if (ok) return mask & 0777;
    }
    // Set for a moment to one under which any file made meanwhile is only more private.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

// The permissions of a file made in the folder with 0666: the user's usual ones of a new file.
unsigned usualMode(const QString& folder) {
    return defaultListMode(QFile::encodeName(folder)).value_or(0666 & ~currentUmask());
}

QString notWritable() { return QStringLiteral("The existing file is not writable by this user."); }

// Why what stands at the native name cannot be replaced by this user, empty when it can; held
// receives what stands there (all zero for nothing).
QString replaceFault(const QString& path, struct stat& held) {
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &held) != 0) {
        const int error = errno;
        held = {};
        return error == ENOENT ? QString() : fileErrorText(error);
    }
    if (S_ISDIR(held.st_mode)) return fileErrorText(EISDIR);
    if (!S_ISLNK(held.st_mode)) {
        // No write permission for anyone is Windows' read-only file, which not even an
        // administrator replaces.
        if ((held.st_mode & 0222) == 0) return QStringLiteral("The existing file is read-only.");
        if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
            return errno == EACCES ? notWritable() : fileErrorText(errno);
    }
    // In a folder where only owners may remove names, the name of another owner's file or link
    // cannot be given to this user's file.
    const uid_t user = ::geteuid();
    struct stat folder {};
    if (user != 0 && held.st_uid != user &&
        ::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        folder.st_uid != user)
        return notWritable();
    return QString();
}

}  // namespace

QString fileErrorText(int error) {
    if (error == ENOSPC)
        return QStringLiteral("There is not enough space on the disk.");
    return qt_error_string(error);
}

void setWriteFault(WriteFault fault) { writeFault() = std::move(fault); }

void setUnnamedFilesRefused(bool refused) { unnamedFilesRefused() = refused; }

void setLeftoverFound(LeftoverFound found) { leftoverFound() = std::move(found); }

void setSyncFault(SyncFault fault) { syncFault() = std::move(fault); }

void setNewFileMade(NewFileMade made) { newFileMade() = std::move(made); }

ReplacingFile::ReplacingFile(const QString& path) : path_(path) {}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!placed_ && named_)
        removeIfStill(QFileInfo(path_).path(), QFile::encodeName(staged_), held_);
    // Released only once the file is gone or has the name; an unnamed file goes with it.
    if (held_ >= 0)
        ::close(held_);
}

bool ReplacingFile::fail(int error) { return fail(fileErrorText(error)); }

bool ReplacingFile::fail(const QString& reason) {
    error_ = reason;
    return false;
}

bool ReplacingFile::checkName(struct stat& held) {
    const QString fault = replaceFault(path_, held);
    return fault.isEmpty() || fail(fault);
}

bool ReplacingFile::hold(int fd) {
    // Made its owner's alone, and kept so whatever the folder gives a new file: while it is
    // written, this user may read it (the export's copies), mark it and remove it whatever it is
    // to take (a write-only file), and no one else may open it.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        return false;
    // Locked before it is marked, and both before anything goes into it.
    const Lock lock = tryLock(fd, true);
    if (lock == Lock::Held) {
        errno = EAGAIN;
        return false;
    }
    // The lock stays with a second descriptor of this open when finish() closes the first.
    if ((held_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0)
        return false;
    via_ = QStringLiteral("/proc/self/fd/%1").arg(held_);
    // Without the lock no look can tell this writer from a killed one, and without marks (a
    // file system that keeps none) none can tell the file from anyone's: the file stays unmarked,
    // and is left where a kill leaves it.
    if (lock == Lock::Taken)
        marked_ = mark(fd);
    fd_ = fd;
    return true;
}

bool ReplacingFile::mark(int fd) {
    const QByteArray mark = markOf(fd);
    return !mark.isEmpty() && ::fsetxattr(fd, kMark, mark.constData(), size_t(mark.size()), XATTR_CREATE) == 0;
}

bool ReplacingFile::holds(const QString& name) const {
    struct stat own {}, named {};
    return ::fstat(held_, &own) == 0 && ::lstat(QFile::encodeName(name).constData(), &named) == 0 &&
           sameFile(own, named);
}

void ReplacingFile::keepAsNew() {
    ::fchmod(held_, S_IRUSR | S_IWUSR);
    if (marked_)
        mark(held_);
}

void ReplacingFile::letGo(int fd) {
    ::close(fd);
    if (held_ >= 0)
        ::close(held_);
    fd_ = held_ = -1;
    via_.clear();
}

bool ReplacingFile::createUnnamed(const QByteArray& folder) {
    if (unnamedFilesRefused())
        return false;
    // Where the file system has no unnamed files, the named form says why a file cannot be made
    // there, if it cannot.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // It is read, and later named, through this process's way to it under /proc.
    const QString proc = QStringLiteral("/proc/self/fd/%1");
    madeAt(proc.arg(fd));
    struct stat seen {}, made {};
    if (!hold(fd) || ::fstat(held_, &made) != 0 ||
        ::stat(QFile::encodeName(proc.arg(held_)).constData(), &seen) != 0 || !sameFile(seen, made)) {
        letGo(fd);
        return false;
    }
    staged_ = proc.arg(held_);
    return true;
}

bool ReplacingFile::createNamed(const QString& folder) {
    // A name of its own each time, so that two writers of one name never share the new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString staged = stagedName(folder);
        const QByteArray name = QFile::encodeName(staged);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        madeAt(staged);
        if (!hold(fd)) {
            const int error = errno;
            removeIfStill(folder, name, fd);
            letGo(fd);
            // Locked by someone else at once: another name.
            if (error == EAGAIN)
                continue;
            return fail(error);
        }
        staged_ = staged;
        named_ = true;
        return true;
    }
    return fail(EEXIST);
}

bool ReplacingFile::open() {
    struct stat held {};
    if (!checkName(held))
        return false;
    const QString folder = QFileInfo(path_).path();
    if (!createUnnamed(QFile::encodeName(folder)) && !createNamed(folder))
        return false;
    removeLeftovers(folder, QFile::encodeName(QFileInfo(path_).fileName()),
                    named_ ? QFile::encodeName(staged_) : QByteArray());
    return true;
}

bool ReplacingFile::write(const QByteArray& bytes) {
    if (fd_ < 0)
        return fail(EBADF);
    if (const WriteFault& fault = writeFault(); fault && !bytes.isEmpty())
        if (const int error = fault(path_))
            return fail(error);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += n;
        left -= n;
    }
    return true;
}

bool ReplacingFile::finish() {
    if (fd_ < 0)
        return fail(EBADF);
    // A disk that fills up may only say so when the file goes to it.
    const SyncFault& fault = syncFault();
    const int faulty = fault ? fault(path_) : 0;
    const bool synced = !faulty && ::fsync(fd_) == 0;
    const int syncError = faulty ? faulty : errno;
    const bool closed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    if (!synced)
        return fail(syncError);
    return closed || fail(closeError);
}

bool ReplacingFile::replace() {
    if (held_ < 0 || fd_ >= 0)
        return fail(EBADF);
    // What stands at the name may have changed since open().
    struct stat held {};
    if (!checkName(held))
        return false;
    const QString folder = QFileInfo(path_).path();
    // An unnamed file gets a name only now, to take the name written at once.
    for (int attempt = 0; !named_; ++attempt) {
        const QString staged = stagedName(folder);
        if (::linkat(AT_FDCWD, QFile::encodeName(staged_).constData(), AT_FDCWD, QFile::encodeName(staged).constData(),
                     AT_SYMLINK_FOLLOW) != 0) {
            if (errno != EEXIST || attempt == 99)
                return fail(errno);
            continue;
        }
        staged_ = staged;
        named_ = true;
    }
    // The folder, to be synced once the file has the name, so that the name keeps the file through
    // a power loss; one that this user may not read cannot be opened for it, and is not synced.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 && errno != EACCES)
        return fail(errno);
    const struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{folderFd};
    // Its owner's alone where asked, else the permissions of the file the name holds now, else the
    // user's usual ones of a new file; a link's target is none of this file's business.
    const unsigned mode = ownerOnly_             ? unsigned(S_IRUSR | S_IWUSR)
                          : S_ISREG(held.st_mode) ? unsigned(held.st_mode & 07777)
                                                  : usualMode(folder);
    if (::fchmod(held_, mode) != 0) {
        const int error = errno;
        keepAsNew();
        return fail(error);
    }
    // The new file takes the name by its own name, which anyone the folder lets may have changed
    // meanwhile: it must still hold this file, and the name written must hold it after.
    if (!holds(staged_)) {
        keepAsNew();
        return fail(QString::fromLatin1(kMovedAway));
    }
    // The mark goes just before the file takes the name, so that the name written (whatever its
    // form) never holds a marked file. The new file takes the name in its folder: a link there is
    // replaced, not followed.
    if ((::fremovexattr(held_, kMark) != 0 && errno != ENODATA && errno != ENOTSUP) ||
        ::rename(QFile::encodeName(staged_).constData(), QFile::encodeName(path_).constData()) != 0) {
        const int error = errno;
        keepAsNew();
        return fail(error);
    }
    if (!holds(path_)) {
        // Another file came to the name in this file's place: it stays, and this one fails.
        keepAsNew();
        return fail(QString::fromLatin1(kMovedAway));
    }
    placed_ = true;
    ::close(held_);
    held_ = -1;
    via_.clear();
    // A folder sync that fails fails the write, though the name holds the file now. A file system
    // that syncs no folders says so (EINVAL): there the rename is all there is.
    if (folderFd >= 0) {
        const SyncFault& fault = syncFault();
        const int faulty = fault ? fault(folder) : 0;
        if (faulty)
            return fail(faulty);
        if (::fsync(folderFd) != 0 && errno != EINVAL)
            return fail(errno);
    }
    return true;
}

WorkFolder::WorkFolder(const QString& folder, const QString& prefix) : folder_(folder), prefix_(prefix) {}

WorkFolder::~WorkFolder() {
    if (fd_ < 0)
        return;
    // Gone only while the name still leads to it and nothing is left in it.
    removeIfStill(folder_, QFile::encodeName(name_), fd_);
    ::close(fd_);
}

bool WorkFolder::make() {
    QByteArray name = QFile::encodeName(folder_ + u'/' + prefix_) + "XXXXXX";
    if (!::mkdtemp(name.data())) {
        error_ = fileErrorText(errno);
        return false;
    }
    name_ = QFile::decodeName(name);
    // Held from now on, and checked to be the folder made: its name is anyone's to change where
    // the folder around it lets them.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error_ = fileErrorText(errno);
        return false;
    }
    struct stat made {};
    if (::fstat(fd, &made) != 0 || made.st_uid != ::geteuid()) {
        ::close(fd);
        error_ = QString::fromLatin1(ReplacingFile::kMovedAway);
        return false;
    }
    fd_ = fd;
    // Its owner's alone, whatever the umask left of that.
    if (::fchmod(fd_, S_IRWXU) != 0) {
        error_ = fileErrorText(errno);
        return false;
    }
    via_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
    return true;
}

int WorkFolder::newFile() const {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    // Unnamed where the file system has such files, else named only for the moment it is made;
    // either way in this folder, which no one else enters.
    int fd = ::openat(fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = QFile::encodeName(QFileInfo(stagedName(QStringLiteral("."))).fileName());
        fd = ::openat(fd_, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0)
            ::unlinkat(fd_, name.constData(), 0);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace platform
