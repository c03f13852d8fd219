// The courier list (FLT300) on 10,000 couriers of one company with 100,000 vehicles, each courier
// shown with its number of vehicles. What the user waits for when the list first shows: the
// company connection opened, the screen created and shown (offscreen window) until its rows are
// painted. Its baseline, in the same run: raw sqlite3 opening the same file and reading the same
// rows with the same statement as the embedded engine translated it, into memory (target <= 2x,
// and under 1 s). And the peak resident growth while the list opens, from a fresh run.
// Best of 3 each; ratios on CPU time (the machine may be loaded), real time beside them.
// Figures are printed, never asserted.

#include "BenchSupport.h"
#include "core/VelGrid.h"
#include "db/SqliteConnection.h"
#include "fleet/FLT300.h"

#include <QTreeView>

#include <memory>

namespace {

constexpr int kCouriers = 10000;
constexpr int kVehiclesEach = 10;
constexpr int kOtherCompanyCouriers = 1000;

// The list's statement as the embedded engine runs it, taken from the engine.
std::string translated;

void createDatabase(const QString& folder) {
    sqlite3* db = bench::suiteDatabaseToFill(folder, bench::kDatabase);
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

int traceStatement(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::string(sql).find("FLTCourierMst") != std::string::npos) translated = sql;
    return 0;
}

// Reads the list once with the engine's statements traced, to take the translated SELECT.
void takeTranslatedSelect(const QString& folder) {
    bench::connectCompany(folder, "01");
    sqlite3* handle = dynamic_cast<db::SqliteConnection&>(gData->Velmora()).handle();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traceStatement, nullptr);
    {
        TfrmFLT300 list;
        list.BuildGrid();
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    bench::closeCompany();
    std::printf("translated: %s\n", translated.c_str());
}

void registerBenchmarks(const QString& folder) {
    takeTranslatedSelect(folder);
    const std::string n = std::to_string(kCouriers);
    bench::inTurn({{"first show/" + n + "/raw sqlite3",
                    [=](benchmark::State& s) { bench::rawFirstShow(s, folder, translated); }},
                   {"first show/" + n + "/courier list",
                    [=](benchmark::State& s) { bench::firstShow<TfrmFLT300>(s, folder, "01"); }}});
}

void summary(const QString&, const bench::Figures& f) {
    const std::string n = std::to_string(kCouriers);
    f.ratio("first show of the courier list", "first show/" + n + "/courier list", "first show/" + n + "/raw sqlite3",
            2.0);
    std::printf("  (target also: under 1 s)\n");
    std::fflush(stdout);
}

void memoryFigures(const QString& folder) {
    bench::connectCompany(folder, "01");
    std::unique_ptr<TfrmFLT300> list;
    const bench::MemoryUse use = bench::measureMemory([&] { list = bench::showScreen<TfrmFLT300>(); });
    std::printf("open courier list: %d couriers, peak resident growth %.1f MB\n",
                list->cxGrid1->model()->sourceRowCount(), use.peakMB);
    list.reset();
    bench::closeCompany();
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runProgram(argc, argv, {createDatabase, registerBenchmarks, summary, memoryFigures});
}
