#pragma once

// The embedded engine: SQLite running the program's SQL Server SQL unchanged in meaning.
// Each statement is tokenized, translated by SqliteTranslator (DML, functions, MERGE, …) or run
// by SqliteSchema (DDL and the catalogue it keeps), then prepared and stepped.
//
// Locks: a transaction (begin()'s, or a batch's own) takes the file's write lock before its first
// statement that writes or reads under a lock SQL Server keeps (UPDLOCK, HOLDLOCK, XLOCK), waiting
// while another connection writes as SQL Server's sessions wait for a lock; the reads before it
// run on their own and keep nothing. A wait that runs out fails with SQL Server's lock time-out.

#include "db/Connection.h"
#include "db/SqlTokenizer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteSchema;
class SqliteTranslator;

// Every text column of a table made through the layer compares with this collation:
// SQL Server's default, letter case and trailing blanks ignored.
inline constexpr const char* kTextCollation = "SQLSERVER_CI";

// Date-time values are stored as text "yyyy-MM-ddTHH:mm:ss.zzz" (dateTimeText, Connection.h)
// and read back as QDateTime.

// One SQLite statement produced by translation, with the names of its parameters in the
// order of their ?1, ?2, … placeholders.
struct SqliteStatement {
    std::string sql;
    std::vector<std::string> params;
};

// How a statement waits for the file's lock while another connection holds it: SQLite tries
// again after pauses that grow as its own do, until they add up to the time-out. A pause sleeps
// the thread unless a test gives its own.
struct LockWait {
    std::chrono::milliseconds timeout{5000};
    std::function<void(std::chrono::milliseconds)> pause;
};

class SqliteConnection final : public Connection {
public:
    SqliteConnection(const ConnectionSettings& settings, const platform::Clock* serverClock);
    ~SqliteConnection() override;

    void execBatch(const QString& text) override;
    void exec(const QString& sql, const Params& params = {}) override;
    ResultSet query(const QString& sql, const Params& params = {}) override;
    void stream(const QString& sql, RowSink& sink, const Params& params = {}) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    bool isOpen() const override { return db_ != nullptr; }
    void close() override;

    // The file this connection opened.
    const QString& filePath() const { return path_; }
    sqlite3* handle() const { return db_; }
    const platform::Clock& serverClock() const;
    void setLockWait(LockWait wait) { lockWait_ = std::move(wait); }

    // What the program's statements become on this connection, for a look at the translation.
    const SqliteTranslator& translator() const { return *translator_; }

    // Runs one translated statement; its rows go to the sink when one is given.
    void run(const SqliteStatement& statement, const Params& params, RowSink* sink);
    // Runs plain SQLite SQL with no parameters and no rows (internal bookkeeping).
    void runPlain(const std::string& sql);

private:
    void requireOpen() const;
    // Runs every statement of the batch text; the last one's rows go to the sink.
    void runStatements(const std::string& text, const Params& params, RowSink* sink);
    void runOne(const std::vector<sql::Token>& tokens, sql::Range range, const Params& params,
                RowSink* sink);
    // Runs fn as one batch: all of its writes or none.
    template <typename Fn>
    void atomically(Fn&& fn);
    // Before the batch's first statement that writes or reads under a lock it keeps.
    void takeWriteLock();
    // After the batch failed: what it wrote is taken back.
    void abandonBatch() noexcept;
    // SQLite's busy handler: whether to try the lock again after the tries made so far.
    static int waitForLock(void* self, int tries) noexcept;

    sqlite3* db_ = nullptr;
    QString path_;
    const platform::Clock* serverClock_ = nullptr;
    bool userTransaction_ = false;  // begin() was called; SQLite's begins at the first write
    // What the running batch has opened: nothing while it has only read, a savepoint in the
    // transaction it found, or a transaction of its own.
    enum class BatchScope { None, Savepoint, Own };
    BatchScope batch_ = BatchScope::None;
    LockWait lockWait_;
    std::unique_ptr<SqliteSchema> schema_;
    std::unique_ptr<SqliteTranslator> translator_;
};

// The SQLite error text of the connection's last failure.
std::string sqliteMessage(sqlite3* db);
// Runs plain SQLite SQL on the handle, no parameters and no rows; throws db::Error with SQLite's message.
void execSqlite(sqlite3* db, const std::string& sql);

}  // namespace db
