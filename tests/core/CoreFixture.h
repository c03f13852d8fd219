#pragma once

// A clean session on a temporary drive C and program folder, fixed clocks, a fake machine
// identity and recording dialogs; everything is put back after each test.

#include "core/SysGlobals.h"
#include "platform/Clock.h"
#include "platform/Identity.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        oldDrive = qgetenv("VELMORA_DRIVE_C");
        oldApp = qgetenv("VELMORA_APP_FOLDER");
        QDir(temp.path()).mkpath("drive_c");
        QDir(temp.path()).mkpath("app");
        qputenv("VELMORA_DRIVE_C", driveC().toUtf8());
        qputenv("VELMORA_APP_FOLDER", appFolder().toUtf8());
        platform::setServerClock(&serverClock);
        platform::setWorkstationClock(&workstationClock);
        platform::setIdentity(&identity);
        Session = TSession{};
    }
    void TearDown() override {
        Session = TSession{};
        platform::setServerClock(nullptr);
        platform::setWorkstationClock(nullptr);
        platform::setIdentity(nullptr);
        qputenv("VELMORA_DRIVE_C", oldDrive);
        qputenv("VELMORA_APP_FOLDER", oldApp);
    }

    QString driveC() const { return temp.path() + "/drive_c"; }
    QString appFolder() const { return temp.path() + "/app"; }

    // Writes a file below the temporary folder (native relative path), making its folders.
    void writeFile(const QString& relative, const QByteArray& bytes) {
        const QString path = temp.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& relative) const {
        QFile f(temp.path() + "/" + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir temp;
    platform::FixedClock serverClock{QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0))};
    platform::FixedClock workstationClock{QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 7))};
    platform::FakeIdentity identity;
    RecordingDialogs recorder;

private:
    QByteArray oldDrive;
    QByteArray oldApp;
};
