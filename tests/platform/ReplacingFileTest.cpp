#include "platform/ReplacingFile.h"

#include "support/CaseNames.h"
#include "support/FileFeatures.h"
#include "support/OtherUser.h"
#include "support/TextPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <optional>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

using platform::ReplacingFile;

namespace {

void put(const QString& path, const QByteArray& bytes, int mode = 0644) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

void ownedByOtherUser(const QString& path) {
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), testsupport::kOtherUser, testsupport::kOtherGroup), 0);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Everything in the folder, hidden names too.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes the bytes in place of the path: "replaced", or the step that failed and why.
QString replaceWith(const QString& path, const QByteArray& bytes) {
    ReplacingFile file(path);
    if (!file.open()) return "open: " + file.errorString();
    if (!file.write(bytes)) return "write: " + file.errorString();
    if (!file.commit()) return "commit: " + file.errorString();
    return QStringLiteral("replaced");
}

const char* const kReadOnly = "open: The existing file is read-only.";
const char* const kNotWritable = "open: The existing file is not writable by this user.";

// The file systems a file is written on: one with unnamed files, as a local disk, where the new
// file has no name until it takes the one written, and one without, as a network share, where it
// has a name of its own from the start.
struct FileSystemCase {
    const char* name;
    bool unnamedRefused;
};

void PrintTo(const FileSystemCase& c, std::ostream* os) { *os << c.name; }

const FileSystemCase kFileSystems[] = {{"UnnamedFiles", false}, {"NamedFilesOnly", true}};

// What the folder's file system lacks of what the case needs (unnamed files, marks on files): empty
// when nothing.
QString missingIn(const QString& folder, const FileSystemCase& c) {
    return testsupport::missingFileFeatures(folder, !c.unnamedRefused);
}

// Sets the file system for the test, and sets every test hook back at its end.
class FileSystemFixture {
protected:
    void use(const FileSystemCase& c) { platform::setUnnamedFilesRefused(c.unnamedRefused); }
    ~FileSystemFixture() {
        platform::setUnnamedFilesRefused(false);
        platform::setWriteFault({});
        platform::setLeftoverFound({});
        platform::setSyncFault({});
        platform::setNewFileMade({});
    }
};

// A writer of Target killed after writing half of its file, on the test's file system or on one
// without unnamed files: what it left in the folder.
QStringList killedWriter(const QString& target, bool named = false) {
    const QString folder = QFileInfo(target).path();
    const QStringList before = entries(folder);
    const QString said = testsupport::runInChild([&] {
        if (named) platform::setUnnamedFilesRefused(true);
        ReplacingFile file(target);
        if (file.open() && file.write("HALF")) ::raise(SIGKILL);
        return QStringLiteral("not killed: ") + file.errorString();
    });
    if (said != "<child failed: signal 9>") return {said};
    QStringList left = entries(folder);
    for (const QString& name : before) left.removeAll(name);
    return left;
}

// ---------------------------------------------------------------------------------------------
// What stands at the name: what Windows would replace is replaced, the rest is refused before
// anything is made. The cases of another user run as a user who is not root, in a folder of
// that user; Prepare makes, as root, what stands at Folder/BREAK.CSV (or at Target).

struct NameCase {
    const char* name;
    bool otherUser;
    std::function<void(const QString& folder)> prepare;
    const char* result;
    const char* target = "BREAK.CSV";
    int mode = -1;  // the permissions the replaced file keeps, when checked
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// A folder of root where only owners may remove names, as /tmp.
void ownersOnlyFolder(const QString& folder) {
    ASSERT_TRUE(QDir(folder).mkdir("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/shared").constData(), 01777), 0);
}

const NameCase kNameCases[] = {
    {"Nothing", false, [](const QString&) {}, "replaced"},
    {"AFileKeepsItsPermissions", false, [](const QString& f) { put(f + "/BREAK.CSV", "OLD", 0640); }, "replaced",
     "BREAK.CSV", 0640},
    {"ALinkToAFile", false,
     [](const QString& f) {
         put(f + "/elsewhere.txt", "NOT AN EXPORT");
         ASSERT_TRUE(QFile::link(f + "/elsewhere.txt", f + "/BREAK.CSV"));
     },
     "replaced"},
    {"AReadOnlyFile", false, [](const QString& f) { put(f + "/BREAK.CSV", "OLD", 0444); }, kReadOnly},
    {"AFileWithoutAnyPermission", false, [](const QString& f) { put(f + "/BREAK.CSV", "OLD", 0); }, kReadOnly},
    {"AFolder", false, [](const QString& f) { ASSERT_TRUE(QDir(f).mkdir("BREAK.CSV")); }, "open: Is a directory"},
    {"AFileOnTheWay", false, [](const QString& f) { put(f + "/Logs", "A FILE"); }, "open: Not a directory",
     "Logs/BREAK.CSV"},

    {"OtherUserOwnFile", true,
     [](const QString& f) {
         put(f + "/BREAK.CSV", "OLD", 0600);
         ownedByOtherUser(f + "/BREAK.CSV");
     },
     "replaced", "BREAK.CSV", 0600},
    {"OtherUserOwnWriteOnlyFile", true,
     [](const QString& f) {
         put(f + "/BREAK.CSV", "OLD", 0200);
         ownedByOtherUser(f + "/BREAK.CSV");
     },
     "replaced", "BREAK.CSV", 0200},
    {"OtherUserOwnReadOnlyFile", true,
     [](const QString& f) {
         put(f + "/BREAK.CSV", "OLD", 0444);
         ownedByOtherUser(f + "/BREAK.CSV");
     },
     kReadOnly},
    {"OtherUserRootsFile", true, [](const QString& f) { put(f + "/BREAK.CSV", "OLD", 0644); }, kNotWritable},
    {"OtherUserRootsFileGroupWritable", true, [](const QString& f) { put(f + "/BREAK.CSV", "OLD", 0664); },
     kNotWritable},
    {"OtherUserRootsFileEveryoneWrites", true, [](const QString& f) { put(f + "/BREAK.CSV", "OLD", 0666); },
     "replaced"},
    {"OtherUserRootsFileInAnOwnersOnlyFolder", true,
     [](const QString& f) {
         ownersOnlyFolder(f);
         put(f + "/shared/BREAK.CSV", "OLD", 0666);
     },
     kNotWritable, "shared/BREAK.CSV"},
    {"OtherUserRootsLinkInAnOwnersOnlyFolder", true,
     [](const QString& f) {
         ownersOnlyFolder(f);
         put(f + "/elsewhere.txt", "NOT AN EXPORT", 0666);
         ASSERT_TRUE(QFile::link(f + "/elsewhere.txt", f + "/shared/BREAK.CSV"));
     },
     kNotWritable, "shared/BREAK.CSV"},
    {"OtherUserOwnFileInAnOwnersOnlyFolder", true,
     [](const QString& f) {
         ownersOnlyFolder(f);
         put(f + "/shared/BREAK.CSV", "OLD", 0644);
         ownedByOtherUser(f + "/shared/BREAK.CSV");
     },
     "replaced", "shared/BREAK.CSV"},
    {"OtherUserRootsFolder", true,
     [](const QString& f) {
         ASSERT_TRUE(QDir(f).mkdir("roots"));
         put(f + "/roots/BREAK.CSV", "OLD", 0666);
     },
     "open: Permission denied", "roots/BREAK.CSV"},
};

// The cases of a table, each on each file system.
template <typename Case>
class OnEachFileSystem : public ::testing::TestWithParam<std::tuple<Case, FileSystemCase>>, public FileSystemFixture {
protected:
    const Case& testCase() const { return std::get<0>(this->GetParam()); }
    // Sets the case's file system; what the folder lacks for it, as missingIn().
    QString onFileSystemIn(const QString& folder) {
        use(std::get<1>(this->GetParam()));
        return missingIn(folder, std::get<1>(this->GetParam()));
    }
};

struct CaseOnFileSystem {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    }
};

class ReplacingFileName : public OnEachFileSystem<NameCase> {};

TEST_P(ReplacingFileName, IsReplacedAsWindowsWouldOrRefusedBeforeAnythingIsMade) {
    const NameCase& c = testCase();
    if (c.otherUser && !testsupport::canRunAsOtherUser()) GTEST_SKIP() << "only root can become another user";
    std::optional<QTemporaryDir> temp;
    std::optional<testsupport::OtherUserFolder> other;
    if (c.otherUser)
        ASSERT_TRUE(other.emplace().isValid());
    else
        ASSERT_TRUE(temp.emplace().isValid());
    const QString folder = c.otherUser ? other->path() : temp->path();
    if (const QString missing = onFileSystemIn(folder); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    c.prepare(folder);
    if (HasFatalFailure()) return;
    const QString target = folder + "/" + c.target;
    const QString targetFolder = QFileInfo(target).path();
    const QStringList before = entries(targetFolder);
    const QByteArray held = contents(target);

    const auto write = [&] { return replaceWith(target, "NEW\r\n"); };
    EXPECT_EQ(c.otherUser ? testsupport::runAsOtherUser(write) : write(), c.result);

    if (QString(c.result) == "replaced") {
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(contents(target), "NEW\r\n");
        QStringList after = before;
        if (!after.contains(QFileInfo(target).fileName())) after << QFileInfo(target).fileName();
        after.sort();
        EXPECT_EQ(entries(targetFolder), after) << "nothing left beside it";
        struct stat st {};
        if (c.mode >= 0) {
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(int(st.st_mode & 07777), c.mode) << "the replaced file's permissions kept";
        }
    } else {
        EXPECT_EQ(entries(targetFolder), before) << "nothing made";
        EXPECT_EQ(contents(target), held);
    }
    if (QFile::exists(folder + "/elsewhere.txt")) {
        EXPECT_EQ(contents(folder + "/elsewhere.txt"), "NOT AN EXPORT") << "a link is not written through";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileName,
                         ::testing::Combine(::testing::ValuesIn(kNameCases), ::testing::ValuesIn(kFileSystems)),
                         CaseOnFileSystem());

// ---------------------------------------------------------------------------------------------
// The permissions of the new file: its owner's alone from the moment it is made until, just
// before it takes the name, it takes those of the file the name holds then, else the user's usual
// ones of a new file in that folder. Another user never opens it while it is written.

// The permissions of what stands at the path, in octal ("0644"); "none" when nothing does.
std::string modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "none";
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", unsigned(st.st_mode & 07777));
    return octal;
}

// The process's umask for the length of a test.
struct UmaskFor {
    explicit UmaskFor(mode_t mask) : was(::umask(mask)) {}
    ~UmaskFor() { ::umask(was); }
    mode_t was;
};

// Gives the folder a default access list under which a new file is its owner's and its group's,
// and the other user's by name, whatever the umask; false where the file system keeps none.
bool giveDefaultAccessList(const QString& folder) {
    const struct {
        quint16 tag, permissions;
        quint32 id;
    } entries[] = {{ACL_USER_OBJ, 6, quint32(ACL_UNDEFINED_ID)},
                   {ACL_USER, 6, testsupport::kOtherUser},
                   {ACL_GROUP_OBJ, 4, quint32(ACL_UNDEFINED_ID)},
                   {ACL_MASK, 6, quint32(ACL_UNDEFINED_ID)},
                   {ACL_OTHER, 0, quint32(ACL_UNDEFINED_ID)}};
    QByteArray list;
    const auto add = [&](auto value) { list.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(quint32(POSIX_ACL_XATTR_VERSION));
    for (const auto& e : entries) {
        add(e.tag);
        add(e.permissions);
        add(e.id);
    }
    return ::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_default", list.constData(),
                      size_t(list.size()), 0) == 0;
}

struct ModeCase {
    const char* name;
    mode_t umask;
    int held;  // the permissions of the file at the name when the write begins; -1: nothing there
    std::function<void(const QString& target)> whileWritten;  // done to the name before the rename
    const char* kept;                                         // the permissions the name's file has then
    bool defaultAccessList = false;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

const ModeCase kModeCases[] = {
    {"NewFileUnderUmask022", 022, -1, {}, "0644"},
    {"NewFileUnderUmask000", 000, -1, {}, "0666"},
    {"NewFileUnderUmask027", 027, -1, {}, "0640"},
    {"NewFileUnderUmask077", 077, -1, {}, "0600"},
    {"FileReadByAll", 022, 0644, {}, "0644"},
    {"FileOpenToAll", 000, 0666, {}, "0666"},
    {"FileOfItsOwner", 022, 0600, {}, "0600"},
    {"FileMadePrivateWhileWritten", 022, 0644,
     [](const QString& t) { ASSERT_EQ(::chmod(QFile::encodeName(t).constData(), 0600), 0); }, "0600"},
    {"FileRemovedWhileWritten", 027, 0666, [](const QString& t) { ASSERT_TRUE(QFile::remove(t)); }, "0640"},
    {"NewFileInAFolderWithADefaultAccessList", 022, -1, {}, "0660", true},
};

class ReplacingFileMode : public OnEachFileSystem<ModeCase> {};

TEST_P(ReplacingFileMode, IsTheOwnersAloneUntilItTakesTheNamesPermissions) {
    const ModeCase& c = testCase();
    // Where this process can become another user, in a folder that user can reach.
    const bool otherUser = testsupport::canRunAsOtherUser();
    std::optional<QTemporaryDir> temp;
    std::optional<testsupport::OtherUserFolder> other;
    if (otherUser)
        ASSERT_TRUE(other.emplace().isValid());
    else
        ASSERT_TRUE(temp.emplace().isValid());
    const QString folder = otherUser ? other->path() : temp->path();
    if (const QString missing = onFileSystemIn(folder); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    if (c.defaultAccessList && !giveDefaultAccessList(folder))
        GTEST_SKIP() << "no access lists in " << folder.toStdString();
    const QString target = folder + "/BREAK.CSV";
    if (c.held >= 0) put(target, "OLD", c.held);
    const UmaskFor umask(c.umask);
    std::string made;
    platform::setNewFileMade([&](const QString& path) { made = modeOf(path); });

    ReplacingFile file(target);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    ASSERT_TRUE(file.write("NEW"));
    EXPECT_EQ(made, "0600") << "made its owner's alone";
    EXPECT_EQ(modeOf(file.stagedPath()), "0600") << "its owner's alone while written";
    QStringList named;  // the new file's own name in the folder, where it has one
    for (const QString& entry : entries(folder))
        if (entry.startsWith(ReplacingFile::kStagedPrefix)) named << entry;
    if (otherUser && !named.isEmpty()) {
        // A new file with a name in the folder, which the other user can reach.
        const QByteArray staged = QFile::encodeName(folder + "/" + named.first());
        const QString tried = testsupport::runAsOtherUser([&] {
            QStringList said;
            for (const int how : {O_RDONLY, O_WRONLY}) {
                const int fd = ::open(staged.constData(), how | O_CLOEXEC);
                said << (fd >= 0 ? QStringLiteral("opened") : QString::fromLocal8Bit(std::strerror(errno)));
                if (fd >= 0) ::close(fd);
            }
            return said.join(u", ");
        });
        EXPECT_EQ(tried.toStdString(), "Permission denied, Permission denied") << "another user cannot open it";
    }
    if (c.whileWritten) c.whileWritten(target);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(contents(target), "NEW");
    EXPECT_EQ(modeOf(target), c.kept) << "the permissions it keeps";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileMode,
                         ::testing::Combine(::testing::ValuesIn(kModeCases), ::testing::ValuesIn(kFileSystems)),
                         CaseOnFileSystem());

// ---------------------------------------------------------------------------------------------
// What goes to the disk, and when: the new file before it takes the name, the folder once it has
// it. A sync that fails fails the write: the new file's leaves the name as it was and nothing
// beside it, the folder's leaves the new file at the name, which it may not keep through a power
// loss.

struct SyncCase {
    const char* name;
    const char* failing;  // what the disk fails to keep: "file", "folder" or nothing
    const char* result;
    const char* asked;  // what was synced, with what the name held then
    QByteArray kept;
};

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

const SyncCase kSyncCases[] = {
    {"NothingFails", "", "replaced", "file while the name holds OLD, folder while the name holds NEW", "NEW"},
    {"TheNewFileIsNotKept", "file", "commit: Input/output error", "file while the name holds OLD", "OLD"},
    {"TheFolderIsNotKept", "folder", "commit: Input/output error",
     "file while the name holds OLD, folder while the name holds NEW", "NEW"},
};

class ReplacingFileSync : public OnEachFileSystem<SyncCase> {};

TEST_P(ReplacingFileSync, TheFileGoesToTheDiskBeforeTheRenameAndTheFolderAfterIt) {
    const SyncCase& c = testCase();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    if (const QString missing = onFileSystemIn(temp.path()); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    const QString target = temp.path() + "/BREAK.CSV";
    put(target, "OLD");
    QStringList asked;
    platform::setSyncFault([&](const QString& path) {
        const char* what = path == target ? "file" : path == temp.path() ? "folder" : "something else";
        asked << QString(what) + " while the name holds " + contents(target);
        return QString(what) == c.failing ? EIO : 0;
    });
    EXPECT_EQ(replaceWith(target, "NEW"), c.result);
    EXPECT_EQ(asked.join(", ").toStdString(), c.asked);
    EXPECT_EQ(contents(target), c.kept);
    EXPECT_EQ(entries(temp.path()), QStringList{"BREAK.CSV"}) << "nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileSync,
                         ::testing::Combine(::testing::ValuesIn(kSyncCases), ::testing::ValuesIn(kFileSystems)),
                         CaseOnFileSystem());

// ---------------------------------------------------------------------------------------------
// Names as long as a folder entry may be (255 bytes) are written, new or in place of a file; one
// byte more is refused before anything is made, as the system refuses the name.

struct LengthCase {
    const char* name;
    int length;
    bool existing;
    const char* result;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

const LengthCase kLengthCases[] = {
    {"New249", 249, false, "replaced"},       {"Existing249", 249, true, "replaced"},
    {"New250", 250, false, "replaced"},       {"New254", 254, false, "replaced"},
    {"New255", 255, false, "replaced"},       {"Existing255", 255, true, "replaced"},
    {"New256", 256, false, "open: File name too long"},
};

class ReplacingFileLongName : public OnEachFileSystem<LengthCase> {};

TEST_P(ReplacingFileLongName, IsWrittenUpToTheLongestNameTheSystemTakes) {
    const LengthCase& c = testCase();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    if (const QString missing = onFileSystemIn(temp.path()); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    const QString name = QString(c.length - 4, u'B') + ".CSV";
    const QString target = temp.path() + "/" + name;
    if (c.existing) put(target, "OLD");
    const QStringList before = entries(temp.path());
    EXPECT_EQ(replaceWith(target, "NEW\r\n"), c.result);
    if (QString(c.result) == "replaced") {
        EXPECT_EQ(contents(target), "NEW\r\n");
        EXPECT_EQ(entries(temp.path()), QStringList{name});
    } else {
        EXPECT_EQ(entries(temp.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileLongName,
                         ::testing::Combine(::testing::ValuesIn(kLengthCases), ::testing::ValuesIn(kFileSystems)),
                         CaseOnFileSystem());

// ---------------------------------------------------------------------------------------------
// What writers killed on the way leave, and what the next writer in the folder removes: only the
// new files that a writer marked, and that no live writer holds. Each test runs on a file system
// with unnamed files (a local disk) and on one without (a network share).

class ReplacingFileLeftovers : public ::testing::TestWithParam<FileSystemCase>, public FileSystemFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        folder = temp.path();
        use(GetParam());
        if (const QString missing = missingIn(folder, GetParam()); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
    }
    bool unnamed() const { return !GetParam().unnamedRefused; }

    QTemporaryDir temp;
    QString folder;
};

TEST_P(ReplacingFileLeftovers, AKilledWritersFileGoesWithTheNextWriteAndNothingElseDoes) {
    const QString target = folder + "/BREAK.CSV";

    // Killed after writing half of its file: where the new file had no name, nothing is left.
    const QStringList killed = killedWriter(target);
    if (unnamed()) {
        EXPECT_EQ(killed, QStringList{});
    } else {
        ASSERT_EQ(killed.size(), 1);
        EXPECT_EQ(contents(folder + "/" + killed[0]), "HALF");
    }

    // Names that look like it but are not of its pattern, or are not a file.
    const QString prefix = ReplacingFile::kStagedPrefix;
    const QStringList others = {
        "BREAK.CSV.Ab12Cd",       prefix + "ABCDEFGHI",  prefix + "ABCDEFGHIJK", prefix + "ABCDEFGH-J",
        prefix + "ABCDEFGHIJ.CSV", ".~RFABCDEFGHIJ",     "~rfABCDEFGHIJ",
    };
    for (const QString& name : others) put(folder + "/" + name, "A USER'S FILE");
    ASSERT_TRUE(QDir(folder).mkdir(prefix + "FOLDER0000"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/" + prefix + "PIPE000000").constData(), 0644), 0);
    put(folder + "/linked.txt", "LINKED");
    ASSERT_TRUE(QFile::link(folder + "/linked.txt", folder + "/" + prefix + "LINK000000"));
    ASSERT_TRUE(QDir(folder).mkdir("ADIR"));

    // A writer of this process still writing.
    ReplacingFile live(folder + "/LIVE.CSV");
    ASSERT_TRUE(live.open());
    ASSERT_TRUE(live.write("LIVE"));

    // A name refused changes nothing in the folder.
    const QStringList before = entries(folder);
    EXPECT_EQ(replaceWith(folder + "/ADIR", "NEW"), "open: Is a directory");
    EXPECT_EQ(entries(folder), before);

    EXPECT_EQ(replaceWith(target, "NEW"), "replaced");
    ASSERT_TRUE(live.commit()) << live.errorString().toStdString();
    QStringList expected = others;
    expected << prefix + "FOLDER0000" << prefix + "LINK000000" << prefix + "PIPE000000"
             << "ADIR"
             << "BREAK.CSV"
             << "LIVE.CSV"
             << "linked.txt";
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
    for (const QString& name : others) EXPECT_EQ(contents(folder + "/" + name), "A USER'S FILE");
    EXPECT_EQ(contents(folder + "/linked.txt"), "LINKED");
    EXPECT_EQ(contents(target), "NEW");
    EXPECT_EQ(contents(folder + "/LIVE.CSV"), "LIVE");
}

// Files of the new files' very form that no writer marked as its own stay, though their lock can
// be taken: a user's own file, and a copy of a killed writer's file, mark and all (another file).
TEST_P(ReplacingFileLeftovers, AFileOfTheFormThatNoWriterMarkedStays) {
    const QString target = folder + "/BREAK.CSV";
    const QString prefix = ReplacingFile::kStagedPrefix;
    const QString notes = folder + "/" + prefix + "MyNotes001";
    put(notes, "MY NOTES");
    EXPECT_EQ(replaceWith(target, "FIRST"), "replaced");
    EXPECT_EQ(contents(notes), "MY NOTES");

    const QStringList killed = killedWriter(target, true);
    ASSERT_EQ(killed.size(), 1);
    const QString copy = folder + "/" + prefix + "CopyOfHalf";
    ASSERT_TRUE(QFile::copy(folder + "/" + killed[0], copy));
    char mark[64];
    const ssize_t size =
        ::getxattr(QFile::encodeName(folder + "/" + killed[0]).constData(), ReplacingFile::kMark, mark, sizeof mark);
    ASSERT_GT(size, 0) << "the killed writer's file is marked";
    ASSERT_EQ(::setxattr(QFile::encodeName(copy).constData(), ReplacingFile::kMark, mark, size_t(size), 0), 0);

    EXPECT_EQ(replaceWith(target, "NEW"), "replaced");
    QStringList expected = {prefix + "CopyOfHalf", prefix + "MyNotes001", "BREAK.CSV"};
    expected.sort();
    EXPECT_EQ(entries(folder), expected) << "the killed writer's own file went";
    EXPECT_EQ(contents(notes), "MY NOTES");
    EXPECT_EQ(contents(copy), "HALF");
}

// A name written that has the new files' form is never taken for a leftover: its file stays as it
// was when its write fails, is given up or is killed, and the file a write put there stays with
// the next write of another name in the folder.
TEST_P(ReplacingFileLeftovers, TheNameWrittenKeepsItsFileWhateverItsForm) {
    const QString name = QString(ReplacingFile::kStagedPrefix) + "ABCDEFGHIJ";
    const struct {
        const char* name;
        std::function<QString(const QString& target)> write;
        const char* result;
        QByteArray kept;
    } cases[] = {
        {"a full disk",
         [](const QString& target) {
             platform::setWriteFault([](const QString&) { return ENOSPC; });
             const QString result = replaceWith(target, "NEW");
             platform::setWriteFault({});
             return result;
         },
         "write: There is not enough space on the disk.", "OLD"},
        {"given up",
         [](const QString& target) {
             ReplacingFile file(target);
             return file.open() && file.write("NEW") && file.finish() ? QStringLiteral("given up") : file.errorString();
         },
         "given up", "OLD"},
        {"killed", [](const QString& target) { return killedWriter(target).join(u' ').prepend("killed: "); },
         "killed: ", "OLD"},
        {"replaced", [](const QString& target) { return replaceWith(target, "NEW"); }, "replaced", "NEW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sub = folder + "/" + testsupport::caseName(c.name).c_str();
        ASSERT_TRUE(QDir().mkdir(sub));
        const QString target = sub + "/" + name;
        put(target, "OLD");
        const QString result = c.write(target);
        if (QString(c.name) == "killed" && !unnamed()) {
            EXPECT_TRUE(result.startsWith(c.result)) << result.toStdString();  // its own file beside it
        } else {
            EXPECT_EQ(result, c.result);
        }
        EXPECT_EQ(contents(target), c.kept);
        EXPECT_EQ(replaceWith(sub + "/OTHER.CSV", "OTHER"), "replaced");
        EXPECT_EQ(contents(target), c.kept);
        QStringList expected = {name, "OTHER.CSV"};
        expected.sort();
        EXPECT_EQ(entries(sub), expected);
    }
}

// A library that opens its file by name writes the new file through stagedPath(), this process's
// way to it: whatever another user does meanwhile with the new file's own name in the folder (moves
// the file away and puts a link to a file of the user's there), the library's bytes go into the
// new file and nowhere else, and a new file whose name led elsewhere takes no name.
TEST_P(ReplacingFileLeftovers, ANewFileIsWrittenThroughTheWriterAloneWhateverItsNameLeadsTo) {
    const QString target = folder + "/BREAK.CSV";
    const QString mine = folder + "/mine.txt";
    put(target, "OLD");
    put(mine, "MINE");
    QString taken;  // the new file's own name, as another user found it
    platform::setNewFileMade([&](const QString& path) {
        if (!path.startsWith(folder)) return;
        taken = path;
        ASSERT_TRUE(QFile::rename(path, folder + "/moved away"));
        ASSERT_TRUE(QFile::link(mine, path));
    });
    ReplacingFile file(target);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    EXPECT_EQ(taken.isEmpty(), unnamed()) << "a name to take only where the new file has one";
    {
        FILE* library = std::fopen(QFile::encodeName(file.stagedPath()).constData(), "wb");
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(std::fputs("LIBRARY", library), 1);
        EXPECT_EQ(std::fclose(library), 0);
    }
    EXPECT_EQ(contents(file.stagedPath()), "LIBRARY");
    EXPECT_EQ(contents(mine), "MINE");
    if (unnamed()) {
        EXPECT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_EQ(contents(target), "LIBRARY");
        return;
    }
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorString(), ReplacingFile::kMovedAway);
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(contents(target), "OLD");
    EXPECT_EQ(contents(mine), "MINE");
}

// A killed writer's file whose name another file takes between the last look at it and its
// removal (a write of that very name) goes without that file: the new file stays.
TEST_P(ReplacingFileLeftovers, ALeftoverReplacedBeforeItsRemovalKeepsTheFileThatTookItsName) {
    const QString target = folder + "/BREAK.CSV";
    const QStringList killed = killedWriter(target, true);
    ASSERT_EQ(killed.size(), 1);
    const QString leftover = folder + "/" + killed[0];
    int found = 0;
    platform::setLeftoverFound([&](const QString& path) {
        if (found++) return;
        EXPECT_EQ(path, leftover);
        EXPECT_EQ(replaceWith(path, "WRITTEN AT THAT NAME"), "replaced");
    });
    EXPECT_EQ(replaceWith(target, "NEW"), "replaced");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(contents(leftover), "WRITTEN AT THAT NAME");
    EXPECT_EQ(contents(target), "NEW");
    QStringList expected = {killed[0], "BREAK.CSV"};
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
}

// A write-only file (no one may read it) is written by a user who is not root, in a folder of
// that user; the new file of a write of it that is killed is removed by the user's next write,
// and the file keeps its permissions.
TEST_P(ReplacingFileLeftovers, AWriteOnlyFilesLeftoverGoesWithItsUsersNextWrite) {
    if (!testsupport::canRunAsOtherUser()) GTEST_SKIP() << "only root can become another user";
    testsupport::OtherUserFolder other;
    ASSERT_TRUE(other.isValid());
    const QString target = other.path() + "/BREAK.CSV";
    put(target, "OLD", 0200);
    ownedByOtherUser(target);
    const QString said = testsupport::runAsOtherUser([&] {
        const QStringList killed = killedWriter(target);
        const QString written = replaceWith(target, "NEW");
        return QString::number(killed.size()) + " left, " + written + ", then " + entries(other.path()).join(u' ');
    });
    EXPECT_EQ(said.toStdString(), std::string(unnamed() ? "0" : "1") + " left, replaced, then BREAK.CSV");
    EXPECT_EQ(contents(target), "NEW");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(int(st.st_mode & 07777), 0200);
}

// Makes the folder append-only (it takes new names and gives up none), or lifts that; false where
// the file system or this user cannot.
bool setAppendOnly(const QString& folder, bool on) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) ::close(fd);
    return done;
}

QByteArray markOn(const QString& path) {
    char mark[128];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), ReplacingFile::kMark, mark, sizeof mark);
    return size < 0 ? QByteArray("<none>") : QByteArray(mark, int(size));
}

// A new file refused the name in a folder that gives up no name cannot be removed either: it stays
// as a new file, its owner's alone and marked, and the first write once the folder gives up names
// again removes it.
TEST_P(ReplacingFileLeftovers, ANewFileRefusedTheNameKeepsItsMarkForALaterWrite) {
    const QString target = folder + "/BREAK.CSV";
    put(target, "OLD", 0644);
    const QStringList before = entries(folder);
    if (!setAppendOnly(folder, true)) GTEST_SKIP() << "no append-only folders here for this user";
    const struct Lift {
        QString folder;
        ~Lift() { setAppendOnly(folder, false); }
    } lift{folder};
    {
        ReplacingFile file(target);
        ASSERT_TRUE(file.open()) << file.errorString().toStdString();
        ASSERT_TRUE(file.write("NEW"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.errorString(), "Operation not permitted");
    }
    ASSERT_TRUE(setAppendOnly(folder, false));
    QStringList left = entries(folder);
    for (const QString& name : before) left.removeAll(name);
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    const QString kept = folder + "/" + left[0];
    EXPECT_TRUE(left[0].startsWith(ReplacingFile::kStagedPrefix)) << left[0].toStdString();
    EXPECT_EQ(contents(kept), "NEW");
    EXPECT_EQ(modeOf(kept), "0600");
    EXPECT_TRUE(markOn(kept).startsWith("velflt new file ")) << markOn(kept).toStdString();
    EXPECT_EQ(contents(target), "OLD");

    EXPECT_EQ(replaceWith(folder + "/OTHER.CSV", "OTHER"), "replaced");
    QStringList expected = before;
    expected << "OTHER.CSV";
    expected.sort();
    EXPECT_EQ(entries(folder), expected) << "the kept file went";
    EXPECT_EQ(contents(target), "OLD");
}

// The mark of earlier builds named a killed writer's file by its number alone, which cannot tell
// the file from a copy of it on another file system with that number: a file so marked stays.
TEST_P(ReplacingFileLeftovers, AFileMarkedByItsNumberAloneStays) {
    const QString target = folder + "/BREAK.CSV";
    const QStringList killed = killedWriter(target, true);
    ASSERT_EQ(killed.size(), 1);
    const QString leftover = folder + "/" + killed[0];
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(leftover).constData(), &st), 0);
    const QByteArray earlier = "velflt new file " + QByteArray::number(qulonglong(st.st_ino));
    ASSERT_EQ(::setxattr(QFile::encodeName(leftover).constData(), ReplacingFile::kMark, earlier.constData(),
                         size_t(earlier.size()), 0),
              0);
    EXPECT_EQ(replaceWith(target, "NEW"), "replaced");
    QStringList expected = {killed[0], "BREAK.CSV"};
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
    EXPECT_EQ(contents(leftover), "HALF");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ReplacingFileLeftovers, ::testing::ValuesIn(kFileSystems),
                         testsupport::NamedCase());

// A killed writer's file copied, mark and all, to another file system where the copy has the
// same number (two new memory file systems number their files alike) is no leftover there: a
// write there keeps it, and a write beside the file itself removes the file.
TEST(ReplacingFileMark, ACopyWithTheSameNumberOnAnotherFileSystemStays) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString one = temp.path() + "/one", two = temp.path() + "/two";
    ASSERT_TRUE(QDir().mkdir(one) && QDir().mkdir(two));
    const QString said = testsupport::runInChild([&]() -> QString {
        // New file systems that this child alone sees, each marked alike by the probe.
        const auto cannot = [] {
            return QStringLiteral("skip: no file systems of its own for this process: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return cannot();
        for (const QString& folder : {one, two}) {
            if (::mount("velflt-test", QFile::encodeName(folder).constData(), "tmpfs", 0, nullptr) != 0)
                return cannot();
            if (const QString missing = testsupport::missingFileFeatures(folder, false); !missing.isEmpty())
                return "skip: " + missing;
        }
        const QStringList killed = killedWriter(one + "/BREAK.CSV", true);
        if (killed.size() != 1) return "killed writer left: " + killed.join(u' ');
        const QString leftover = one + "/" + killed[0], copy = two + "/" + killed[0];
        const QByteArray mark = markOn(leftover), half = contents(leftover);
        const int fd = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, half.constData(), size_t(half.size())) != half.size() ||
            ::fsetxattr(fd, ReplacingFile::kMark, mark.constData(), size_t(mark.size()), 0) != 0)
            return QStringLiteral("no copy: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        struct stat a {}, b {};
        if (::stat(QFile::encodeName(leftover).constData(), &a) != 0 ||
            ::stat(QFile::encodeName(copy).constData(), &b) != 0 || a.st_ino != b.st_ino)
            return QStringLiteral("skip: the copy has a number of its own");
        // Each write, then what its folder holds.
        QStringList out;
        for (const QString& folder : {two, one}) {
            const QString written = replaceWith(folder + "/BREAK.CSV", "NEW");
            out << written + ", " + entries(folder).join(u' ');
        }
        return killed[0] + "; copy's file system: " + out[0] + "; file's own: " + out[1];
    });
    if (said.startsWith("skip: ")) GTEST_SKIP() << said.toStdString();
    const QString name = said.section(u';', 0, 0);
    EXPECT_EQ(said.toStdString(),
              (name + "; copy's file system: replaced, " + name + " BREAK.CSV; file's own: replaced, BREAK.CSV")
                  .toStdString());
}

}  // namespace

// A writer's work folder is new and its owner's alone, reached through this process's way to it
// and holding files no name leads to; it goes with its writer only while its name still leads to
// it and nothing is left in it.
TEST(WorkFolder, IsItsWritersAloneAndGoesOnlyAsItCame) {
    const struct {
        const char* name;
        std::function<void(const QString& made, const QString& via)> meanwhile;
        QStringList left;
    } cases[] = {
        {"its work done", {}, {}},
        {"its name given to another folder",
         [](const QString& made, const QString&) {
             ASSERT_TRUE(QFile::rename(made, made + "-moved"));
             ASSERT_TRUE(QDir().mkdir(made));
         },
         {"name", "name-moved"}},
        {"a file left in it", [](const QString&, const QString& via) { put(via + "/left.txt", "LEFT"); }, {"name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        QString made;
        {
            platform::WorkFolder work(temp.path(), "name");
            ASSERT_TRUE(work.make()) << work.errorString().toStdString();
            EXPECT_TRUE(work.path().startsWith("/proc/self/fd/"));
            const QStringList seen = entries(temp.path());
            ASSERT_EQ(seen.size(), 1);
            made = temp.path() + "/" + seen[0];
            EXPECT_EQ(modeOf(made), "0700");
            const int fd = work.newFile();
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::write(fd, "SCRATCH", 7), 7);
            ::close(fd);
            EXPECT_EQ(entries(made), QStringList()) << "a scratch file no name leads to";
            if (c.meanwhile) c.meanwhile(made, work.path());
            if (HasFatalFailure()) return;
        }
        QStringList left = entries(temp.path());
        left.replaceInStrings(QFileInfo(made).fileName(), "name");
        EXPECT_EQ(left, c.left);
    }
}
