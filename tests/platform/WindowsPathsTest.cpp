#include "platform/WindowsPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)),
                                                      old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

void makeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A drive C, a drive D next to it and a program folder, all under one temporary folder.
class WindowsPathsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString root = tmp.path();
    QString driveC = root + "/drive_c";
    QString app = root + "/app";
    QString shares = root + "/shares";
    ScopedEnv driveEnv{"VELMORA_DRIVE_C", driveC + "/"};
    ScopedEnv sharesEnv{"VELMORA_SHARES", shares};
    ScopedEnv appEnv{"VELMORA_APP_FOLDER", app};

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        makeFile(driveC + "/Program Files (x86)/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf");
        QDir().mkpath(driveC + "/Program Files");
        QDir().mkpath(driveC + "/Temp");
        QDir().mkpath(driveC + "/Data");
        QDir().mkpath(driveC + "/DATA");
        QDir().mkpath(root + "/drive_d/Share");
        makeFile(app + "/sql/SQLError-Velmora.TXT");
        makeFile(shares + "/FileSrv/Exports/Scales/BREAK.CSV");
    }

    QString expand(QString text) const {
        return text.replace("$C", driveC).replace("$SHARES", shares).replace("$ROOT", root).replace("$APP/", programFolder());
    }
};

TEST_F(WindowsPathsTest, FoldersComeFromTheEnvironment) {
    EXPECT_EQ(driveCFolder(), driveC);  // the trailing '/' of the setting is dropped
    EXPECT_EQ(programFolder(), app + "/");
    {
        ScopedEnv noApp("VELMORA_APP_FOLDER", QString());
        // No application object in this test program: the executable's own folder.
        const QString exe = QFile::symLinkTarget("/proc/self/exe");
        EXPECT_EQ(programFolder(), QFileInfo(exe).absolutePath() + "/");
    }
    {
        ScopedEnv noDrive("VELMORA_DRIVE_C", QString());
        EXPECT_EQ(driveCFolder(), QDir::homePath() + "/.local/share/velmora/drive_c");
    }
    EXPECT_EQ(sharesFolder(), shares);
    {
        ScopedEnv noShares("VELMORA_SHARES", QString());
        EXPECT_EQ(sharesFolder(), QDir::homePath() + "/.local/share/velmora/shares");
    }
}

TEST_F(WindowsPathsTest, ResolvesComponentsWithoutLetterCase) {
    const struct {
        const char* windows;
        const char* native;
    } cases[] = {
        {"C:\\PROGRAM FILES (X86)\\common files", "$C/Program Files (x86)/Common Files"},
        {"c:/program files (x86)\\COMMON FILES\\microsoft shared\\mshelp16\\mshelp16.CNF",
         "$C/Program Files (x86)/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf"},
        // Missing components are kept as written, and nothing below them is looked for.
        {"C:\\program files\\New Folder\\temp\\x.TXT", "$C/Program Files/New Folder/temp/x.TXT"},
        // The exact spelling wins over an entry that differs only in case.
        {"C:\\Data\\f", "$C/Data/f"},
        {"C:\\DATA\\f", "$C/DATA/f"},
        {"C:\\data", "$C/DATA"},
        {"C:", "$C"},
        {"C:\\", "$C/"},
        {"C:\\TEMP\\", "$C/Temp/"},
        // As on Windows, ".." never climbs above the drive's root.
        {"C:\\..\\..\\temp\\..\\..\\TEMP", "$C/Temp"},
        {"C:\\Program Files\\Nowhere\\..\\.\\..\\temp", "$C/Temp"},
        {"D:\\SHARE\\out.csv", "$ROOT/drive_d/Share/out.csv"},
        {"q:\\x", "$ROOT/drive_q/x"},
        {"\\temp\\out.xlsx", "$C/Temp/out.xlsx"},
        // Native program-folder paths with Windows tails.
        {"$APP/SQL\\SQLError-Velmora.TXT", "$APP/sql/SQLError-Velmora.TXT"},
        {"$APP/Sql\\sqlerror-velmora.txt", "$APP/sql/SQLError-Velmora.TXT"},
        {"$APP/Session\\velSSN--.ini", "$APP/Session/velSSN--.ini"},
        {"", ""},
        // Network names: host and share folders under the shares folder, matched without
        // letter case like every component.
        {"\\\\fileSRV\\exports\\SCALES\\break.csv", "$SHARES/FileSrv/Exports/Scales/BREAK.CSV"},
        {"\\\\filesrv\\exports\\", "$SHARES/FileSrv/Exports/"},
        {"\\\\filesrv", "$SHARES/FileSrv"},
        {"\\\\other\\Share\\x.csv", "$SHARES/other/Share/x.csv"},
        // ".." never climbs above the share, and there is no host or share "." or "..".
        {"\\\\filesrv\\exports\\..\\..\\..\\scales", "$SHARES/FileSrv/Exports/Scales"},
        {"\\\\..\\..\\filesrv\\.\\..\\exports\\x", "$SHARES/FileSrv/Exports/x"},
        {"\\\\filesrv\\exports/scales/../break.csv", "$SHARES/FileSrv/Exports/break.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(nativePath(expand(c.windows)), expand(c.native));
    }
}

TEST_F(WindowsPathsTest, PathExistsFollowsTheMapping) {
    EXPECT_TRUE(pathExists("C:\\program files (X86)\\common files\\MICROSOFT SHARED\\MSHELP16\\mshelp16.cnf"));
    EXPECT_TRUE(pathExists(programFolder() + "SQL\\SQLError-Velmora.TXT"));
    EXPECT_FALSE(pathExists("C:\\Program Files (x86)\\Common Files\\MSHelp16.cnf"));
    EXPECT_FALSE(pathExists(""));
}

TEST_F(WindowsPathsTest, EnsureFolderReusesExistingFoldersInAnyCase) {
    EXPECT_TRUE(ensureFolder("C:\\TEMP\\Export\\Today"));
    EXPECT_TRUE(QFileInfo(driveC + "/Temp/Export/Today").isDir());
    EXPECT_FALSE(QFileInfo::exists(driveC + "/TEMP"));
    // Run again in yet another case: nothing new is made.
    EXPECT_TRUE(ensureFolder("c:/temp/EXPORT/today/"));
    EXPECT_EQ(QDir(driveC + "/Temp").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Export"});
    // A file in the way is not a folder.
    EXPECT_FALSE(ensureFolder(programFolder() + "sql\\SQLError-Velmora.TXT\\sub"));
    EXPECT_FALSE(ensureFolder(""));
}

}  // namespace
