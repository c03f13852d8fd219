// The courier list (FLT300) on 10,000 couriers of one company with 100,000 vehicles, each courier
// shown with its number of vehicles. What the user waits for when the list first shows: the
// company connection opened, the screen's read (the correlated count) into its grid and the
// view's first layout. Its baseline, in the same run: raw sqlite3 opening the same file and
// reading the same rows with the same statement as the embedded engine translated it, into memory
// (target <= 2x, and under 1 s). And the open list's peak resident growth, from a fresh run.
// Figures are printed, never asserted.

#include "BenchSupport.h"
#include "core/DataUVEL.h"
#include "core/SysGlobals.h"
#include "core/VelGrid.h"
#include "db/Connection.h"
#include "db/SqliteConnection.h"
#include "fleet/FLT300.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kCouriers = 10000;
constexpr int kVehiclesEach = 10;
constexpr int kOtherCompanyCouriers = 1000;

QTemporaryDir* dir = nullptr;
QString dbFile() { return dir->path() + "/VelmoraCompany.db"; }
// The list's statement as the embedded engine runs it, taken from the engine.
std::string translated;

void createDatabase() {
    sqlite3* db = bench::suiteDatabaseToFill(dir->path(), "VelmoraCompany.db");
    sqlite3_stmt* courier = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO FLTCourierMst (CO, CourierCode, Name, Address1, Address2, Address3, Address4,"
                       " PostCode, Telephone1, Telephone2, Cellphone, Contact, EMail, DTODate, DTOTime, DTOUser,"
                       " DTOMacID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,'2024/03/01','08:30:05','ADMIN','WS-FLEET01')",
                       -1, &courier, nullptr);
    sqlite3_stmt* vehicle = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO FLTCourierVehicles (CO, CourierCode, RegNo, Description, Model, EarnCommission,"
                       " DTODate, DTOTime, DTOUser, DTOMacID) VALUES (?,?,?,?,?,?,'2024/03/01','08:30:05','ADMIN',"
                       "'WS-FLEET01')",
                       -1, &vehicle, nullptr);
    static const char* models[] = {"NISSAN NV200", "TOYOTA HIACE", "HONDA ACE 125", "FORD TRANSIT", "ISUZU D-MAX"};
    for (int i = 1; i <= kCouriers + kOtherCompanyCouriers; ++i) {
        const std::string n = std::to_string(i);
        const std::string co = i <= kCouriers ? "01" : "02";
        const std::string code = "C" + std::to_string(100000 + i);
        const std::string texts[] = {co, code, "Courier company " + n + " (Pty) Ltd", n + " Runway Park",
                                     "Airport Industria", "Northfield", "", std::to_string(4000 + i % 900),
                                     "031 555 " + std::to_string(1000 + i % 9000), "",
                                     "082 555 " + std::to_string(1000 + i % 9000), "Contact " + n,
                                     "ops" + n + "@couriers.example"};
        int c = 1;
        for (const auto& t : texts) sqlite3_bind_text(courier, c++, t.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(courier);
        sqlite3_reset(courier);
        for (int v = 1; v <= kVehiclesEach; ++v) {
            const std::string reg = "NF " + std::to_string(i) + "-" + std::to_string(v);
            const std::string description = "Courier vehicle " + std::to_string(v) + " of " + n;
            sqlite3_bind_text(vehicle, 1, co.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(vehicle, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(vehicle, 3, reg.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(vehicle, 4, description.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(vehicle, 5, models[(i + v) % 5], -1, SQLITE_STATIC);
            sqlite3_bind_text(vehicle, 6, v % 2 ? "Y" : "N", -1, SQLITE_STATIC);
            sqlite3_step(vehicle);
            sqlite3_reset(vehicle);
        }
    }
    sqlite3_finalize(courier);
    sqlite3_finalize(vehicle);
    bench::filled(db);
}

void connect() {
    if (!gData) gData = new TgData;
    gData->ConnectDB_VEL("SQLite", dir->path(), "VelmoraCompany.db", "", "", "N");
}

int traceStatement(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::string(sql).find("FLTCourierMst") != std::string::npos) translated = sql;
    return 0;
}

// Reads the list once with the engine's statements traced, to take the translated SELECT.
void takeTranslatedSelect() {
    Session.CO = "01";
    connect();
    sqlite3* handle = dynamic_cast<db::SqliteConnection&>(gData->Velmora()).handle();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traceStatement, nullptr);
    TfrmFLT300 list;
    list.BuildGrid();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    gData->Disconnect_VEL();
    std::printf("translated: %s\n", translated.c_str());
}

bench::RawRows rawRead() { return bench::rawReadSuite(dbFile(), translated.c_str()); }

// The first show from a closed connection: connect, read into the grid, lay the view out; then
// the connection is closed again for the next round.
int openList(TfrmFLT300& list) {
    connect();
    list.BuildGrid();
    list.cxGrid1->view()->doItemsLayout();
    const int rows = list.cxGrid1->model()->sourceRowCount();
    gData->Disconnect_VEL();
    return rows;
}

void BM_RawSqliteRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rawRead());
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenCourierList(benchmark::State& state) {
    TfrmFLT300 list;
    for (auto _ : state) benchmark::DoNotOptimize(openList(list));
}
BENCHMARK(BM_OpenCourierList)->Unit(benchmark::kMillisecond)->Iterations(3);

void memoryFigures() {
    Session.CO = "01";
    const long before = bench::kilobytes("VmRSS:");
    bench::resetPeak();
    auto* list = new TfrmFLT300;
    connect();
    list->show();  // the first show reads the rows
    list->cxGrid1->view()->doItemsLayout();
    const long peak = bench::kilobytes("VmHWM:");
    std::printf("open courier list: %d couriers, peak resident growth %.1f MB\n",
                list->cxGrid1->model()->sourceRowCount(), (peak - before) / 1024.0);
    delete list;
}

void summary() {
    TfrmFLT300 list;
    int rows = 0;
    size_t rawRows = 0;
    const double raw = bench::seconds([&] { rawRows = rawRead().size(); });
    const double opened = bench::seconds([&] { rows = openList(list); });
    std::printf("open courier list of %d couriers (raw sqlite3 %zu rows): %.3f s, raw sqlite3 %.3f s, ratio %.2f "
                "(target <= 2, and < 1 s)\n",
                rows, rawRows, opened, raw, opened / raw);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runProgram(argc, argv, dir,
                             {.createDatabase = createDatabase,
                              .memoryFigures = memoryFigures,
                              .beforeBenchmarks = takeTranslatedSelect,
                              .summary = summary});
}
