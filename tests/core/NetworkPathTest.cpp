/*
 * Exercises the network path object against fake shares installed by the fixture. Connect builds a
 * UNC name from the trimmed host and path and hands the user and password to the system call. Its
 * outcome shows in Active, Failed, LastError, HostName, URI and getRelativePath. Reconnecting or
 * destroying a connected path cancels the held connection with force. Disconnect keeps cancelling
 * while the fake answers with the open-files code, and waits between tries through a hook that the
 * fixture records instead of sleeping. SetUp must install the shares and the wait hook before any
 * path is used, and TearDown undoes them in reverse.
 */
#include "core/ztSysNetworkPath.h"

#include "platform/NetworkShares.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A network path over the fake shares, with the waits between cancels counted instead of waited.
class NetworkPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every Connect and cancel goes to this fake, so it must be in place before the fixture's
        // path does anything.
        platform::setNetworkShares(&shares);
        // Records each wait in milliseconds instead of sleeping, so the retry tests run at once
        // and can count the waits.
        TNetworkPath::SetRetryWait([this](int ms) { waits.push_back(ms); });
    }
    void TearDown() override {
        // The path goes first because destroying a connected path cancels through the shares, and
        // those are removed two lines on.
        path.reset();
        TNetworkPath::SetRetryWait({});
        platform::setNetworkShares(nullptr);
    }

    platform::FakeNetworkShares shares;
    std::vector<int> waits;
    std::unique_ptr<TNetworkPath> path = std::make_unique<TNetworkPath>();
};

TEST_F(NetworkPathTest, ConnectsTheUNCNameOfHostAndPathWithThePasswordOnlyInTheSystemCall) {
    EXPECT_FALSE(path->Active());
    // The spaces around host and path are trimmed, so "  FileSrv " and " Exports\\Scales " give
    // \\FileSrv\Exports\Scales.
    ASSERT_TRUE(path->Connect("  FileSrv ", " Exports\\Scales ", "clerk", "pa55word"));
    ASSERT_EQ(shares.calls.size(), 1u);
    EXPECT_EQ(shares.calls[0].remoteName, "\\\\FileSrv\\Exports\\Scales");
    EXPECT_EQ(shares.calls[0].user, "clerk");
    EXPECT_EQ(shares.calls[0].password, "pa55word");
    EXPECT_TRUE(path->Active());
    EXPECT_FALSE(path->Failed());
    EXPECT_EQ(path->HostName(), "FileSrv");
    EXPECT_EQ(path->NetworkPath(), "Exports\\Scales");
    EXPECT_EQ(path->User(), "clerk");
    // The file name goes straight behind the UNC name.
    EXPECT_EQ(path->getRelativePath("BREAK.CSV"), "\\\\FileSrv\\Exports\\ScalesBREAK.CSV");

    // Without a path the host alone; the connection held is cancelled first, forced.
    ASSERT_TRUE(path->Connect("NAS", "", "clerk", "pa55word"));
    // Three calls in all: the first add, the forced cancel of the FileSrv connection, then the add
    // for NAS.
    ASSERT_EQ(shares.calls.size(), 3u);
    EXPECT_FALSE(shares.calls[1].add);
    EXPECT_EQ(shares.calls[1].remoteName, "\\\\FileSrv\\Exports\\Scales");
    EXPECT_TRUE(shares.calls[1].force);
    EXPECT_EQ(shares.calls[2].remoteName, "\\\\NAS");
    EXPECT_EQ(path->getRelativePath("x"), "\\\\NASx");

    path->Disconnect(false);
    EXPECT_FALSE(path->Active());
    EXPECT_FALSE(shares.calls.back().force);
    EXPECT_EQ(path->HostName(), "");
    EXPECT_EQ(path->URI(), "");
    EXPECT_EQ(path->getRelativePath("x"), "x");
    path->Disconnect(true);  // nothing held: nothing cancelled
    // count(false) is read here as the cancel calls, which come to two: the forced one on
    // reconnecting and Disconnect(false). Disconnect(true) with nothing held adds none.
    EXPECT_EQ(shares.count(false), 2);
}

TEST_F(NetworkPathTest, FailuresLeaveTheirTextAndNoConnection) {
    const struct {
        const char* host;
        int code;          // the system's answer; -1: not asked
        const char* error;
    } cases[] = {
        {"  ", -1, "Failed to Connect: Invalid Host Name Error"},
        {"FileSrv", 86, "Failed to Connect [Invalid password:], The specified network password is not correct."},
        {"FileSrv", 5, "Failed to Connect [Access_denied:], Access is denied."},
        {"FileSrv", 67, "Failed to Connect [Bad network Name:], The network name cannot be found."},
        {"FileSrv", 53, "Failed to Connect [], System error 53."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        shares.calls.clear();
        // Queues the system's answer for the add call; the blank-host case queues nothing and
        // expects no call at all.
        if (c.code >= 0) shares.addAnswers = {c.code};
        // A fresh path for each case, so no earlier connection is cancelled and the call count
        // stays at one or zero.
        TNetworkPath fresh;
        EXPECT_FALSE(fresh.Connect(c.host, "Exports", "clerk", "pa55word"));
        EXPECT_EQ(fresh.LastError(), c.error);
        EXPECT_TRUE(fresh.Failed());
        EXPECT_FALSE(fresh.Active());
        EXPECT_EQ(fresh.URI(), "");
        EXPECT_EQ(fresh.getRelativePath("f"), "f");
        EXPECT_EQ(shares.calls.size(), c.code >= 0 ? 1u : 0u);
        // A later success clears the error.
        EXPECT_TRUE(fresh.Connect("FileSrv", "Exports", "clerk", "pa55word"));
        EXPECT_FALSE(fresh.Failed());
        EXPECT_EQ(fresh.LastError(), "");
    }
    // A name longer than the system is given is refused whole, not cut short.
    shares.calls.clear();
    // With kMaxUNC characters of path, the name is ten characters past the limit, and no system
    // call is made.
    EXPECT_FALSE(path->Connect("FileSrv", QString(TNetworkPath::kMaxUNC, 'x'), "clerk", "pa55word"));
    EXPECT_EQ(path->LastError(), "Failed to Connect [], The filename or extension is too long.");
    EXPECT_TRUE(shares.calls.empty());
    ASSERT_TRUE(path->Connect("FileSrv", QString(TNetworkPath::kMaxUNC - 10, 'x'), "clerk", "pa55word"));
    EXPECT_EQ(shares.calls.back().remoteName.size(), TNetworkPath::kMaxUNC);

    // SetError trims its text, and text that is only spaces leaves Failed false.
    path->SetError("  later  ");
    EXPECT_EQ(path->LastError(), "later");
    EXPECT_TRUE(path->Failed());
    path->SetError("   ");
    EXPECT_FALSE(path->Failed());
}

TEST_F(NetworkPathTest, OpenFilesAreWaitedOutAtMost99TimesAndTheConnectionGoesEitherWay) {
    ASSERT_TRUE(path->Connect("FileSrv", "Exports", "clerk", "pa55word"));
    // Three open-files answers, then success: four cancels with a 100 ms wait before each of the
    // last three.
    shares.cancelAnswers = {2401, 2401, 2401};
    path->Disconnect(true);
    EXPECT_EQ(shares.count(false), 4);
    EXPECT_EQ(waits, (std::vector<int>{100, 100, 100}));
    EXPECT_FALSE(path->Active());

    waits.clear();
    ASSERT_TRUE(path->Connect("FileSrv", "Exports", "clerk", "pa55word"));
    // From here every cancel answers with the open-files code: 100 tries with 99 waits between
    // them. The path still ends inactive with an empty URI.
    shares.cancelAnswerAfter = 2401;  // the files stay open
    const int before = shares.count(false);
    path->Disconnect(true);
    EXPECT_EQ(shares.count(false) - before, 100);
    EXPECT_EQ(waits.size(), 99u);
    EXPECT_FALSE(path->Active());
    EXPECT_EQ(path->URI(), "");
}

TEST_F(NetworkPathTest, DestroyingAConnectedPathCancelsItForced) {
    ASSERT_TRUE(path->Connect("FileSrv", "Exports", "clerk", "pa55word"));
    path.reset();
    ASSERT_EQ(shares.calls.size(), 2u);
    EXPECT_FALSE(shares.calls[1].add);
    EXPECT_TRUE(shares.calls[1].force);
    EXPECT_EQ(shares.calls[1].remoteName, "\\\\FileSrv\\Exports");

    // An unconnected one cancels nothing.
    { TNetworkPath idle; }
    EXPECT_EQ(shares.calls.size(), 2u);
}

TEST(NetworkPathOnLinux, ConnectsWhereTheSystemMountedTheShare) {
    QTemporaryDir tmp;
    // The old value is kept and put back at the end, after the inner block has destroyed the path.
    const QByteArray old = qgetenv("VELMORA_SHARES");
    qputenv("VELMORA_SHARES", (tmp.path() + "/shares").toLocal8Bit());
    QDir().mkpath(tmp.path() + "/shares/FileSrv/Exports");
    {
        TNetworkPath path;
        // The host and path match the mounted directories whatever their case, and the UNC name
        // keeps the case given. A leading backslash in the file name adds no second separator.
        EXPECT_TRUE(path.Connect("filesrv", "exports", "clerk", "pa55word"));
        EXPECT_EQ(path.getRelativePath("\\BREAK.CSV"), "\\\\filesrv\\exports\\BREAK.CSV");
        EXPECT_FALSE(path.Connect("FileSrv", "Missing", "clerk", "pa55word"));
        EXPECT_EQ(path.LastError(), "Failed to Connect [Bad network Name:], The network name cannot be found.");
        EXPECT_FALSE(path.Active());
    }
    qputenv("VELMORA_SHARES", old);
}

}  // namespace
