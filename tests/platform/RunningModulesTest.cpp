#include "platform/RunningModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;

namespace {

// Local sockets need an application object; the test programs share one main that makes none,
// and other files of this program may want one too.
void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);  // lives as long as the program
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

QString expectedEntry(const QString& title, const ModuleAnnouncer& a) {
    return QStringLiteral("%1[%2]{%3}").arg(title).arg(a.handle()).arg(QCoreApplication::applicationPid());
}

class RunningModulesTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString folder;

    void SetUp() override {
        ensureApplication();
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.path() + "/sockets";
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    }

    QStringList list(int timeoutMs = 300) { return LocalRunningModules(folder, timeoutMs).entries(); }
};

TEST_F(RunningModulesTest, ListsEveryAnnouncedModuleInTheOrderAnnounced) {
    ModuleAnnouncer fleet, debtors, fleetUpper, stock;
    ASSERT_TRUE(fleet.announce("Fleet Management", folder));
    ASSERT_TRUE(debtors.announce("Debtors", folder));
    ASSERT_TRUE(fleetUpper.announce("FLEET MANAGEMENT", folder));
    ASSERT_TRUE(stock.announce("  Stock [Main] ", folder));

    EXPECT_EQ(list(), QStringList({expectedEntry("Fleet Management", fleet), expectedEntry("Debtors", debtors),
                                   expectedEntry("FLEET MANAGEMENT", fleetUpper),
                                   expectedEntry("Stock [Main]", stock)}));
    // Titles in another letter case share the title part of their socket names; instances never
    // share a name.
    const auto titlePart = [](const ModuleAnnouncer& a) {
        return QFileInfo(a.socketPath()).fileName().section(u'-', 0, 0);
    };
    EXPECT_EQ(titlePart(fleet), titlePart(fleetUpper));
    EXPECT_NE(titlePart(fleet), titlePart(debtors));
    EXPECT_NE(fleet.socketPath(), fleetUpper.socketPath());

    // A new title replaces the old one; a withdrawn module is gone with its socket file.
    ASSERT_TRUE(debtors.announce("Creditors", folder));
    const QString stockSocket = stock.socketPath();
    stock.withdraw();
    EXPECT_FALSE(QFileInfo::exists(stockSocket));
    EXPECT_EQ(list(), QStringList({expectedEntry("Fleet Management", fleet), expectedEntry("FLEET MANAGEMENT", fleetUpper),
                                   expectedEntry("Creditors", debtors)}));
}

TEST_F(RunningModulesTest, SkipsSocketsThatDoNotAnswer) {
    ModuleAnnouncer fleet;
    ASSERT_TRUE(fleet.announce("Fleet Management", folder));

    // Left by a module that died: bound, never listened on again.
    const QString stale = folder + "/0123456789abcdef-42";
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // A module that is alive but does not answer, and a file that is no module's.
    QLocalServer silent;
    const QString silentPath = folder + "/fedcba9876543210-7";
    ASSERT_TRUE(silent.listen(silentPath));
    QFile other(folder + "/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    EXPECT_EQ(list(50), QStringList{fleet.entry()});
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(silentPath));
    EXPECT_TRUE(QFileInfo::exists(other.fileName()));
    EXPECT_FALSE(LocalRunningModules(folder, 50).raise("7"));
}

TEST_F(RunningModulesTest, RaiseReachesOnlyTheModuleWithThatHandle) {
    ModuleAnnouncer fleet, debtors;
    ASSERT_TRUE(fleet.announce("Fleet Management", folder));
    ASSERT_TRUE(debtors.announce("Debtors", folder));
    int fleetRaised = 0, debtorsRaised = 0;
    QObject::connect(&fleet, &ModuleAnnouncer::raiseRequested, [&] { ++fleetRaised; });
    QObject::connect(&debtors, &ModuleAnnouncer::raiseRequested, [&] { ++debtorsRaised; });
    LocalRunningModules modules(folder);

    const QString handle = QString::number(fleet.handle());
    EXPECT_TRUE(modules.raise(handle));
    EXPECT_TRUE(modules.raise(" " + handle + " "));  // as cut out of an entry, blanks and all
    EXPECT_EQ(fleetRaised, 2);
    EXPECT_EQ(debtorsRaised, 0);

    // Only a number names a module; nothing else reaches a socket.
    for (const QString& bad : {QString(), QString("*"), QString("../") + handle, QString("Fleet Management"),
                               QString::number(fleet.handle() + 1000)}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(modules.raise(bad));
    }
    fleet.withdraw();
    EXPECT_FALSE(modules.raise(handle));
    EXPECT_EQ(fleetRaised, 2);
    EXPECT_EQ(debtorsRaised, 0);
}

// Saves environment variables and puts them back.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::initializer_list<const char*> names) {
        for (const char* n : names)
            saved_.push_back({n, qEnvironmentVariableIsSet(n), qgetenv(n)});
    }
    ~EnvironmentGuard() {
        for (const auto& s : saved_)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

TEST_F(RunningModulesTest, SocketFolderIsPrivateToTheUser) {
    EnvironmentGuard guard{"XDG_RUNTIME_DIR", "TMPDIR"};
    const QString runtime = tmp.path() + "/run";
    const QString temp = tmp.path() + "/tmp";
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    ASSERT_TRUE(QDir().mkpath(temp));
    qputenv("TMPDIR", QFile::encodeName(temp));
    const QString fallback = temp + "/velmora-modules-" + QString::number(::getuid());

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_EQ(moduleSocketFolder(), runtime + "/velmora-modules");
    EXPECT_EQ(modeOf(runtime + "/velmora-modules") & 0777, 0700u);

    // A runtime folder others may enter is not used; a fallback folder made too open is closed.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(fallback).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0777), 0);
    EXPECT_EQ(moduleSocketFolder(), fallback);
    EXPECT_EQ(modeOf(fallback) & 0777, 0700u);

    // The socket file itself is the owner's only.
    qunsetenv("XDG_RUNTIME_DIR");
    ModuleAnnouncer fleet;
    ASSERT_TRUE(fleet.announce("Fleet Management"));
    EXPECT_EQ(QFileInfo(fleet.socketPath()).path(), fallback);
    EXPECT_EQ(modeOf(fleet.socketPath()) & 077, 0u);
    EXPECT_EQ(LocalRunningModules().entries(), QStringList{fleet.entry()});
    fleet.withdraw();

    // A link put in the folder's place is not followed.
    ASSERT_TRUE(QDir(fallback).removeRecursively());
    ASSERT_TRUE(QFile::link(runtime, fallback));
    EXPECT_EQ(moduleSocketFolder(), QString());
    EXPECT_FALSE(ModuleAnnouncer().announce("Fleet Management"));
}

TEST(ModuleEntryTest, ReadsTheNumbersFromTheEnd) {
    const struct {
        QString text;
        bool valid;
        QString title;
        quint64 handle;
        qint64 pid;
    } cases[] = {
        {"Fleet Management[1310744]{20}", true, "Fleet Management", 1310744, 20},
        {"Stock [Main][5]{6}", true, "Stock [Main]", 5, 6},
        {"Stock [7]{8}[5]{6}", true, "Stock [7]{8}", 5, 6},
        {"[5]{6}", true, "", 5, 6},
        {"Fleet[5]", false, {}, 0, 0},
        {"Fleet[x]{6}", false, {}, 0, 0},
        {"Fleet[5]{6} ", false, {}, 0, 0},
        {"Fleet[99999999999999999999]{6}", false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto entry = parseModuleEntry(c.text);
        ASSERT_EQ(entry.has_value(), c.valid);
        if (!entry)
            continue;
        EXPECT_EQ(entry->title, c.title);
        EXPECT_EQ(entry->handle, c.handle);
        EXPECT_EQ(entry->pid, c.pid);
        EXPECT_EQ(moduleEntryText(*entry), c.text);
    }
    EXPECT_EQ(moduleEntryText({" Fleet ", 1, 2}), "Fleet[1]{2}");
}

TEST(ModuleRegistryTest, FakeStandsInForTheRunningModules) {
    FakeRunningModules fake;
    fake.entryList = {"Fleet Management[11]{100}", "Stock [22]{1}[33]{200}"};
    setModuleRegistry(&fake);
    EXPECT_EQ(runningModules(), fake.entryList);
    EXPECT_TRUE(raiseModule("11"));
    EXPECT_TRUE(raiseModule(" 33"));
    EXPECT_FALSE(raiseModule("22"));  // part of a title, not a handle
    EXPECT_EQ(fake.raised, QStringList({"11", " 33", "22"}));
    setModuleRegistry(nullptr);
    EXPECT_NE(&moduleRegistry(), &fake);
}

}  // namespace
