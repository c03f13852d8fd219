#pragma once

// What the list benchmarks share: the vehicle fixture (one company database with a company of
// each size, built once per run), the raw sqlite3 read a figure is measured against, the rows'
// text size, the process's memory figures, waiting for a widget's first paint, a reporter that
// keeps the best time of each benchmark for the ratios, and the program's run.

#include "app/SourceTree.h"
#include "core/DataUVEL.h"
#include "core/SysGlobals.h"
#include "core/VelGrid.h"
#include "db/Connection.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// ---- the vehicle fixture ----

struct Company {
    const char* code;
    int vehicles;
};
// "01" and "02" are the list's scale cases, "03" the small print.
inline constexpr Company kCompanies[] = {{"01", 100000}, {"02", 1000000}, {"03", 1000}};
inline const char* kDatabase = "VelmoraCompany.db";

inline int vehiclesOf(const char* co) {
    for (const Company& c : kCompanies)
        if (std::strcmp(c.code, co) == 0) return c.vehicles;
    return 0;
}

// A company's number of vehicles, as benchmark names give it.
inline std::string sizeName(const char* co) { return std::to_string(vehiclesOf(co)); }

// The vehicle list's SELECT, as the screen sends it.
inline std::string listSelect(const char* co) {
    return std::string("SELECT * FROM FLTVehicles \n WHERE CO = '") + co + "'\n ORDER BY LicenseNo ";
}

// The suite's own table definitions (data/suite/company.sql of the source tree); the program
// ends when the file cannot be read.
inline QString suiteCompanySql() {
    const QString path = sourceTreeFile(QStringLiteral("data/suite/company.sql"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// A company database with the suite's tables in Folder/File, and raw sqlite3 open on it inside a
// transaction, to fill it fast; filled() commits and closes.
inline sqlite3* suiteDatabaseToFill(const QString& Folder, const QString& File) {
    db::openConnection(db::embeddedSettings(Folder, File, true))->execBatch(suiteCompanySql());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(Folder + "/" + File).constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    return db;
}
inline void filled(sqlite3* db) {
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The company database with the suite's tables and every company's vehicles, in folder.
inline void createVehicleDatabase(const QString& folder) {
    sqlite3* db = suiteDatabaseToFill(folder, kDatabase);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO FLTVehicles (CO, RegisterNo, LicenseNo, Description, VehicleType, Make, Model, Year,"
                       " VINNo, EngineNo, FuelType, FuelCapacity, TransType, Tonnage, TrackingID, TollTagID,"
                       " LicenseRenewal, CostCenter, AssetValue, AssetValueDate, InsuredBy, InsurePolNo,"
                       " InsurePolRenewal, InsureValue, MaintPlanBy, MaintPlanNo, MaintPlanExpDate, FinanceBy,"
                       " FinanceNo, FinancePeriod, ServiceIntervals, LastServiceDate, LastServiceKM, LastKM, Status,"
                       " DTODate, DTOTime, DTOUser, DTOMacID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                       "?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    static const char* makes[] = {"TOYOTA", "ISUZU", "NISSAN", "FORD", "MERCEDES-BENZ"};
    static const char* models[] = {"HILUX", "D-MAX", "NP200", "RANGER", "SPRINTER"};
    for (const Company& company : kCompanies) {
        for (int i = 1; i <= company.vehicles; ++i) {
            // Numbers scattered over the range, so the plates' order is not the rows' order.
            const int k = int((std::int64_t(i) * 7919) % 9000000) + 1000000;
            const std::string n = std::to_string(i);
            const std::string date = "2024/" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "/15";
            const std::string texts[] = {company.code, "REG" + n, "CA " + std::to_string(k), "Delivery vehicle " + n,
                                         i % 3 ? "TRK" : "CAR", makes[i % 5], models[i % 5], std::to_string(2010 + i % 14),
                                         "AHTFR22G" + std::to_string(600000000 + i), "ENG" + n, i % 2 ? "DSL" : "PET"};
            int c = 1;
            for (const auto& t : texts) sqlite3_bind_text(st, c++, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, c++, 40 + i % 80);                                // FuelCapacity
            sqlite3_bind_text(st, c++, i % 4 ? "MAN" : "AUT", -1, SQLITE_STATIC);  // TransType
            sqlite3_bind_double(st, c++, (i % 8) * 0.5);                           // Tonnage
            const std::string tracking = "TRK" + n, toll = "TAG" + n;
            sqlite3_bind_text(st, c++, tracking.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, c++, toll.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);  // LicenseRenewal
            sqlite3_bind_text(st, c++, "CC1", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, c++, 150000 + i * 1.25);  // AssetValue
            sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
            const std::string policy = "POL" + n, plan = "MP" + n, contract = "FIN" + n;
            sqlite3_bind_text(st, c++, "SANTAM", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, c++, policy.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, c++, 140000 + i * 1.5);  // InsureValue
            sqlite3_bind_text(st, c++, "DEALER SERVICE", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, c++, plan.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, c++, "Fleet Finance", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, c++, contract.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, c++, 60);     // FinancePeriod
            sqlite3_bind_int(st, c++, 15000);  // ServiceIntervals
            sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, c++, i * 3);         // LastServiceKM
            sqlite3_bind_int(st, c++, i * 3 + 1200);  // LastKM
            sqlite3_bind_text(st, c++, "A", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, c++, "2024/03/01", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, c++, "08:30:05", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, c++, "ADMIN", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, c++, "WS-FLEET01", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    filled(db);
}

// ---- the raw read ----

// The rows as raw sqlite3 keeps them in memory, column by column: each value as the engine
// gives it (text bytes one after another with their end offsets, whole numbers, floats), its
// kind in a byte.
struct RawColumn {
    std::vector<unsigned char> kinds;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_NULL
    std::string text;
    std::vector<std::uint32_t> ends;
    std::vector<sqlite3_int64> ints;
    std::vector<double> reals;
    std::string_view at(std::size_t textIndex) const {
        const std::uint32_t begin = textIndex ? ends[textIndex - 1] : 0;
        return std::string_view(text).substr(begin, ends[textIndex] - begin);
    }
};
struct RawRows {
    std::vector<std::string> names;
    std::vector<RawColumn> columns;
    std::size_t rows = 0;
};

// The suite's tables give their text columns the engine's collation; a raw baseline brings a
// plain one of the same meaning for ASCII (no letter case, trailing blanks ignored).
inline int asciiNoCase(void*, int lenA, const void* a, int lenB, const void* b) {
    auto* pa = static_cast<const unsigned char*>(a);
    auto* pb = static_cast<const unsigned char*>(b);
    while (lenA > 0 && pa[lenA - 1] == ' ') --lenA;
    while (lenB > 0 && pb[lenB - 1] == ' ') --lenB;
    const int r =
        sqlite3_strnicmp(reinterpret_cast<const char*>(pa), reinterpret_cast<const char*>(pb), std::min(lenA, lenB));
    return r ? r : (lenA == lenB ? 0 : (lenA < lenB ? -1 : 1));
}

// Opens the database file, reads every row of the SELECT into memory and closes it again; with
// keep false the values are fetched but not kept (what the engine alone costs).
inline RawRows rawRead(const QString& folder, const std::string& select, bool keep = true) {
    RawRows out;
    sqlite3* db = nullptr;
    // One thread: no locking on every call, as the program's own connections.
    sqlite3_open_v2(QFile::encodeName(folder + "/" + kDatabase).constData(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_create_collation(db, "SQLSERVER_CI", SQLITE_UTF8, nullptr, asciiNoCase);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    out.columns.resize(std::size_t(n));
    for (int c = 0; c < n; ++c) out.names.emplace_back(sqlite3_column_name(st, c));
    std::size_t fetched = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (!keep) {
            for (int c = 0; c < n; ++c) {
                const int type = sqlite3_column_type(st, c);
                if (type == SQLITE_INTEGER) fetched += std::size_t(sqlite3_column_int64(st, c));
                else if (type == SQLITE_FLOAT) fetched += std::size_t(sqlite3_column_double(st, c));
                else if (type == SQLITE_TEXT) fetched += std::size_t(sqlite3_column_bytes(st, c)) + *sqlite3_column_text(st, c);
            }
            ++out.rows;
            continue;
        }
        for (int c = 0; c < n; ++c) {
            RawColumn& col = out.columns[std::size_t(c)];
            const int type = sqlite3_column_type(st, c);
            col.kinds.push_back(static_cast<unsigned char>(type));
            if (type == SQLITE_INTEGER) {
                col.ints.push_back(sqlite3_column_int64(st, c));
            } else if (type == SQLITE_FLOAT) {
                col.reals.push_back(sqlite3_column_double(st, c));
            } else if (type == SQLITE_TEXT) {
                col.text.append(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                std::size_t(sqlite3_column_bytes(st, c)));
                col.ends.push_back(std::uint32_t(col.text.size()));
            }
        }
        ++out.rows;
    }
    benchmark::DoNotOptimize(fetched);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// One column's texts of a raw read, as std::string each.
inline std::vector<std::string> textColumn(const RawRows& rows, const char* name) {
    std::vector<std::string> out;
    for (std::size_t c = 0; c < rows.names.size(); ++c)
        if (rows.names[c] == name) {
            const RawColumn& col = rows.columns[c];
            out.reserve(rows.rows);
            for (std::size_t i = 0; i < col.ends.size(); ++i) out.emplace_back(col.at(i));
        }
    return out;
}

// The rows' text size in megabytes: every cell's text in UTF-8 as the program shows it (whole
// numbers in decimals, floats in the program's float text form).
inline double textMegabytes(const RawRows& rows) {
    double bytes = 0;
    for (const RawColumn& col : rows.columns) {
        bytes += double(col.text.size());
        for (sqlite3_int64 i : col.ints) bytes += double(std::to_string(i).size());
        for (double d : col.reals) bytes += double(db::valueText(d).toUtf8().size());
    }
    return bytes / (1024.0 * 1024.0);
}

// ---- the company connection of the data module ----

inline void connectCompany(const QString& folder, const char* co) {
    Session.CO = co;
    if (!gData) new TgData;
    gData->ConnectDB_VEL("SQLite", folder, kDatabase, "", "", "N");
}

inline void closeCompany() {
    if (gData) gData->CloseDB_VEL();
}

// ---- memory ----

// The bytes of heap in use, mmapped blocks included.
inline double heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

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

// What an operation costs in memory: peak resident growth while it runs, and the heap and
// resident growth it leaves.
struct MemoryUse {
    double peakMB = 0, heapMB = 0, residentMB = 0;
};

inline MemoryUse measureMemory(const std::function<void()>& work) {
    malloc_trim(0);
    const long rss = kilobytes("VmRSS:");
    const double heap = heapBytes();
    resetPeak();
    work();
    MemoryUse use;
    use.peakMB = (kilobytes("VmHWM:") - rss) / 1024.0;
    use.heapMB = (heapBytes() - heap) / 1048576.0;
    use.residentMB = (kilobytes("VmRSS:") - rss) / 1024.0;
    return use;
}

// ---- the screen ----

// Runs the event loop until the widget has been painted: what the user sees.
inline void waitPainted(QWidget* widget) {
    struct Watch final : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted = true;
            return false;
        }
    } watch;
    widget->installEventFilter(&watch);
    for (int i = 0; i < 10000 && !watch.painted; ++i) QApplication::processEvents();
    widget->removeEventFilter(&watch);
}

// A list screen made and shown until its rows are painted (its first show reads them).
template <typename Screen>
std::unique_ptr<Screen> showScreen() {
    auto screen = std::make_unique<Screen>();
    screen->show();
    waitPainted(screen->cxGrid1->view()->viewport());
    return screen;
}

// The first show of a list screen from a closed connection, timed; the connection is closed
// again after the timer.
template <typename Screen>
void firstShow(benchmark::State& state, const QString& folder, const char* co) {
    std::unique_ptr<Screen> screen;
    for (auto _ : state) {
        connectCompany(folder, co);
        screen = showScreen<Screen>();
    }
    state.counters["rows"] = screen->cxGrid1->model()->sourceRowCount();
    screen.reset();
    closeCompany();
}

// The raw baseline of a first show: the file opened and the SELECT's rows read into memory (with
// keep false only stepped), timed.
inline void rawFirstShow(benchmark::State& state, const QString& folder, const std::string& select, bool keep = true) {
    RawRows rows;
    for (auto _ : state) rows = rawRead(folder, select, keep);
    state.counters["rows"] = double(rows.rows);
}

// ---- figures ----

// Keeps the best real and CPU time (seconds) of every benchmark's repetitions, by name.
class Figures final : public benchmark::ConsoleReporter {
public:
    struct Best {
        double real = 1e30, cpu = 1e30;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            Best& best = best_[run.run_name.function_name];
            best.real = std::min(best.real, run.GetAdjustedRealTime() / unit);
            best.cpu = std::min(best.cpu, run.GetAdjustedCPUTime() / unit);
        }
    }
    Best operator[](const std::string& name) const {
        const auto it = best_.find(name);
        return it == best_.end() ? Best{} : it->second;
    }
    // "what: a s (CPU b s), against c s (CPU d s): ratio r (target <= t)", on CPU time.
    void ratio(const char* what, const std::string& name, const std::string& baseline, double target) const {
        if (!best_.count(name) || !best_.count(baseline)) return;  // left out by a filter
        const Best a = (*this)[name], b = (*this)[baseline];
        std::printf("%s: %.3f s (CPU %.3f s) against %.3f s (CPU %.3f s): ratio %.2f CPU, %.2f real (target <= %.1f)\n",
                    what, a.real, a.cpu, b.real, b.cpu, a.cpu / b.cpu, a.real / b.real, target);
    }

private:
    std::map<std::string, Best> best_;
};

// Registers benchmarks to run one after another in turn, each the given number of times (its
// best counts): a load on the machine that comes and goes then falls on every one alike. Timed
// in milliseconds, one iteration a run.
using Bench = std::pair<std::string, std::function<void(benchmark::State&)>>;
inline void inTurn(const std::vector<Bench>& benches, int rounds = 3) {
    for (int round = 0; round < rounds; ++round)
        for (const Bench& b : benches)
            benchmark::RegisterBenchmark(b.first.c_str(), b.second)->Iterations(1)->Unit(benchmark::kMillisecond);
}

// The program: a widget application on the offscreen platform with a temporary folder holding
// the fixture (kDatabase), built once. With "--memory <folder>" only the memory figures, on that
// folder's fixture; otherwise the benchmarks and the summary, then the memory figures from a fresh
// run of this program (whose heap holds nothing of the timing runs).
struct Steps {
    std::function<void(const QString& folder)> createFixture;
    std::function<void(const QString& folder)> registerBenchmarks;
    std::function<void(const QString& folder, const Figures&)> summary;
    std::function<void(const QString& folder)> memoryFigures;
};

inline int runProgram(int argc, char** argv, const Steps& steps) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--memory") == 0) {
        steps.memoryFigures(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // $VELFLT_BENCH_FIXTURE names a folder to keep the fixtures in between runs (one folder for
    // each program).
    QTemporaryDir temp;
    const QString kept = qEnvironmentVariable("VELFLT_BENCH_FIXTURE");
    const QString folder = kept.isEmpty() ? temp.path() : kept + "/" + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (!QFile::exists(folder + "/" + kDatabase)) {
        std::printf("building the fixture\n");
        std::fflush(stdout);
        QDir().mkpath(folder);
        steps.createFixture(folder);
    }
    steps.registerBenchmarks(folder);
    benchmark::Initialize(&argc, argv);
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    steps.summary(folder, figures);
    benchmark::Shutdown();
    std::fflush(stdout);
    const std::string child = std::string("\"") + argv[0] + "\" --memory \"" + folder.toStdString() + "\"";
    return std::system(child.c_str()) == 0 ? 0 : 1;
}

}  // namespace bench
