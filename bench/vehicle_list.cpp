// The vehicle list (FLT100) on 100,000 vehicles of one company, each figure against its limit
// measured in the same run:
// - opening: the screen's own read (the company connection of the data module, the embedded
//   engine) into its grid and the view's first layout, against reading the same rows with the same
//   SELECT through raw sqlite3 into memory (target <= 2x);
// - the open list's heap against the rows' text size, every cell's text in UTF-8 (target <= 2x),
//   from a fresh run of this program.
// Figures are printed, never asserted.

#include "BenchSupport.h"
#include "core/DataUVEL.h"
#include "core/SysGlobals.h"
#include "core/VelGrid.h"
#include "db/Connection.h"
#include "fleet/FLT100.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kVehicles = 100000;
constexpr int kOtherCompany = 10000;
const char* kSelect = "SELECT * FROM FLTVehicles \n WHERE CO = '01'\n ORDER BY LicenseNo ";

QTemporaryDir* dir = nullptr;
QString dbFile() { return dir->path() + "/VelmoraCompany.db"; }

void createDatabase() {
    sqlite3* db = bench::suiteDatabaseToFill(dir->path(), "VelmoraCompany.db");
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
    for (int i = 1; i <= kVehicles + kOtherCompany; ++i) {
        const std::string n = std::to_string(i);
        const std::string date = "2024/" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "/15";
        const std::string texts[] = {
            i <= kVehicles ? "01" : "02", "REG" + n, "CA " + std::to_string(900000 - i), "Delivery vehicle " + n,
            i % 3 ? "TRK" : "CAR", makes[i % 5], models[i % 5], std::to_string(2010 + i % 14),
            "AHTFR22G" + std::to_string(600000000 + i), "ENG" + n, i % 2 ? "DSL" : "PET"};
        int c = 1;
        for (const auto& t : texts) sqlite3_bind_text(st, c++, t.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, c++, 40 + i % 80);                                          // FuelCapacity
        sqlite3_bind_text(st, c++, i % 4 ? "MAN" : "AUT", -1, SQLITE_STATIC);           // TransType
        sqlite3_bind_double(st, c++, (i % 8) * 0.5);                                    // Tonnage
        const std::string tracking = "TRK" + n, toll = "TAG" + n;
        sqlite3_bind_text(st, c++, tracking.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, toll.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);                 // LicenseRenewal
        sqlite3_bind_text(st, c++, "CC1", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, c++, 150000 + i * 1.25);                                // AssetValue
        sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
        const std::string policy = "POL" + n, plan = "MP" + n, contract = "FIN" + n;
        sqlite3_bind_text(st, c++, "SANTAM", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, policy.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, c++, 140000 + i * 1.5);                                 // InsureValue
        sqlite3_bind_text(st, c++, "DEALER SERVICE", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, plan.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, "Fleet Finance", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, contract.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, c++, 60);                                                  // FinancePeriod
        sqlite3_bind_int(st, c++, 15000);                                               // ServiceIntervals
        sqlite3_bind_text(st, c++, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, c++, i * 3);                                               // LastServiceKM
        sqlite3_bind_int(st, c++, i * 3 + 1200);                                        // LastKM
        sqlite3_bind_text(st, c++, "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "2024/03/01", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "08:30:05", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "ADMIN", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "WS-FLEET01", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    bench::filled(db);
}

bench::RawRows rawRead() { return bench::rawReadSuite(dbFile(), kSelect); }

void signIn() {
    Session.CO = "01";
    gData = new TgData;
    gData->ConnectDB_VEL("SQLite", dir->path(), "VelmoraCompany.db", "", "", "N");
}

// What the launcher's first show costs the list, and what restore costs again afterwards.
void openList(TfrmFLT100& list) {
    list.BuildGrid();
    list.cxGrid1->view()->doItemsLayout();
}

double textMegabytes() {
    return bench::textMegabytes(rawRead(), [](double d) { return db::valueText(d).toUtf8().size(); });
}

void BM_RawSqliteRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rawRead());
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenVehicleList(benchmark::State& state) {
    TfrmFLT100 list;
    for (auto _ : state) openList(list);
}
BENCHMARK(BM_OpenVehicleList)->Unit(benchmark::kMillisecond)->Iterations(3);

// Run in a fresh process, so the heap holds nothing of the timing runs.
void memoryFigures() {
    const double text = textMegabytes();
    signIn();
    malloc_trim(0);
    const double before = bench::heapBytes();
    auto* list = new TfrmFLT100;
    list->show();  // the first show reads the rows
    list->cxGrid1->view()->doItemsLayout();
    const double open = bench::heapBytes();
    std::printf("open vehicle list: %d rows, %.1f MB of heap for rows whose text is %.1f MB (ratio %.2f, target <= 2)\n",
                list->cxGrid1->model()->sourceRowCount(), (open - before) / 1048576.0, text,
                (open - before) / 1048576.0 / text);
    delete list;
}

void summary() {
    TfrmFLT100 list;
    const double raw = bench::seconds([] { benchmark::DoNotOptimize(rawRead()); });
    const double opened = bench::seconds([&] { openList(list); });
    std::printf("open vehicle list of %d rows: %.3f s, raw sqlite3 %.3f s, ratio %.2f (target <= 2)\n",
                list.cxGrid1->model()->sourceRowCount(), opened, raw, opened / raw);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runProgram(argc, argv, dir,
                             {.createDatabase = createDatabase,
                              .memoryFigures = memoryFigures,
                              .beforeBenchmarks = signIn,
                              .summary = summary});
}
