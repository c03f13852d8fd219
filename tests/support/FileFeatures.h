#pragma once

// What a folder's file system offers the file writer: unnamed new files (a local disk) and marks
// on files (extended attributes), which a network share may lack. Tests of what needs one skip
// where the machine's file system has none, rather than fail for the machine.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace testsupport {

// What Folder's file system lacks: unnamed files (when asked for) and marks; empty when nothing.
inline QString missingFileFeatures(const QString& folder, bool unnamed) {
    const QByteArray name = QFile::encodeName(folder);
    if (unnamed) {
        const int fd = ::open(name.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) return QStringLiteral("no unnamed files in ") + folder;
        ::close(fd);
    }
    const QByteArray probe = name + "/mark-probe";
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool marks = fd >= 0 && ::fsetxattr(fd, "user.probe", "1", 1, 0) == 0;
    if (fd >= 0) ::close(fd);
    ::unlink(probe.constData());
    return marks ? QString() : QStringLiteral("no marks on files in ") + folder;
}

}  // namespace testsupport
