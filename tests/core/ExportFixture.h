#pragma once

// The Excel export's tests: a vehicle grid, a program folder of its own with the file opener and
// the dialogs recorded, and a limit on the size of the files this process writes.

#include "GridFixture.h"
#include "XlsxReader.h"
#include "core/SysFuncVelmoraGrid.h"
#include "platform/Launcher.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

class ExportTest : public VelGridTest {
protected:
    void SetUp() override {
        VelGridTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        appFolder = dir.path() + "/";
        platform::setFileOpener(&opener);
    }
    void TearDown() override { platform::setFileOpener(nullptr); }
    QStringList tempEntries() const {
        return QDir(appFolder + "Temp").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static std::vector<QStringList> texts(const XlsxSheet& sheet) {
        std::vector<QStringList> out;
        for (const auto& row : sheet) {
            QStringList line;
            for (const auto& cell : row) line << (cell.number && !cell.text.isEmpty() ? "#" + cell.text : cell.text);
            out.push_back(line);
        }
        return out;
    }

    QTemporaryDir dir;
    QString appFolder;
    platform::FakeFileOpener opener;
    RecordingDialogs recorder;
};

// While it lives, no file of this process may grow past Bytes: a write beyond fails as on a full
// disk, with "File too large", and the signal that would end the process is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

// Vehicles enough for a sheet of N rows, each with texts of its own.
inline QList<QVariantList> manyVehicles(int N) {
    QList<QVariantList> rows;
    for (int i = 0; i < N; ++i)
        rows.push_back({i, "01", QString("CA %1 GP").arg(i * 7919 % 100003), QString("R%1-%2").arg(i).arg(i * 31 % 977),
                        i % 3 ? "TRUCK" : "CAR", "M", i * 13, i * 1.25});
    return rows;
}

// The first sheet's XML of the .xlsx file at Path, as it is stored.
inline QByteArray sheetXmlOf(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return xlsxreader::unzip(file.readAll()).value("xl/worksheets/sheet1.xml");
}

// The descriptors this process holds open, each with what it leads to.
inline QStringList openFiles() {
    QStringList out;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return {"<no /proc/self/fd>"};
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == ::dirfd(dir)) continue;
        char target[4096];
        const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target - 1);
        out << QString::fromLatin1(entry->d_name) + " -> " + QString::fromLocal8Bit(target, n < 0 ? 0 : int(n));
    }
    ::closedir(dir);
    out.sort();
    return out;
}
