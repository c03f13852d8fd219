#include "platform/Launcher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Waits a bounded time for a file that a started program makes.
bool appears(const QString& path) {
    QDeadlineTimer deadline(5000);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A working folder holding copies of `touch` under Windows-style names; `touch` shows by its
// effect that it ran, in which folder, and with which arguments.
class LauncherTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString work = tmp.path() + "/Work";

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(work + "/Bin"));
        ASSERT_TRUE(QDir().mkpath(work + "/velHELP"));  // a folder, not a program
        for (const QString& name : {QString("TOUCH.exe"), QString("veleod"), QString("Bin/Tool")})
            ASSERT_TRUE(QFile::copy("/usr/bin/touch", work + "/" + name)) << name.toStdString();
    }
};

TEST_F(LauncherTest, FindsTheProgramAndPassesEachArgumentAsItIs) {
    const struct {
        QString program;
        QString file;  // under the working folder
    } cases[] = {
        {"touch", "TOUCH.exe"},
        {"Touch.EXE", "TOUCH.exe"},
        {"velEOD.exe", "veleod"},
        {"VELEOD", "veleod"},
        {"bin\\TOOL.exe", "Bin/Tool"},
        {work + "\\BIN\\tool", "Bin/Tool"},
    };
    LinuxLauncher launcher;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(findProgram(c.program, work), work + "/" + c.file);
        // Blanks, quotes and shell characters stay inside the one argument; the relative name
        // lands in the working folder.
        const QString made = QString("made %1 by 'it' \"here\" $HOME; rm -rf x & `id`").arg(++n);
        ASSERT_TRUE(launcher.start(c.program, {"--", made}, work));
        EXPECT_TRUE(appears(work + "/" + made));
    }
}

TEST_F(LauncherTest, RefusesWhatIsNotAProgramFile) {
    // A file that cannot be run, such as a document.
    ASSERT_TRUE(QFile::copy("/usr/bin/touch", work + "/velDOC"));
    ASSERT_TRUE(QFile::setPermissions(work + "/velDOC", QFile::ReadOwner | QFile::WriteOwner));
    LinuxLauncher launcher;
    for (const QString& program :
         {QString("velSTK"), QString("velHELP"), QString(""), QString("Bin\\"), QString("velDOC.exe")}) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_EQ(findProgram(program, work), QString());
        EXPECT_FALSE(launcher.start(program, {}, work));
    }
    EXPECT_FALSE(launcher.start(work + "/touch", {"x"}, work + "/Missing"));
}

}  // namespace

namespace {

TEST(DesktopFileOpenerTest, AMissingFileIsNotHandedOver) {
    QTemporaryDir tmp;
    EXPECT_FALSE(DesktopFileOpener().open(tmp.path() + "\\Temp\\FLT100 20240101.xlsx"));
}

}  // namespace
