#include "platform/Launcher.h"

#include "platform/WindowsPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

// The names a program may have on disk: as given, and with ".exe" added or taken off, since the
// suite names its programs as Windows files.
QStringList programNames(const QString& name) {
    static const QString exe = QStringLiteral(".exe");
    if (name.endsWith(exe, Qt::CaseInsensitive))
        return {name, name.chopped(exe.size())};
    return {name, name + exe};
}

}  // namespace

QString findProgram(const QString& program, const QString& workingFolder) {
    QString p = program;
    p.replace(u'\\', u'/');
    const qsizetype cut = p.lastIndexOf(u'/');
    const QString name = p.mid(cut + 1);
    if (name.isEmpty())
        return {};
    const QString base = workingFolder.isEmpty() ? programFolder() : nativePath(workingFolder);
    QString folder = base;
    if (cut >= 0) {
        const QString folderPart = p.left(cut + 1);
        folder = nativePath(folderPart);
        if (QDir::isRelativePath(folder))
            folder = nativePath(base + u'/' + folderPart);
    }
    const QString entry = findEntry(folder, programNames(name));
    if (entry.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(entry));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

QString findWindowsProgram(const QString& name) {
    QString p = name;
    p.replace(u'/', u'\\');
    if (p.startsWith(QStringLiteral("\\\\")))
        return {};
    if (p.startsWith(u'\\'))
        p.prepend(QStringLiteral("C:"));
    return findProgram(p, QString());
}

bool LinuxLauncher::start(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    const QString folder = workingFolder.isEmpty() ? programFolder() : nativePath(workingFolder);
    // A working folder that cannot be entered would only fail in the child, after the start
    // had been reported as a success.
    if (!QFileInfo(folder).isDir())
        return false;
    const QString path = findProgram(program, folder);
    if (path.isEmpty())
        return false;
    // The program and every argument go to the new process as they are: no shell, no command line.
    return QProcess::startDetached(path, arguments, folder);
}

bool DesktopFileOpener::open(const QString& path) {
    if (!pathExists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(nativePath(path)));
}

namespace {
LinuxLauncher linuxLauncher;
DesktopFileOpener desktopOpener;
ProgramLauncher* installedLauncher = nullptr;
FileOpener* installedOpener = nullptr;
}  // namespace

ProgramLauncher& launcher() { return installedLauncher ? *installedLauncher : linuxLauncher; }
void setLauncher(ProgramLauncher* l) { installedLauncher = l; }
FileOpener& fileOpener() { return installedOpener ? *installedOpener : desktopOpener; }
void setFileOpener(FileOpener* o) { installedOpener = o; }

}  // namespace platform
