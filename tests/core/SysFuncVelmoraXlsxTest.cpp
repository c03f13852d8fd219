// The export's file is whole or not at all: read back before it takes its name, out of reach of
// what others do with the names in its folder, and with nothing held open after a failure.

#include "core/SysFuncVelmoraXlsx.h"

#include "ExportFixture.h"
#include "platform/ReplacingFile.h"
#include "support/FileFeatures.h"
#include "support/OtherUser.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The rows' part of a sheet's XML: what waits in the row scratch until the close copies it.
qint64 rowBytesOf(const QByteArray& sheet) {
    return sheet.indexOf("</sheetData>") - (sheet.indexOf("<sheetData>") + qsizetype(std::strlen("<sheetData>")));
}

// The rows and cells a grid of vehicles gives the sheet: the captions' row and N rows of five
// cells each.
TXlsxSheetCounts countsOf(int N) { return {N + 1, 5 * (N + 1)}; }

}  // namespace

// A file the export wrote reads back whole; one that lost bytes, had one changed, or holds other
// rows or cells than it was given, does not.
TEST_F(ExportTest, TheReadBackTakesOnlyTheFileAsWritten) {
    // Rows enough that the sheet inflates in several pieces, tags falling across them.
    const int n = 3000;
    grid.setRows(vehicleFields(), manyVehicles(n));
    const QString good = appFolder + "good.xlsx";
    ASSERT_FALSE(sfvel_WriteExportFile(grid, good).has_value());
    const QByteArray bytes = readAll(good);
    ASSERT_GT(sheetXmlOf(good).size(), 512 * 1024);

    const auto changed = [&](qsizetype at) {
        QByteArray b = bytes;
        b[at] = char(b[at] ^ 0x5a);
        return b;
    };
    const TXlsxSheetCounts given = countsOf(n);
    const struct {
        const char* what;
        QByteArray file;
        TXlsxSheetCounts expected;
        bool whole;
    } cases[] = {
        {"the file as written", bytes, given, true},
        {"its last byte lost", bytes.chopped(1), given, false},
        {"cut in the middle", bytes.left(bytes.size() / 2), given, false},
        {"a byte of the sheet's data changed", changed(bytes.size() / 2), given, false},
        {"a byte of the directory's end record changed", changed(bytes.size() - 12), given, false},
        {"a row more given than the sheet holds", bytes, {given.rows + 1, given.cells}, false},
        {"a cell more given than the sheet holds", bytes, {given.rows, given.cells + 1}, false},
        {"nothing", QByteArray(), given, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = appFolder + "read.xlsx";
        ASSERT_TRUE(writeFile(path, c.file));
        QString reason;
        EXPECT_EQ(sfvel_CheckXlsx(path, c.expected, reason), c.whole) << reason.toStdString();
        EXPECT_EQ(reason.isEmpty(), c.whole);
    }
}

// Whatever part of the export's work the disk refuses (the rows as they are written, the rows
// as the close copies them into the sheet, the sheet's end), the export is no file: the user is
// told the file and the system's reason, nothing of it is left, and it holds nothing open. The
// next export is written whole.
TEST_F(ExportTest, AnExportWhoseScratchWorkTheDiskRefusesIsNoFileAndHoldsNothingOpen) {
    const int n = 4000;
    grid.setRows(vehicleFields(), manyVehicles(n));
    const QString stamp = "20240305-080910";
    const QString file = appFolder + "Temp/FLT100-" + stamp + ".xlsx";
    ASSERT_FALSE(sfvel_WriteExportFile(grid, appFolder + "sized.xlsx").has_value());
    const QByteArray sheet = sheetXmlOf(appFolder + "sized.xlsx");
    const qint64 rows = rowBytesOf(sheet), whole = sheet.size();
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(QDir().mkpath(appFolder + "Temp"));

    const struct {
        const char* what;
        qint64 limit;  // on the size of each file
    } cases[] = {
        {"the rows refused as they are written", rows / 2},
        {"the last rows refused as the close copies them into the sheet", rows + (whole - rows) / 2},
        {"the sheet's end refused", whole - 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.clear();
        const QStringList open = openFiles();
        QString written;
        {
            const FileSizeLimit limit(rlim_t(c.limit));
            written = sfvel_ExportToExcel(&grid, "FLT100", appFolder, stamp);
        }
        EXPECT_EQ(written, "");
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_EQ(tempEntries(), QStringList());
        EXPECT_EQ(openFiles(), open);
        ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
        EXPECT_EQ(recorder.last().message.toStdString(),
                  ("\rCannot write " + file + ": " + platform::fileErrorText(EFBIG)).toStdString());
    }

    // Right after, with the disk as it was: every row, as the grid gives it.
    recorder.clear();
    ASSERT_EQ(sfvel_ExportToExcel(&grid, "FLT100", appFolder, stamp), file);
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 0);
    bool ok = false;
    const XlsxSheet read = readXlsx(file, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(read.size(), std::size_t(n + 1));
    const QList<QVariantList> given = manyVehicles(n);
    for (int r = 0; r < n; ++r) {
        const QVariantList& row = given[r];
        ASSERT_EQ(read[r + 1].size(), 5u) << "row " << r + 1;
        EXPECT_EQ(read[r + 1][0].text, row[3].toString()) << "row " << r + 1;
        EXPECT_EQ(read[r + 1][1].text, row[2].toString()) << "row " << r + 1;
    }
}

// The Temp folder on a small disk that holds the export's file but not its scratch work as well
// (the rows as they are written, or the sheet's copy of them beside them at the close): the export
// says so and gives all its room back, so that once the user frees room (here a file of theirs in
// Temp) the next export is written, without a restart.
TEST_F(ExportTest, OnASmallDiskAFailedExportGivesItsRoomBackAndTheNextOneIsWritten) {
    const int n = 10000;
    grid.setRows(vehicleFields(), manyVehicles(n));
    ASSERT_FALSE(sfvel_WriteExportFile(grid, appFolder + "sized.xlsx").has_value());
    const qint64 zip = QFileInfo(appFolder + "sized.xlsx").size();
    const QByteArray sheet = sheetXmlOf(appFolder + "sized.xlsx");
    const qint64 rows = rowBytesOf(sheet), whole = sheet.size();
    // A disk that holds the whole export with some room to spare, and a file of the user's that
    // leaves only the room the case gives the export; a scratch file held on after a failure
    // would keep the next export out.
    const qint64 spare = 256 * 1024;
    const qint64 disk = rows + whole + zip + spare;
    const struct {
        const char* what;
        qint64 room;  // for the export beside the user's file
    } cases[] = {
        {"the rows fill the disk", rows / 2},
        {"the rows fit, the sheet's copy of them does not", rows + whole / 2},
    };
    ASSERT_GT(rows / 2, spare) << "rows enough that a scratch file held on would keep the next export out";
    const QString temp = appFolder + "Temp";
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString file = temp + "/FLT100-1.xlsx";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString said = testsupport::runInChild([&]() -> QString {
            // A memory disk of that size at Temp, which this child alone sees.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("velflt-test", QFile::encodeName(temp).constData(), "tmpfs", 0,
                        QByteArray("size=" + QByteArray::number(disk)).constData()) != 0)
                return QStringLiteral("skip: no disk of its own for this process: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            const auto usedBytes = [&] {
                struct statvfs s {};
                ::statvfs(QFile::encodeName(temp).constData(), &s);
                return qint64(s.f_blocks - s.f_bfree) * qint64(s.f_frsize);
            };
            if (!writeFile(temp + "/mine.bin", QByteArray(disk - c.room, 'x'))) return "no room for the user's file";
            const qint64 usersRoom = usedBytes();
            const QStringList open = openFiles();
            QStringList out;
            recorder.clear();
            out << "first: " + sfvel_ExportToExcel(&grid, "FLT100", appFolder, "1");
            out << "told: " +
                       (recorder.count(RecordingDialogs::Kind::SystemError) == 1 ? recorder.last().message : "nothing");
            out << "left: " + tempEntries().join(u' ');
            out << QString("open files as before: %1").arg(openFiles() == open ? "yes" : "no");
            out << QString("room given back: %1").arg(usedBytes() == usersRoom ? "yes" : "no");
            QFile::remove(temp + "/mine.bin");
            recorder.clear();
            out << "then: " + sfvel_ExportToExcel(&grid, "FLT100", appFolder, "1");
            bool ok = false;
            const std::size_t read = readXlsx(file, &ok).size();
            out << QString("rows read back: %1").arg(read) + (ok ? "" : " (unreadable)");
            return out.join(u'\n');
        });
        if (said.startsWith("skip: ")) GTEST_SKIP() << said.toStdString();
        const QStringList expected = {
            "first: ",
            "told: \rCannot write " + file + ": There is not enough space on the disk.",
            "left: mine.bin",
            "open files as before: yes",
            "room given back: yes",
            "then: " + file,
            QString("rows read back: %1").arg(n + 1),
        };
        EXPECT_EQ(said.toStdString(), expected.join(u'\n').toStdString());
    }
}

namespace {

// Another user at work in a folder: each new file that appears there (but Keep) is moved away at
// once and a link to Victim put at its name.
class NameSwapper {
public:
    NameSwapper(const QString& folder, const QString& keep, const QString& victim)
        : folder_(QFile::encodeName(folder)), keep_(QFile::encodeName(keep)), victim_(QFile::encodeName(victim)) {
        watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        ::inotify_add_watch(watch_, folder_.constData(), IN_CREATE | IN_MOVED_TO);
        thread_ = std::thread([this] { run(); });
    }
    ~NameSwapper() {
        const quint64 one = 1;
        (void)!::write(stop_, &one, sizeof one);
        thread_.join();
        ::close(watch_);
        ::close(stop_);
    }
    int swapped() const { return swapped_; }

private:
    void run() {
        std::set<QByteArray> made;  // the links of its own
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            pollfd fds[] = {{watch_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno == EINTR) continue;
            if (fds[1].revents) return;
            const ssize_t n = ::read(watch_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const QByteArray name(event->len ? event->name : "");
                if (name.isEmpty() || (event->mask & IN_ISDIR) || name == keep_ || name.startsWith("moved-") ||
                    made.count(name))
                    continue;
                const QByteArray path = folder_ + '/' + name;
                const QByteArray away = folder_ + "/moved-" + QByteArray::number(swapped_ + 1);
                if (::rename(path.constData(), away.constData()) != 0) continue;
                if (::symlink(victim_.constData(), path.constData()) == 0) made.insert(name);
                ++swapped_;
            }
        }
    }

    QByteArray folder_, keep_, victim_;
    int watch_ = -1;
    int stop_ = -1;
    std::atomic<int> swapped_{0};
    std::thread thread_;
};

}  // namespace

// In a Temp folder that others may write, another user who puts a link at the name of a file the
// export makes there leads the export into nothing of the user's: the user's file stays as it was,
// and an export said to be written is a file of its own at its name, whole.
TEST_F(ExportTest, ALinkPutAtANameOfTheExportsLeadsItIntoNoOtherFile) {
    const int n = 3000;
    grid.setRows(vehicleFields(), manyVehicles(n));
    const QString temp = appFolder + "Temp";
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString victim = appFolder + "mine.txt";
    const QString file = temp + "/FLT100-1.xlsx";
    const struct {
        const char* what;
        bool named;  // every new file named from the start, as on a share
    } cases[] = {{"a disk with unnamed files", false}, {"a share, where every new file has a name", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.named && !testsupport::missingFileFeatures(temp, true).isEmpty()) continue;
        ASSERT_TRUE(writeFile(victim, "MINE"));
        QFile::remove(file);
        platform::setUnnamedFilesRefused(c.named);
        recorder.clear();
        QString written;
        int swapped = 0;
        {
            NameSwapper other(temp, QFileInfo(file).fileName(), victim);
            written = sfvel_ExportToExcel(&grid, "FLT100", appFolder, "1");
            swapped = other.swapped();
        }
        platform::setUnnamedFilesRefused(false);
        EXPECT_EQ(readAll(victim), "MINE");
        if (c.named) {
            EXPECT_GT(swapped, 0) << "the new file had a name to take";
        }
        if (written.isEmpty()) {
            EXPECT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
            continue;
        }
        EXPECT_FALSE(QFileInfo(file).isSymLink());
        bool ok = false;
        EXPECT_EQ(readXlsx(file, &ok).size(), std::size_t(n + 1));
        EXPECT_TRUE(ok);
    }
}
