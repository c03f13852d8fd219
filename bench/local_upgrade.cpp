// The local till database upgrade on the embedded engine: the full run on an empty database, set
// against the same CREATE statements (and a key index for each) run through raw sqlite3, each in
// its own transaction; and a second run on the upgraded database.
//
// Printed figures: "ratio" is the full run's time over the raw time (target 3 at most); the second
// run's time is its own row (target under 1 s).

#include "core/DataUTIL.h"
#include "core/SysGlobals.h"
#include "localdb/SysTillDBMods.h"
#include "localdb/SysTillTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kFile = "VelmoraTill.db";

// A session whose local till database is a new file in its own folder.
class LocalTill {
public:
    LocalTill() {
        Session = TSession{};
        const QString folder = dir_.path() + "/";
        QDir(folder).mkpath("SQL");
        Session.SQLFolder = folder + "SQL/";
        Session.DBConnector = Session.LocalConnector = QStringLiteral("SQLite");
        Session.LocalDB.Host = folder;
        Session.LocalDB.DBName = QString::fromLatin1(kFile);
        tData = &data_;
        data_.ConnectDB_TIL();
    }
    ~LocalTill() {
        data_.CloseDB_TIL();
        tData = nullptr;
    }
    QString file() const { return dir_.path() + "/" + kFile; }

private:
    QTemporaryDir dir_;
    TtData data_;
};

// What plain SQLite takes of the SQL Server texts: no schema prefix, no "(max)".
std::string plainSqlite(QString sql) {
    sql.replace("[dbo].", "");
    sql.replace("(max)", "");
    return sql.toStdString();
}

void exec(sqlite3* db, const std::string& sql, benchmark::State& state) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        state.SkipWithError(err ? err : "sqlite3_exec failed");
        sqlite3_free(err);
    }
}

// The raw limit: every table's CREATE and its key, each in a transaction of its own.
double rawCreateSeconds(benchmark::State& state) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() + "/raw.db").toUtf8().constData(), &db);
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", state);
    QElapsedTimer timer;
    timer.start();
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables()) {
        const std::string name(table.name);
        exec(db, "BEGIN; " + plainSqlite(localdb::tb_CreateTableText(table)) + "; COMMIT;", state);
        exec(db, "BEGIN; CREATE UNIQUE INDEX [" + name + "_idx00] ON [" + name + "] ([RecID]); COMMIT;", state);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    return seconds;
}

void BM_UpgradeEmptyDatabase(benchmark::State& state) {
    double upgrade = 0;
    double raw = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto till = std::make_unique<LocalTill>();
        raw += rawCreateSeconds(state);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const TillUpgradeResult result = tb_Upgrade_TillDB();
        upgrade += double(timer.nsecsElapsed()) / 1e9;
        if (result.FailedStatements != 0) state.SkipWithError("statements failed");
        state.PauseTiming();
        till.reset();
        state.ResumeTiming();
    }
    state.counters["raw_ms"] = raw * 1000 / double(state.iterations());
    state.counters["ratio"] = raw > 0 ? upgrade / raw : 0;
}

void BM_UpgradeUpToDateDatabase(benchmark::State& state) {
    LocalTill till;
    tb_Upgrade_TillDB();
    for (auto _ : state) {
        if (tb_Upgrade_TillDB().FailedStatements != 0) state.SkipWithError("statements failed");
    }
}

}  // namespace

BENCHMARK(BM_UpgradeEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpgradeUpToDateDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
