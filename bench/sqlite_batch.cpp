// 10,000 INSERT statements as one batch through the embedded engine, against the same statements
// prepared and stepped through raw sqlite3 in one transaction, in the same run.

#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kStatements = 10000;

const char* kTable = "CREATE TABLE T (A integer, B text COLLATE SQLSERVER_CI)";

QString batchText() {
    QString text;
    text.reserve(kStatements * 60);
    for (int n = 0; n < kStatements; ++n)
        text += QStringLiteral("INSERT INTO [dbo].[T] ([A], [B]) VALUES (%1, N'text %1') ;\n").arg(n);
    return text;
}

std::vector<std::string> rawStatements() {
    std::vector<std::string> out;
    out.reserve(kStatements);
    for (int n = 0; n < kStatements; ++n)
        out.push_back("INSERT INTO T (A, B) VALUES (" + std::to_string(n) + ", 'text " + std::to_string(n) + "')");
    return out;
}

double engineSeconds(const QString& dirPath, const QString& batch, int round) {
    auto connection = db::openConnection(db::embeddedSettings(dirPath, QStringLiteral("engine%1.db").arg(round), true));
    dynamic_cast<db::SqliteConnection&>(*connection).runPlain(kTable);
    const auto start = std::chrono::steady_clock::now();
    connection->execBatch(batch);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double rawSeconds(const QString& dirPath, const std::vector<std::string>& statements, int round) {
    sqlite3* db = nullptr;
    const QByteArray path = (dirPath + QStringLiteral("/raw%1.db").arg(round)).toUtf8();
    sqlite3_open(path.constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_create_collation(db, db::kTextCollation, SQLITE_UTF8, nullptr,
                             [](void*, int la, const void* a, int lb, const void* b) {
                                 const int r = std::memcmp(a, b, size_t(la < lb ? la : lb));
                                 return r ? r : la - lb;
                             });
    sqlite3_exec(db, kTable, nullptr, nullptr, nullptr);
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
    const QString batch = batchText();
    const std::vector<std::string> raw = rawStatements();
    double engine = 0, direct = 0;
    int round = 0;
    for (auto _ : state) {
        engine += engineSeconds(dir.path(), batch, round);
        direct += rawSeconds(dir.path(), raw, round);
        ++round;
    }
    state.counters["engine_ms"] = 1000 * engine / round;
    state.counters["raw_ms"] = 1000 * direct / round;
    state.counters["ratio"] = engine / direct;
    std::printf("10,000 INSERTs: embedded engine %.1f ms, raw sqlite3 %.1f ms, ratio %.2f (target <= 2.0)\n",
                1000 * engine / round, 1000 * direct / round, engine / direct);
}

BENCHMARK(BM_InsertBatch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
