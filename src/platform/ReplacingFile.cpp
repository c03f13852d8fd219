#include "platform/ReplacingFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

WriteFault& writeFault() {
    static WriteFault fault;
    return fault;
}

// A name for the new file beside the name: the name and six letters or digits.
QString stagedName(const QString& path) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + u'.';
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

}  // namespace

QString fileErrorText(int error) {
    if (error == ENOSPC)
        return QStringLiteral("There is not enough space on the disk.");
    return qt_error_string(error);
}

void setWriteFault(WriteFault fault) { writeFault() = std::move(fault); }

ReplacingFile::ReplacingFile(const QString& path) : path_(path) {}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!placed_ && !staged_.isEmpty())
        ::unlink(QFile::encodeName(staged_).constData());
}

bool ReplacingFile::fail(int error) {
    error_ = fileErrorText(error);
    return false;
}

bool ReplacingFile::open() {
    const QByteArray name = QFile::encodeName(path_);
    // The permissions of the file the name holds; a link's target is none of this file's business.
    struct stat held {};
    const bool ownFile = ::lstat(name.constData(), &held) == 0 && S_ISREG(held.st_mode);
    // A name of its own each time, so that two writers of one name never share the new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString staged = stagedName(path_);
        fd_ = ::open(QFile::encodeName(staged).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            staged_ = staged;
            if (ownFile && ::fchmod(fd_, held.st_mode & 07777) != 0)
                return fail(errno);
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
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
    const bool synced = ::fsync(fd_) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    if (!synced)
        return fail(syncError);
    return closed || fail(closeError);
}

bool ReplacingFile::replace() {
    if (staged_.isEmpty() || fd_ >= 0)
        return fail(EBADF);
    // The new file takes the name in its folder: a link there is replaced, not followed.
    if (::rename(QFile::encodeName(staged_).constData(), QFile::encodeName(path_).constData()) != 0)
        return fail(errno);
    placed_ = true;
    return true;
}

}  // namespace platform
