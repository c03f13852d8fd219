#include "core/SysServerCopyFiles.h"

#include "CoreFixture.h"

#include "core/ztSysNetworkPath.h"

namespace {

// The export file in the program's Logs folder, drive C with an output folder, and the share
// \\FileSrv\Exports mounted under the shares folder.
class ServerCopyFilesTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        oldShares = qgetenv("VELMORA_SHARES");
        qputenv("VELMORA_SHARES", (temp.path() + "/shares").toLocal8Bit());
        writeFile("app/Logs/BREAK.CSV", "A1,APPLES\r\nB2,PEARS\r\n");
        QDir(temp.path()).mkpath("drive_c/Scales/Out");
        QDir(temp.path()).mkpath("shares/FileSrv/Exports");
        source = appFolder() + "/Logs\\BREAK.CSV";
        ASSERT_TRUE(scf_OpenServer());
    }
    void TearDown() override {
        scf_CloseServer();
        qputenv("VELMORA_SHARES", oldShares);
        CoreFixture::TearDown();
    }

    QByteArray oldShares;
    QString source;
};

TEST_F(ServerCopyFilesTest, CopiesToDriveAndShareFoldersReplacingTheTarget) {
    const struct {
        const char* target;
        const char* lands;
    } cases[] = {
        {"C:\\scales\\OUT\\BREAK.CSV", "drive_c/Scales/Out/BREAK.CSV"},
        {"\\\\filesrv\\exports\\BREAK.CSV", "shares/FileSrv/Exports/BREAK.CSV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        writeFile(c.lands, "an older export that is longer than the new one\r\n");
        const QString landed = temp.path() + "/" + c.lands;
        const QFileDevice::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(landed, permissions));
        EXPECT_TRUE(scf_CopyFile(source, c.target));
        EXPECT_EQ(readFile(c.lands), "A1,APPLES\r\nB2,PEARS\r\n");
        EXPECT_EQ(QFile::permissions(landed) & 0x7077, permissions) << "the replaced file's permissions kept";
        // Nothing left beside it.
        EXPECT_EQ(QFileInfo(temp.path() + "/" + c.lands).dir().entryList(QDir::Files), QStringList{"BREAK.CSV"});
    }
    EXPECT_EQ(scf_ErrorText(), "");
    EXPECT_EQ(recorder.calls.size(), 0u);  // no diagnostic card configured
}

TEST_F(ServerCopyFilesTest, AFailedCopyIsReportedAndLeavesTheTargetAsItWas) {
    EXPECT_FALSE(scf_CopyFile(source, "C:\\Scales\\Missing\\BREAK.CSV"));
    EXPECT_FALSE(QFileInfo::exists(driveC() + "/Scales/Missing")) << "a missing folder is not created";
    EXPECT_TRUE(scf_ErrorText().startsWith("[SysServerCopyFiles.scf_CopyFile] ")) << scf_ErrorText().toStdString();
    EXPECT_TRUE(scf_ErrorText().contains("C:\\Scales\\Missing\\BREAK.CSV"));
    EXPECT_FALSE(scf_CopyFile(source, "\\\\NoServer\\Exports\\BREAK.CSV"));

    writeFile("drive_c/Scales/Out/BREAK.CSV", "kept");
    EXPECT_FALSE(scf_CopyFile(appFolder() + "/Logs\\NONE.CSV", "C:\\Scales\\Out\\BREAK.CSV"));
    EXPECT_EQ(readFile("drive_c/Scales/Out/BREAK.CSV"), "kept");

    // A new session starts with empty texts.
    ASSERT_TRUE(scf_OpenServer());
    EXPECT_EQ(scf_ErrorText(), "");
    EXPECT_EQ(scf_MessageText(), "");
}

TEST_F(ServerCopyFilesTest, SessionHoldsAnUnconnectedNetworkPath) {
    ASSERT_NE(scf_NetworkPath(), nullptr);
    EXPECT_FALSE(scf_NetworkPath()->Active());
    EXPECT_TRUE(scf_CloseServer());
    EXPECT_EQ(scf_NetworkPath(), nullptr);
}

TEST_F(ServerCopyFilesTest, TheConfiguredDiagnosticCardShowsBothPaths) {
    const struct {
        const char* card;
        const char* superCard;
        bool shown;
    } cases[] = {
        {"7788", "7788", true}, {"7788", "7789", false}, {"", "", false}, {"  ", "  ", false}, {"7788", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.card) + "/" + c.superCard);
        recorder.clear();
        Session.CopyDiagnosticCard = c.card;
        Session.SuperCardNo = c.superCard;
        EXPECT_TRUE(scf_CopyFile(source, "C:\\Scales\\Out\\BREAK.CSV"));
        ASSERT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(recorder.last().message,
                      "Copied From:\r" + source + "\rCopied To:\r" + "C:\\Scales\\Out\\BREAK.CSV");
            EXPECT_EQ(recorder.last().icon, MsgIcon::Information);
            EXPECT_EQ(recorder.last().buttons, int(MsgOk));
        }
    }
}

TEST_F(ServerCopyFilesTest, WindowsUserAndComputerNames) {
    identity.user = "clerk";
    EXPECT_EQ(scf_GetWindowsUser(), "clerk");
    identity.user = "";
    EXPECT_EQ(scf_GetWindowsUser(), "unknown");

    identity.host = "WS01";
    identity.dns = "ws01.depot.example";
    const struct {
        int format;
        const char* name;
    } cases[] = {
        {ComputerNameNetBIOS, "WS01"},
        {ComputerNameDnsHostname, "ws01"},
        {ComputerNameDnsDomain, "depot.example"},
        {ComputerNameDnsFullyQualified, "ws01.depot.example"},
        {ComputerNamePhysicalNetBIOS, "WS01"},
        {ComputerNamePhysicalDnsHostname, "ws01"},
        {ComputerNamePhysicalDnsDomain, "depot.example"},
        {ComputerNamePhysicalDnsFullyQualified, "ws01.depot.example"},
        {8, ""},
        {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(scf_GetComputerNameEx(c.format), c.name) << c.format;
    identity.dns = "ws01";  // no domain
    EXPECT_EQ(scf_GetComputerNameEx(ComputerNameDnsDomain), "");
    EXPECT_EQ(scf_GetComputerNameEx(ComputerNameDnsFullyQualified), "ws01");
    identity.host = "";
    identity.dns = "";
    EXPECT_EQ(scf_GetComputerNameEx(ComputerNameNetBIOS), "");
}

}  // namespace
