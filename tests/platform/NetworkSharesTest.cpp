#include "platform/NetworkShares.h"

#include "support/TempProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A shares folder with the share \\FileSrv\Exports mounted in it as a folder, \\NAS\Backup linked
// into it, and a file where a share \\FileSrv\Notes would be.
class LinuxSharesTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/shares";
    testsupport::ScopedEnv sharesEnv{"VELMORA_SHARES", folder};

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(folder + "/FileSrv/Exports");
        QDir().mkpath(tmp.path() + "/mnt/backup");
        QDir().mkpath(folder + "/NAS");
        ASSERT_TRUE(QFile::link(tmp.path() + "/mnt/backup", folder + "/NAS/Backup"));
        QFile notes(folder + "/FileSrv/Notes");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    }
};

TEST_F(LinuxSharesTest, AShareIsThereWhenTheSystemMountedOrLinkedIt) {
    LinuxNetworkShares shares;
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"\\\\FileSrv\\Exports", 0},
        {"\\\\filesrv\\EXPORTS", 0},  // no letter case, as on Windows
        {"\\\\NAS\\Backup", 0},
        {"\\\\FileSrv", 0},
        {"\\\\FileSrv\\Missing", 67},
        {"\\\\Nobody\\Exports", 67},
        {"\\\\FileSrv\\Notes", 67},   // a file is no share
        {"C:\\Exports", 67},          // no network name at all
        {"", 67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shares.addConnection(c.name, "clerk", "secret"), c.code);
    }
    EXPECT_EQ(shares.cancelConnection("\\\\FileSrv\\Exports", false), 0);
    EXPECT_EQ(shares.cancelConnection("\\\\Nobody\\Exports", true), 0);
    // Nothing was mounted or made by trying.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/shares/Nobody"));
    EXPECT_EQ(shares.errorText(67), "The network name cannot be found.");
}

}  // namespace
