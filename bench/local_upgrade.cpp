// The local till database upgrade on the embedded engine, set against raw sqlite3 doing the same
// changes in SQLite's own forms (CREATE TABLE with a unique index for the key, ADD COLUMN with its
// DEFAULT, DROP COLUMN, an alteration as SQLite's table rebuild, CREATE INDEX, the procedure's text
// replaced in a table), each in its own transaction, with one look-up in SQLite's catalogue for
// each catalogue check the run makes.
//
// Three runs: on an empty database; on an older database (the tables the column steps touch
// without the columns they add, narrower widths, the columns they drop, 1,000 rows each); and on
// that database once it is up to date.
//
// Printed figures: "ratio" is the run's time over the raw time (target 3 at most for the first
// two); the up-to-date run's time is its own row (target under 1 s).

#include "core/DataUTIL.h"
#include "core/SysGlobals.h"
#include "db/SqlTokenizer.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillDBMods.h"
#include "localdb/SysTillTables.h"
#include "localdb/SysTillUpgrades.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kFile = "VelmoraTill.db";
constexpr int kRowsPerTable = 1000;

using db::sql::bracketName;
using db::sql::equalsNoCase;
using db::sql::upperAscii;

double secondsOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// ---- the older database -----------------------------------------------------------------------

// One table as an older build left it: its columns (name and SQL Server type text) and whether
// rows go in.
struct OldTable {
    std::string name;
    std::vector<std::pair<std::string, std::string>> columns;
    bool withRows = false;
};

std::string narrower(std::string_view length) {
    if (length == "max") return "nvarchar(255)";
    return "nvarchar(" + std::to_string(std::max(1, std::stoi(std::string(length)) / 2)) + ")";
}

// Every table of the schema: the ones the column steps touch lack the columns the steps add, have
// the columns they drop (each with a default) and narrower columns where a step widens one, and
// company, branch and description columns of other widths than the run gives them.
std::vector<OldTable> olderSchema() {
    std::map<std::string, std::vector<const localdb::ColumnOpDef*>> opsByTable;
    for (const localdb::ColumnStepDef& step : localdb::tb_ColumnSteps())
        for (std::string_view table : step.tables)
            for (const localdb::ColumnOpDef& op : step.operations) opsByTable[upperAscii(table)].push_back(&op);
    std::vector<OldTable> tables;
    for (const localdb::LocalTableDef& def : localdb::tb_LocalTables()) {
        OldTable t;
        t.name = std::string(def.name);
        const auto ops = opsByTable.find(upperAscii(def.name));
        t.withRows = ops != opsByTable.end();
        for (const localdb::LocalColumnDef& c : def.columns) t.columns.emplace_back(c.name, c.type);
        if (!t.withRows) {
            tables.push_back(std::move(t));
            continue;
        }
        auto find = [&t](std::string_view column) {
            return std::find_if(t.columns.begin(), t.columns.end(),
                                [&](const auto& c) { return equalsNoCase(c.first, column); });
        };
        for (const localdb::ColumnOpDef* op : ops->second) {
            if (op->change == localdb::ColumnChange::Add) {
                if (auto it = find(op->column); it != t.columns.end()) t.columns.erase(it);
            }
        }
        for (const localdb::ColumnOpDef* op : ops->second) {
            auto it = find(op->column);
            if (op->change == localdb::ColumnChange::Alter && it != t.columns.end() &&
                it->second.rfind("nvarchar(", 0) == 0)
                it->second = narrower(op->length);
            else if (op->change == localdb::ColumnChange::Drop && it == t.columns.end())
                t.columns.emplace_back(std::string(op->column), "float CONSTRAINT [DF_" + t.name + "_" +
                                                                    std::string(op->column) + "] DEFAULT 0 NOT NULL");
        }
        for (auto& [name, type] : t.columns) {
            const std::string u = upperAscii(name);
            if ((u == "CO" || u == "BRANCH") && type == "nvarchar(10)") type = "nvarchar(20)";
            if (u == "DESCRIPTION1" && type == "nvarchar(150)") type = "nvarchar(100)";
        }
        tables.push_back(std::move(t));
    }
    return tables;
}

// The SQL Server CREATE TABLE text of an older table.
QString createText(const OldTable& t) {
    std::deque<std::string> keep;
    std::vector<localdb::LocalColumnDef> columns;
    for (const auto& [name, type] : t.columns) columns.push_back({keep.emplace_back(name), keep.emplace_back(type)});
    return localdb::tb_CreateTableText(t.name, columns);
}

// What plain SQLite takes of the SQL Server texts: no schema prefix, -1 for "max".
std::string plainSqlite(QString sql) {
    sql.replace("[dbo].", "");
    sql.replace("(max)", "(-1)");
    return sql.toStdString();
}

// The columns the rows fill: company and branch where the table has them, else its second column.
std::vector<std::string> rowColumns(const OldTable& t) {
    std::vector<std::string> out;
    for (const auto& c : t.columns)
        if (equalsNoCase(c.first, "CO") || equalsNoCase(c.first, "BRANCH")) out.push_back(c.first);
    if (out.empty()) out.push_back(t.columns[1].first);
    return out;
}

// ---- the embedded side --------------------------------------------------------------------------

// A session whose local till database is the file in folder (created when missing).
class LocalTill {
public:
    explicit LocalTill(const QString& folder) {
        Session = TSession{};
        QDir(folder).mkpath("SQL");
        Session.SQLFolder = folder + "/SQL/";
        Session.DBConnector = Session.LocalConnector = QStringLiteral("SQLite");
        Session.LocalDB.Host = folder + "/";
        Session.LocalDB.DBName = QString::fromLatin1(kFile);
        tData = &data_;
        data_.ConnectDB_TIL();
    }
    ~LocalTill() {
        data_.CloseDB_TIL();
        tData = nullptr;
    }
    db::Connection& connection() { return data_.VelmoraTILL(); }

private:
    TtData data_;
};

void createOlderEmbedded(const QString& folder, const std::vector<OldTable>& tables) {
    LocalTill till(folder);
    for (const OldTable& t : tables) {
        QString batch = createText(t) + " ;";
        batch += QStringLiteral("ALTER TABLE [dbo].[%1]  ADD CONSTRAINT [%1_idx00] PRIMARY KEY ([RecID]) ;")
                     .arg(QString::fromStdString(t.name));
        if (t.withRows) {
            const std::vector<std::string> columns = rowColumns(t);
            QStringList names, values, rows;
            for (const std::string& c : columns) names << QString::fromStdString(bracketName(c));
            for (size_t i = 0; i < columns.size(); ++i) values << (i == 0 ? "'01'" : "'HQ'");
            for (int r = 0; r < kRowsPerTable; ++r) rows << "(" + values.join(", ") + ")";
            batch += QStringLiteral("INSERT INTO [%1] (%2) VALUES %3 ;")
                         .arg(QString::fromStdString(t.name), names.join(", "), rows.join(", "));
        }
        till.connection().execBatch(batch);
    }
}

// ---- the raw side -----------------------------------------------------------------------------

// The upgrade done by hand on raw sqlite3, from the same lists, deciding each change from one
// look-up in SQLite's catalogue as the run decides from its catalogue check.
class RawUpgrade {
public:
    explicit RawUpgrade(sqlite3* db) : db_(db) {}

    int run() {
        for (std::string_view t : localdb::tb_DroppedWorkTables())
            if (tableExists(t)) change("DROP TABLE " + bracketName(t));
        for (const localdb::LocalTableDef& t : localdb::tb_LocalTables()) {
            if (tableExists(t.name)) continue;
            change(plainSqlite(localdb::tb_CreateTableText(t)));
            change("CREATE UNIQUE INDEX " + bracketName(std::string(t.name) + "_idx00") + " ON " + bracketName(t.name) +
                   " ([RecID])");
        }
        for (const localdb::ColumnStepDef& step : localdb::tb_ColumnSteps())
            for (std::string_view table : step.tables)
                for (const localdb::ColumnOpDef& op : step.operations) apply(table, op);
        for (const auto& list : {localdb::tb_CompanyColumns(), localdb::tb_BranchColumns()})
            for (const localdb::TableColumnDef& c : list) alter(c.table, c.column, "10");
        descriptions();
        descriptions();
        for (const localdb::LocalIndexDef& index : localdb::tb_LocalIndexes())
            if (!indexExists(index.name))
                change("CREATE INDEX " + bracketName(index.name) + " ON " + bracketName(index.table) + " (" +
                       std::string(index.keyColumns) + ")");
        change("DELETE FROM velproc WHERE name = 'stkproc_STK_GetStockData'");
        change("INSERT INTO velproc (name, definition) VALUES ('stkproc_STK_GetStockData', 'SELECT 1')");
        return failures_;
    }
    int changes() const { return changes_; }

private:
    struct Column {
        std::string type;
    };

    // One statement in its own transaction; a failure is counted, as the run counts it.
    void change(const std::string& sql) {
        ++changes_;
        if (sqlite3_exec(db_, ("BEGIN; " + sql + "; COMMIT;").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            ++failures_;
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    // The rows of one catalogue look-up, each as its texts.
    std::vector<std::vector<std::string>> lookUp(const char* sql, std::string_view a, std::string_view b = {}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, a.data(), int(a.size()), SQLITE_TRANSIENT);
        if (sqlite3_bind_parameter_count(st) > 1) sqlite3_bind_text(st, 2, b.data(), int(b.size()), SQLITE_TRANSIENT);
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row.emplace_back(text ? text : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return rows;
    }

    bool tableExists(std::string_view table) {
        return !lookUp("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", table).empty();
    }
    bool indexExists(std::string_view index) {
        return !lookUp("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE", index).empty();
    }
    std::optional<Column> column(std::string_view table, std::string_view name) {
        const auto rows = lookUp("SELECT type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", table, name);
        if (rows.empty()) return std::nullopt;
        return Column{rows[0][0]};
    }

    static std::string declaration(const localdb::ColumnOpDef& op) {
        const std::string type(op.type);
        if (type == "nvarchar")
            return type + "(" + (op.length == "max" ? "-1" : std::string(op.length)) + ") NOT NULL DEFAULT '" +
                   std::string(op.defaultValue) + "'";
        if (type == "ntext" || type == "image") return type + " NOT NULL DEFAULT ''";
        return type + " NOT NULL DEFAULT 0";
    }

    void apply(std::string_view table, const localdb::ColumnOpDef& op) {
        switch (op.change) {
        case localdb::ColumnChange::Add:
            if (!column(table, op.column))
                change("ALTER TABLE " + bracketName(table) + " ADD COLUMN " + bracketName(op.column) + " " + declaration(op));
            break;
        case localdb::ColumnChange::Alter:
            alter(table, op.column, op.length);
            break;
        case localdb::ColumnChange::Drop:
            if (column(table, op.column)) {
                lookUp("SELECT dflt_value FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", table, op.column);
                change("ALTER TABLE " + bracketName(table) + " DROP COLUMN " + bracketName(op.column));
            }
            break;
        }
    }

    // An nvarchar column of another width: its indexes dropped, then the table rebuilt with the
    // column's new type (nullable, as an alteration without a NULL clause leaves it).
    void alter(std::string_view table, std::string_view name, std::string_view length) {
        const auto col = column(table, name);
        if (!col || upperAscii(col->type).rfind("NVARCHAR(", 0) != 0) return;
        const std::string target = length == "max" ? "-1" : std::string(length);
        if (length != "max" && col->type.substr(9, col->type.size() - 10) == target) return;
        for (const auto& index : lookUp("SELECT il.name FROM pragma_index_list(?1) il "
                                        "JOIN pragma_index_info(il.name) ii WHERE il.[unique] = 0 "
                                        "AND ii.name = ?2 COLLATE NOCASE",
                                        table, name))
            change("DROP INDEX " + bracketName(index[0]));
        rebuild(table, name, "nvarchar(" + target + ")");
    }

    void rebuild(std::string_view table, std::string_view name, const std::string& type) {
        std::string columns;
        for (const auto& c : lookUp("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?1)", table)) {
            if (!columns.empty()) columns += ", ";
            if (equalsNoCase(c[0], name)) {
                columns += bracketName(c[0]) + " " + type;
                continue;
            }
            columns += bracketName(c[0]) + " " + c[1] + (c[2] == "1" ? " NOT NULL" : "");
            if (!c[3].empty()) columns += " DEFAULT " + c[3];
        }
        std::string indexes;
        for (const auto& i : lookUp("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                                    "COLLATE NOCASE AND sql IS NOT NULL",
                                    table))
            indexes += "; " + i[0];
        change("CREATE TABLE velrebuild (" + columns + "); INSERT INTO velrebuild SELECT * FROM " + bracketName(table) +
               "; DROP TABLE " + bracketName(table) + "; ALTER TABLE velrebuild RENAME TO " + bracketName(table) + indexes);
    }

    // The description columns narrower than 150, found in one look-up over every table.
    void descriptions() {
        const auto rows = lookUp("SELECT m.name, p.name, p.type FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                 "WHERE m.type = 'table' AND upper(p.name) IN (?1, 'DESCRIPTION2', 'DESCRIPTION3') "
                                 "ORDER BY 1, 2",
                                 "DESCRIPTION1");
        for (const auto& r : rows) {
            if (upperAscii(r[2]).rfind("NVARCHAR(", 0) != 0) continue;
            const int length = std::atoi(r[2].c_str() + 9);
            if (length != -1 && length < localdb::kDescriptionWidth) alter(r[0], r[1], "150");
        }
    }

    sqlite3* db_;
    int failures_ = 0;
    int changes_ = 0;
};

sqlite3* openRaw(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS velproc (name text PRIMARY KEY, definition text)", nullptr, nullptr,
                 nullptr);
    return db;
}

void createOlderRaw(const QString& file, const std::vector<OldTable>& tables) {
    sqlite3* db = openRaw(file);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const OldTable& t : tables) {
        sqlite3_exec(db, plainSqlite(createText(t)).c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("CREATE UNIQUE INDEX " + bracketName(t.name + "_idx00") + " ON " + bracketName(t.name) + " ([RecID])").c_str(),
                     nullptr, nullptr, nullptr);
        if (!t.withRows) continue;
        const std::vector<std::string> columns = rowColumns(t);
        std::string names, values;
        for (size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + bracketName(columns[i]);
            values += i ? ", 'HQ'" : "'01'";
        }
        for (int r = 0; r < kRowsPerTable; ++r)
            sqlite3_exec(db, ("INSERT INTO " + bracketName(t.name) + " (" + names + ") VALUES (" + values + ")").c_str(),
                         nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// ---- the runs ---------------------------------------------------------------------------------

// The older database made once, in both engines' files, and copied for every round.
struct OlderTemplates {
    QTemporaryDir dir;
    QString embedded, raw;
    OlderTemplates() {
        const std::vector<OldTable> tables = olderSchema();
        createOlderEmbedded(dir.path() + "/embedded", tables);
        embedded = dir.path() + "/embedded/" + kFile;
        raw = dir.path() + "/raw.db";
        createOlderRaw(raw, tables);
    }
};

const OlderTemplates& olderTemplates() {
    static const OlderTemplates templates;
    return templates;
}

// One round: the run on the embedded file in folder, then the raw upgrade on rawFile; the run's
// time is the round's time, the raw time is added up for the ratio.
void round(benchmark::State& state, const QString& folder, const QString& rawFile, double& upgrade, double& raw) {
    double seconds = 0;
    {
        LocalTill till(folder);
        int statements = 0;
        const SdbStatementObserver previous =
            sdb_SetStatementObserver([&statements](const QString&, bool) { ++statements; });
        QElapsedTimer timer;
        timer.start();
        const TillUpgradeResult result = tb_Upgrade_TillDB();
        seconds = secondsOf(timer);
        sdb_SetStatementObserver(previous);
        state.counters["statements"] = statements;
        if (!result.Complete) state.SkipWithError("the run is not complete");
        state.counters["failed"] = result.FailedStatements;
    }
    sqlite3* db = openRaw(rawFile);
    QElapsedTimer timer;
    timer.start();
    RawUpgrade rawUpgrade(db);
    const int failures = rawUpgrade.run();
    raw += secondsOf(timer);
    sqlite3_close(db);
    state.counters["raw_failed"] = failures;
    state.counters["raw_changes"] = rawUpgrade.changes();
    upgrade += seconds;
    state.SetIterationTime(seconds);
}

void report(benchmark::State& state, double upgrade, double raw) {
    state.counters["raw_ms"] = raw * 1000 / double(state.iterations());
    state.counters["ratio"] = raw > 0 ? upgrade / raw : 0;
}

void BM_UpgradeEmptyDatabase(benchmark::State& state) {
    double upgrade = 0, raw = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        round(state, dir.path(), dir.path() + "/raw.db", upgrade, raw);
    }
    report(state, upgrade, raw);
}

void BM_UpgradeOlderDatabase(benchmark::State& state) {
    const OlderTemplates& templates = olderTemplates();
    double upgrade = 0, raw = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        QFile::copy(templates.embedded, dir.path() + "/" + kFile);
        QFile::copy(templates.raw, dir.path() + "/raw.db");
        round(state, dir.path(), dir.path() + "/raw.db", upgrade, raw);
    }
    report(state, upgrade, raw);
}

// The older database brought up to date once; every round then finds it up to date.
void BM_UpgradeUpToDateDatabase(benchmark::State& state) {
    const OlderTemplates& templates = olderTemplates();
    QTemporaryDir dir;
    QFile::copy(templates.embedded, dir.path() + "/" + kFile);
    LocalTill till(dir.path());
    tb_Upgrade_TillDB();
    int failed = 0;
    for (auto _ : state) failed = tb_Upgrade_TillDB().FailedStatements;
    state.counters["failed"] = failed;
}

}  // namespace

BENCHMARK(BM_UpgradeEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_UpgradeOlderDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_UpgradeUpToDateDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
