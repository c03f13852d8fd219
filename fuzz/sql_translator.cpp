// The SQL Server translation of the embedded engine: every statement of the input runs on a
// database made from the suite's SQL, inside a transaction that is rolled back. Whatever the
// text, a statement either runs or fails with the engine's error (no other exception, no crash,
// no endless run), and the rollback leaves the tables and the catalogue as they were. What a
// statement is translated to, read again, holds no comment: the translator writes none, so one
// there is tokens of the statement joined into a comment, the rest of its line lost.

#include "FuzzSupport.h"

#include "app/SourceTree.h"
#include "db/Connection.h"
#include "db/SqlTokenizer.h"
#include "db/SqliteConnection.h"
#include "db/SqliteTranslator.h"
#include "platform/Clock.h"

#include <QFile>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxStatements = 8;
constexpr int kMaxProgressCalls = 20000;  // of 1000 virtual-machine steps each: a statement's work

int progressCalls = 0;
int stopLongStatements(void*) { return ++progressCalls > kMaxProgressCalls ? 1 : 0; }

QString sourceText(const char* relative) {
    QFile file(sourceTreeFile(QLatin1String(relative)));
    if (!file.open(QIODevice::ReadOnly)) fuzz::fail(std::string("cannot read ") + relative);
    return QString::fromUtf8(file.readAll());
}

// The text of the one-row, one-column answer of a prepared statement, run again.
std::string answer(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW) fuzz::fail("the state query gives no row");
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool containsWord(const std::string& sql, std::initializer_list<const char*> words) {
    const std::string lower = db::sql::lowerAscii(sql);
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

struct Database {
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 1), QTime(8, 30))};
    std::unique_ptr<db::Connection> connection;
    sqlite3* handle = nullptr;
    sqlite3_stmt* schema = nullptr;  // the file's schema
    sqlite3_stmt* counts = nullptr;  // every table's row count, the catalogue's own tables among them
    std::string initial;             // what the rollback must restore: both
    std::string initialViews;        // and, after DDL, the catalogue as SQL Server's views show it

    Database() {
        connection = db::openConnection(db::embeddedSettings(fuzz::scratchFolder(), "fuzz.db", true), &clock);
        for (const char* script :
             {"data/suite/common.sql", "data/suite/company.sql", "data/demo/common.sql", "data/demo/company.sql"})
            connection->execBatch(sourceText(script));
        handle = dynamic_cast<db::SqliteConnection&>(*connection).handle();
        sqlite3_prepare_v2(handle, "SELECT group_concat(type || ':' || name || ':' || ifnull(sql, ''), '|') FROM "
                                   "(SELECT * FROM sqlite_master ORDER BY type, name)",
                           -1, &schema, nullptr);
        std::string countSql = "SELECT ''";
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &tables,
                           nullptr);
        while (sqlite3_step(tables) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
            countSql += " || ',' || (SELECT COUNT(*) FROM " + db::sql::quoted(name, '"', '"') + ")";
        }
        sqlite3_finalize(tables);
        if (sqlite3_prepare_v2(handle, countSql.c_str(), -1, &counts, nullptr) != SQLITE_OK)
            fuzz::fail("cannot count the rows");
        initial = state(false);
        initialViews = state(true);
        sqlite3_progress_handler(handle, 1000, stopLongStatements, nullptr);
    }

    std::string state(bool catalogueViews) {
        std::string out = answer(schema) + "#" + answer(counts);
        if (!catalogueViews) return out;
        const db::ResultSet columns = connection->query(QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE "
            "FROM INFORMATION_SCHEMA.COLUMNS ORDER BY TABLE_NAME, ORDINAL_POSITION"));
        for (const QVariantList& row : columns.rows())
            for (const QVariant& value : row) out += value.toString().toStdString() + ",";
        return out;
    }
};

// The statement's translation, tokenized again, holds no comment (and reads at all).
void requireNoComment(const Database& d, const std::string& statement) {
    std::vector<db::SqliteStatement> translated;
    try {
        const std::vector<db::sql::Token> tokens = db::sql::tokenize(statement);
        translated = dynamic_cast<const db::SqliteConnection&>(*d.connection)
                         .translator()
                         .translate(tokens, db::sql::Range{0, tokens.size()});
    } catch (const db::Error&) {
        return;  // refused, or a statement the translator does not take (DDL, IF EXISTS)
    }
    for (const db::SqliteStatement& s : translated) {
        try {
            for (const db::sql::Token& t : db::sql::tokenize(s.sql))
                fuzz::require(!t.is(db::sql::Kind::Comment),
                              "the translation of: " + statement + "\nholds the comment " + std::string(t.text) +
                                  " in: " + s.sql);
        } catch (const db::Error& e) {
            fuzz::fail("the translation of: " + statement + "\ncannot be read again (" + e.what() + "): " + s.sql);
        }
    }
}

Database& database() {
    static Database d;
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Database& d = database();
    const std::string sql(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> statements;
    try {
        db::sql::StatementScanner scanner(sql);
        std::vector<db::sql::Token> tokens;
        while (statements.size() < kMaxStatements && scanner.next(tokens)) {
            const char* first = tokens.front().text.data();
            const char* last = tokens.back().text.data() + tokens.back().text.size();
            statements.emplace_back(first, size_t(last - first));
        }
    } catch (const db::Error&) {
        // unreadable from some statement on: the ones before it still run
    }
    for (const std::string& statement : statements) {
        requireNoComment(d, statement);
        d.connection->begin();
        progressCalls = 0;
        try {
            d.connection->exec(QString::fromStdString(statement));
        } catch (const db::Error&) {
            // the engine's answer to a statement it refuses
        }
        // A statement stopped by the progress handler has ended the transaction itself.
        if (d.connection->inTransaction()) d.connection->rollback();
        progressCalls = 0;
        fuzz::require(!d.connection->inTransaction() && sqlite3_get_autocommit(d.handle),
                      "a transaction is still open after the rollback of: " + statement);
        const bool ddl = containsWord(statement, {"create", "alter", "drop"});
        fuzz::require(d.state(ddl) == (ddl ? d.initialViews : d.initial),
                      "the rollback did not restore the database after: " + statement);
    }
    return 0;
}
