// 10,000 INSERT statements as one batch through the embedded engine into a table of the suite
// whose ten text columns all have a width (FLTCourierVehicles), against the same statements
// prepared and stepped through raw sqlite3 in one transaction into the same table, without any
// check, in the same run. Both start from a copy of one file made by the suite's DDL and use the
// journal mode and synchronous setting the engine's connection uses.

#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kStatements = 10000;

// The values of row n, in the order of kColumns, as the courier-vehicle editor writes them.
std::vector<std::string> rowValues(int n) {
    const std::string k = std::to_string(n);
    return {"01", "C" + std::to_string(n % 500), "REG " + k, "Courier vehicle number " + k, "HILUX 2.4 GD-6",
            n % 2 ? "Y" : "N", "2024/03/01", "08:30:05", "CLERK", "WS-FLEET01"};
}

const char* kColumns[] = {"CO",    "CourierCode",    "RegNo",   "Description", "Model",
                          "EarnCommission", "DTODate", "DTOTime", "DTOUser", "DTOMacID"};

// The batch as the program sends it: bracketed names, quoted values, one statement a line.
QString batchText() {
    QString columns;
    for (const char* c : kColumns) columns += QStringLiteral("[%1], ").arg(QLatin1String(c));
    columns.chop(2);
    QString text;
    text.reserve(kStatements * 220);
    for (int n = 0; n < kStatements; ++n) {
        QString values;
        for (const std::string& v : rowValues(n)) values += QLatin1Char('\'') + QString::fromStdString(v) + "',";
        values.chop(1);
        text += "INSERT INTO [FLTCourierVehicles] ( " + columns + " ) VALUES ( " + values + " ) ;\n";
    }
    return text;
}

std::vector<std::string> rawStatements() {
    std::string columns;
    for (const char* c : kColumns) columns += std::string(columns.empty() ? "" : ", ") + c;
    std::vector<std::string> out;
    out.reserve(kStatements);
    for (int n = 0; n < kStatements; ++n) {
        std::string values;
        for (const std::string& v : rowValues(n)) values += std::string(values.empty() ? "'" : ", '") + v + "'";
        out.push_back("INSERT INTO FLTCourierVehicles (" + columns + ") VALUES (" + values + ")");
    }
    return out;
}

// The value of a pragma on the handle, as text.
std::string pragma(sqlite3* db, const char* name) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &st, nullptr);
    std::string value;
    if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return value;
}

struct Settings {
    std::string journalMode;
    std::string synchronous;
};

double engineSeconds(const QString& folder, const QString& file, const QString& batch, Settings& settings) {
    auto connection = db::openConnection(db::embeddedSettings(folder, file));
    sqlite3* handle = dynamic_cast<db::SqliteConnection&>(*connection).handle();
    settings = {pragma(handle, "journal_mode"), pragma(handle, "synchronous")};
    const auto start = std::chrono::steady_clock::now();
    connection->execBatch(batch);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (connection->query("SELECT COUNT(*) AS N FROM FLTCourierVehicles").integer(0, "N") != kStatements) {
        std::fprintf(stderr, "the engine's batch did not store every row\n");
        std::exit(1);
    }
    return seconds;
}

double rawSeconds(const QString& path, const std::vector<std::string>& statements, const Settings& settings) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, ("PRAGMA journal_mode=" + settings.journalMode + "; PRAGMA synchronous=" + settings.synchronous).c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_create_collation(db, db::kTextCollation, SQLITE_UTF8, nullptr, bench::asciiNoCase);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const std::string& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt, nullptr);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(db);
    return seconds;
}

void BM_InsertBatch(benchmark::State& state) {
    QTemporaryDir dir;
    const QString suite = dir.path() + "/suite.db";
    db::openConnection(db::embeddedSettings(dir.path(), "suite.db", true))->execBatch(bench::suiteCompanySql());
    const QString batch = batchText();
    const std::vector<std::string> raw = rawStatements();
    double engine = 0, direct = 0;
    int round = 0;
    Settings settings;
    for (auto _ : state) {
        const QString engineFile = QStringLiteral("engine%1.db").arg(round);
        const QString rawFile = dir.path() + QStringLiteral("/raw%1.db").arg(round);
        QFile::copy(suite, dir.path() + "/" + engineFile);
        QFile::copy(suite, rawFile);
        engine += engineSeconds(dir.path(), engineFile, batch, settings);
        direct += rawSeconds(rawFile, raw, settings);
        ++round;
    }
    state.counters["engine_ms"] = 1000 * engine / round;
    state.counters["raw_ms"] = 1000 * direct / round;
    state.counters["ratio"] = engine / direct;
    std::printf("10,000 INSERTs into FLTCourierVehicles (10 columns with widths; journal_mode=%s, synchronous=%s): "
                "embedded engine %.1f ms, raw sqlite3 %.1f ms, ratio %.2f (target <= 2.0)\n",
                settings.journalMode.c_str(), settings.synchronous.c_str(), 1000 * engine / round,
                1000 * direct / round, engine / direct);
}

BENCHMARK(BM_InsertBatch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
