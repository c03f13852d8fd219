#pragma once

// What the benchmarks share: the raw sqlite3 read a figure is measured against, the rows' text
// size, the best-of-rounds timer, the process's memory figures and the program's run.

#include "db/Connection.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct RawCell {
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    std::string s;
};

using RawRows = std::vector<std::vector<RawCell>>;

// Every row of the SELECT, read through raw sqlite3 from the database file opened read-only;
// prepare runs on the open handle before the statement is prepared (to add a collation, say).
inline RawRows rawRead(const QString& file, const char* select, const std::function<void(sqlite3*)>& prepare = {}) {
    RawRows rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (prepare) prepare(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select, -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<RawCell> row(n);
        for (int c = 0; c < n; ++c) {
            RawCell& cell = row[c];
            cell.type = sqlite3_column_type(st, c);
            if (cell.type == SQLITE_INTEGER) cell.i = sqlite3_column_int64(st, c);
            else if (cell.type == SQLITE_FLOAT) cell.d = sqlite3_column_double(st, c);
            else if (cell.type == SQLITE_TEXT)
                cell.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The rows' text size in megabytes: every cell's text in UTF-8, a float's as many bytes as
// floatBytes(value) says its text takes.
template <typename FloatBytes>
double textMegabytes(const RawRows& rows, FloatBytes floatBytes) {
    double bytes = 0;
    for (const auto& row : rows)
        for (const auto& cell : row)
            bytes += cell.type == SQLITE_TEXT      ? cell.s.size()
                     : cell.type == SQLITE_INTEGER ? std::to_string(cell.i).size()
                     : cell.type == SQLITE_FLOAT   ? floatBytes(cell.d)
                                                   : 0;
    return bytes / (1024.0 * 1024.0);
}

// The best time of the rounds, in seconds.
inline double seconds(const std::function<void()>& work, int rounds = 3) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The suite's own table definitions (data/suite/company.sql of the source tree); the program
// ends when the file cannot be read.
inline QString suiteCompanySql() {
    const QString path = QStringLiteral(VELFLT_SOURCE_DIR "/data/suite/company.sql");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// The suite's tables give their text columns the engine's collation; a raw baseline brings a
// plain one of the same meaning for ASCII (no letter case, trailing blanks ignored).
inline int asciiNoCase(void*, int lenA, const void* a, int lenB, const void* b) {
    auto* pa = static_cast<const unsigned char*>(a);
    auto* pb = static_cast<const unsigned char*>(b);
    while (lenA > 0 && pa[lenA - 1] == ' ') --lenA;
    while (lenB > 0 && pb[lenB - 1] == ' ') --lenB;
    const int r = sqlite3_strnicmp(reinterpret_cast<const char*>(pa), reinterpret_cast<const char*>(pb), std::min(lenA, lenB));
    return r ? r : (lenA == lenB ? 0 : (lenA < lenB ? -1 : 1));
}

// A company database with the suite's tables in Folder/File, and raw sqlite3 open on it inside a
// transaction, to fill it fast; filled() commits and closes.
inline sqlite3* suiteDatabaseToFill(const QString& Folder, const QString& File) {
    db::openConnection(db::embeddedSettings(Folder, File, true))->execBatch(suiteCompanySql());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(Folder + "/" + File).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    return db;
}
inline void filled(sqlite3* db) {
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// rawRead on a database with the suite's tables, their text collation brought along.
inline RawRows rawReadSuite(const QString& file, const char* select) {
    return rawRead(file, select, [](sqlite3* db) {
        sqlite3_create_collation(db, "SQLSERVER_CI", SQLITE_UTF8, nullptr, asciiNoCase);
    });
}

// The bytes of heap in use.
inline double heapBytes() { return double(mallinfo2().uordblks); }

// A figure of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"); -1 when there is none.
inline long kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// Starts the peak resident size (VmHWM) again from the present one.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// What a benchmark program does, in this order.
struct Steps {
    std::function<void()> createDatabase;         // in dir
    std::function<void()> memoryFigures;          // the --memory run
    std::function<void()> beforeBenchmarks = {};  // none when empty
    std::function<void()> summary;                // after the benchmarks
};

// The program: a widget application on the offscreen platform with a temporary folder (dir
// while it runs) holding the database. With --memory only the memory figures; otherwise the
// benchmarks and the summary, then the memory figures from a fresh run of this program.
inline int runProgram(int argc, char** argv, QTemporaryDir*& dir, const Steps& steps) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    dir = &temp;
    steps.createDatabase();
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) {
        steps.memoryFigures();
        return 0;
    }
    if (steps.beforeBenchmarks) steps.beforeBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    steps.summary();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::system((std::string("\"") + argv[0] + "\" --memory").c_str());
    return 0;
}

}  // namespace bench
