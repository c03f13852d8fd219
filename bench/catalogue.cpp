// Column look-ups through the embedded engine's INFORMATION_SCHEMA: 160 tables with 5,000 columns
// in all, then 5,000 look-ups by table and column as the schema upgrade issues them.

#include "db/Connection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTables = 160;
constexpr int kColumns = 5000;

int columnsOf(int table) { return kColumns / kTables + (table < kColumns % kTables ? 1 : 0); }

void BM_InformationSchemaColumnLookups(benchmark::State& state) {
    QTemporaryDir dir;
    auto c = db::openConnection(db::embeddedSettings(dir.path(), "bench.db", true));
    for (int t = 0; t < kTables; ++t) {
        QString sql = QString("CREATE TABLE [dbo].[T%1] ([RecID]  int IDENTITY(1, 1) NOT NULL").arg(t);
        for (int k = 1; k < columnsOf(t); ++k) sql += QString(", [C%1]  nvarchar(20)").arg(k);
        c->execBatch(sql + " ) ;");
    }
    std::vector<QString> queries;
    queries.reserve(kColumns);
    for (int n = 0; n < kColumns; ++n) {
        const int t = n % kTables;
        const int k = 1 + (n / kTables) % (columnsOf(t) - 1);
        queries.push_back(QString("SELECT * FROM INFORMATION_SCHEMA.[COLUMNS]  WHERE TABLE_NAME = 'T%1'   AND "
                                  "COLUMN_NAME = 'C%2'")
                              .arg(t)
                              .arg(k));
    }
    for (auto _ : state) {
        int found = 0;
        for (const QString& q : queries) found += c->query(q).rowCount();
        if (found != kColumns) state.SkipWithError("a column was not found");
    }
    state.counters["lookups"] = kColumns;
}

}  // namespace

BENCHMARK(BM_InformationSchemaColumnLookups)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
