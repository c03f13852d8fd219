#include "db/SqliteConnection.h"

#include "db/Engines.h"
#include "db/SqliteSchema.h"
#include "db/SqliteTranslator.h"
#include "platform/Clock.h"
#include "platform/WindowsPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <thread>
#include <utility>

namespace db {

namespace {

// SQL Server's default collation on text: letter case and trailing blanks do not count.
int compareText(void*, int lenA, const void* a, int lenB, const void* b) {
    auto* pa = static_cast<const unsigned char*>(a);
    auto* pb = static_cast<const unsigned char*>(b);
    while (lenA > 0 && pa[lenA - 1] == ' ') --lenA;
    while (lenB > 0 && pb[lenB - 1] == ' ') --lenB;
    const int n = lenA < lenB ? lenA : lenB;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = pa[i], cb = pb[i];
        if ((ca | cb) & 0x80) {
            // Beyond ASCII: compare the rest as Unicode without letter case.
            const QString sa = QString::fromUtf8(reinterpret_cast<const char*>(pa + i), lenA - i);
            const QString sb = QString::fromUtf8(reinterpret_cast<const char*>(pb + i), lenB - i);
            return sa.compare(sb, Qt::CaseInsensitive);
        }
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
}

// SQLite's plan flag of its Bloom filters (SQLITE_BloomFilter, since 3.38), among the flags that
// SQLITE_TESTCTRL_OPTIMIZATIONS turns off.
constexpr unsigned kBloomFilterOptimization = 0x00080000;

// A join without an index on its keys runs on an automatic index that SQLite builds, and SQLite
// looks each key up in a Bloom filter of that index first. The filter hashes a text by its bytes
// (3.40 by its length), not by the collation the join compares with: a key that differs from the
// other side's only by trailing blanks is dropped before the index, which would find it. The
// filter is kept off, on every plan; the automatic indexes stay, as without them such a join
// reads one table once for every row of the other. A library built without the test interface
// cannot turn the filter off: there the automatic indexes go.
void keepJoinsInTheCollation(sqlite3* db) {
    if (sqlite3_compileoption_used("UNTESTABLE")) {
        sqlite3_exec(db, "PRAGMA automatic_index=OFF", nullptr, nullptr, nullptr);
        return;
    }
    // the flags name what is off; none is by default
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilterOptimization);
}

bool declaredAsDateTime(const char* decl) {
    if (!decl) return false;
    const std::string d = sql::lowerAscii(decl);
    return d == "datetime" || d == "datetime2" || d == "smalldatetime" || d == "date";
}

// The value of column i of the current row as a cell; declaredDate: the column is declared
// as a date-time type, so its text reads as one.
void readCell(sqlite3_stmt* stmt, int i, bool declaredDate, Cell& cell) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        cell.type = Cell::Type::Null;
        return;
    case SQLITE_INTEGER:
        cell.type = Cell::Type::Integer;
        cell.integer = sqlite3_column_int64(stmt, i);
        return;
    case SQLITE_FLOAT:
        cell.type = Cell::Type::Real;
        cell.real = sqlite3_column_double(stmt, i);
        return;
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        cell.type = Cell::Type::Bytes;
        cell.text = std::string_view(static_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt, i)));
        return;
    }
    default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        cell.text = std::string_view(p, std::size_t(sqlite3_column_bytes(stmt, i)));
        cell.type = declaredDate || isDateTimeText(cell.text) ? Cell::Type::DateTime : Cell::Type::Text;
        return;
    }
    }
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const std::string t = dateTimeText(v.toDateTime());
        sqlite3_bind_text(stmt, index, t.data(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// A database file that is not there yet is made empty (SQLite takes an empty file as a new
// database) and readable by its owner only: it will hold the suite's passwords. SQLite gives its
// journal files the database file's mode. A file that is there keeps its mode.
void createOwnerOnly(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.close();
}

// Whether a statement needs the file's write lock before it starts: it writes, or it reads under
// a lock that SQL Server keeps to the end of the transaction (UPDLOCK, HOLDLOCK, XLOCK and their
// kind). SQLite cannot turn a transaction that has read into one that writes while another
// connection writes, and does not wait for that one then; a transaction that asks for the write
// lock first waits as SQL Server's sessions wait for a lock. A name that only looks like one of
// these words costs a lock taken early, nothing more.
bool needsWriteLock(const std::vector<sql::Token>& tokens) {
    static constexpr std::string_view words[] = {"insert",   "update",  "delete",  "merge",        "create",
                                                 "alter",    "drop",    "truncate", "updlock",     "holdlock",
                                                 "xlock",    "tablockx", "serializable", "repeatableread"};
    for (const sql::Token& t : tokens) {
        if (!t.is(sql::Kind::Word)) continue;
        for (std::string_view word : words)
            if (sql::equalsNoCase(t.text, word)) return true;
    }
    return false;
}

// SQL Server's message 1222. SQLite answers SQLITE_BUSY when the wait for a lock ran out
// (waitForLock).
constexpr const char* kLockTimeout = "Lock request time out period exceeded.";

bool lockTimedOut(sqlite3* db) { return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY; }

struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

}  // namespace

std::string sqliteMessage(sqlite3* db) {
    if (!db) return "not connected";
    return lockTimedOut(db) ? kLockTimeout : sqlite3_errmsg(db);
}

void execSqlite(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err && !lockTimedOut(db) ? err : sqliteMessage(db);
        sqlite3_free(err);
        throw Error(msg);
    }
}

SqliteConnection::SqliteConnection(const ConnectionSettings& settings, const platform::Clock* serverClock)
    : serverClock_(serverClock) {
    QString folder = settings.host.trimmed().isEmpty() ? platform::programFolder()
                                                       : platform::nativePath(settings.host.trimmed());
    // The database is a file of the Host folder: a name from the database list or the
    // configuration must not lead anywhere else.
    const QString name = settings.database.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        throw Error(QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                        .arg(settings.database));
    path_ = QDir(folder).filePath(name);
    const QString native = platform::nativePath(path_);
    if (QFileInfo::exists(native)) path_ = native;
    if (!settings.createIfMissing && !QFileInfo::exists(path_))
        throw Error(QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                        .arg(settings.database));
    if (settings.createIfMissing) {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        createOwnerOnly(path_);
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (settings.createIfMissing) flags |= SQLITE_OPEN_CREATE;
    const QByteArray file = path_.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string msg = sqliteMessage(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error("Cannot open database file " + path_.toStdString() + ": " + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    // "x" is always a name, as in SQL Server: never let an unknown name turn into a string.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_handler(db_, &SqliteConnection::waitForLock, this);
    sqlite3_create_collation(db_, kTextCollation, SQLITE_UTF8, nullptr, compareText);
    keepJoinsInTheCollation(db_);
    try {
        runPlain("PRAGMA journal_mode=WAL");
        // A commit is on the disk when it returns, as on SQL Server: a power loss keeps it.
        runPlain("PRAGMA synchronous=FULL");
        schema_ = std::make_unique<SqliteSchema>(*this);
        translator_ = std::make_unique<SqliteTranslator>(*this, *schema_);
        schema_->attach();
        translator_->attach();
    } catch (...) {
        close();
        throw;
    }
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close() {
    if (!db_) return;
    translator_.reset();
    schema_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    userTransaction_ = false;
}

int SqliteConnection::waitForLock(void* self, int tries) noexcept {
    // SQLite's own pauses between tries (its default busy handler), 100 ms each after these.
    static constexpr int pauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int last = int(std::size(pauses)) - 1;
    const LockWait& wait = static_cast<SqliteConnection*>(self)->lockWait_;
    long long waited = 0;
    for (int i = 0; i < tries; ++i) waited += pauses[std::min(i, last)];
    const long long left = wait.timeout.count() - waited;
    if (left <= 0) return 0;
    const std::chrono::milliseconds pause(std::min<long long>(pauses[std::min(tries, last)], left));
    try {
        if (wait.pause)
            wait.pause(pause);
        else
            std::this_thread::sleep_for(pause);
    } catch (...) {
        return 0;  // nothing may leave through SQLite: the wait ends
    }
    return 1;
}

const platform::Clock& SqliteConnection::serverClock() const {
    return serverClock_ ? *serverClock_ : platform::serverClock();
}

void SqliteConnection::requireOpen() const {
    if (!db_) throw Error("Connection is closed");
}

void SqliteConnection::runPlain(const std::string& sql) {
    requireOpen();
    execSqlite(db_, sql);
}

void SqliteConnection::run(const SqliteStatement& statement, const Params& params, RowSink* sink) {
    requireOpen();
    StatementGuard g;
    if (sqlite3_prepare_v2(db_, statement.sql.data(), int(statement.sql.size()), &g.stmt, nullptr) != SQLITE_OK)
        throw Error(sqliteMessage(db_));
    if (!g.stmt) return;  // nothing but blanks
    for (size_t i = 0; i < statement.params.size(); ++i) {
        const QVariant* v = findParam(params, QString::fromStdString(statement.params[i]));
        if (!v) throw Error("Must declare the scalar variable \":" + statement.params[i] + "\".");
        bindValue(g.stmt, int(i + 1), *v);
    }
    const int columns = sqlite3_column_count(g.stmt);
    std::vector<Cell> cells;
    std::vector<char> declaredDate;
    if (sink && columns > 0) {
        QStringList names;
        for (int i = 0; i < columns; ++i) {
            names << QString::fromUtf8(sqlite3_column_name(g.stmt, i));
            declaredDate.push_back(declaredAsDateTime(sqlite3_column_decltype(g.stmt, i)));
        }
        cells.resize(std::size_t(columns));
        sink->columns(names);
    }
    for (;;) {
        const int rc = sqlite3_step(g.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw Error(sqliteMessage(db_));
        if (cells.empty()) continue;
        for (int i = 0; i < columns; ++i) readCell(g.stmt, i, declaredDate[std::size_t(i)], cells[std::size_t(i)]);
        sink->row(cells.data());
    }
}

template <typename Fn>
void SqliteConnection::atomically(Fn&& fn) {
    // A batch run while another one hands on its rows (a sink that lets the window paint) has
    // its own scope.
    const BatchScope outer = std::exchange(batch_, BatchScope::None);
    try {
        // An open transaction holds the write lock already: the batch is a savepoint in it.
        if (!sqlite3_get_autocommit(db_)) {
            runPlain("SAVEPOINT vel_batch");
            batch_ = BatchScope::Savepoint;
        }
        fn();
        if (batch_ == BatchScope::Own) runPlain("COMMIT");
        if (batch_ == BatchScope::Savepoint) runPlain("RELEASE vel_batch");
    } catch (...) {
        abandonBatch();
        batch_ = outer;
        throw;
    }
    batch_ = outer;
}

void SqliteConnection::takeWriteLock() {
    // The transaction begins here, not at begin(): the reads before took no lock, as SQL
    // Server's reads keep none once they are done. IMMEDIATE waits while another connection
    // writes (waitForLock). A transaction that is open (a batch run during this one's reads
    // began it) holds the lock already.
    if (sqlite3_get_autocommit(db_)) {
        runPlain("BEGIN IMMEDIATE");
        batch_ = BatchScope::Own;
        if (!userTransaction_) return;
    }
    // In the caller's transaction a failed batch takes back its own writes only.
    runPlain("SAVEPOINT vel_batch");
    batch_ = BatchScope::Savepoint;
}

void SqliteConnection::abandonBatch() noexcept {
    schema_->forgetWriteChecks();
    if (batch_ == BatchScope::None) return;  // nothing written
    // An error that ended the transaction (SQLite rolls back on some) leaves nothing to take
    // back, and the caller's transaction is over with it.
    if (sqlite3_get_autocommit(db_)) {
        if (batch_ == BatchScope::Savepoint) userTransaction_ = false;
        return;
    }
    if (batch_ == BatchScope::Own) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    sqlite3_exec(db_, "ROLLBACK TO vel_batch", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE vel_batch", nullptr, nullptr, nullptr);
}

void SqliteConnection::runOne(const std::vector<sql::Token>& tokens, sql::Range range, const Params& params,
                              RowSink* sink) {
    if (schema_->execute(tokens, range)) return;
    // IF [NOT] EXISTS (subquery) statement
    if (tokens[range.first].isWord("if")) {
        auto next = [&](size_t k) { return sql::nextSignificant(tokens, k + 1, range.last); };
        size_t k = next(range.first);
        bool negate = false;
        if (k < range.last && tokens[k].isWord("not")) {
            negate = true;
            k = next(k);
        }
        if (k >= range.last || !tokens[k].isWord("exists")) throw Error("Unsupported statement: IF without EXISTS");
        k = next(k);
        if (k >= range.last || !tokens[k].isOp("(")) throw Error("Incorrect syntax near 'EXISTS'.");
        const size_t open = k;
        int depth = 0;
        size_t close = open;
        for (; close < range.last; ++close) {
            if (tokens[close].isOp("(")) ++depth;
            if (tokens[close].isOp(")") && --depth == 0) break;
        }
        if (close >= range.last) throw Error("Incorrect syntax near '('.");
        // the translator reads only the significant tokens of the subquery
        std::vector<SqliteStatement> q = translator_->translate(tokens, sql::Range{open + 1, close});
        if (q.size() != 1) throw Error("Unsupported subquery in IF EXISTS");
        q[0].sql = "SELECT EXISTS (" + q[0].sql + ")";
        ResultCollector answer;
        run(q[0], params, &answer);
        const ResultSet r = answer.take();
        const bool found = !r.isEmpty() && r.rows()[0][0].toLongLong() != 0;
        const size_t rest = next(close);
        if (rest < range.last && found != negate) runOne(tokens, sql::Range{rest, range.last}, params, sink);
        return;
    }
    const std::vector<SqliteStatement> statements = translator_->translate(tokens, range);
    for (size_t s = 0; s < statements.size(); ++s)
        run(statements[s], params, s + 1 == statements.size() ? sink : nullptr);
}

void SqliteConnection::runStatements(const std::string& text, const Params& params, RowSink* sink) {
    schema_->newBatch();
    // The rows of the batch's last statement are the answer: a statement is run with the sink
    // only when the scanner finds none after it.
    sql::StatementScanner scanner(text);
    std::vector<sql::Token> tokens, following;
    tokens.reserve(64);
    bool have = scanner.next(tokens);
    while (have) {
        const bool more = scanner.next(following);
        if (batch_ == BatchScope::None && needsWriteLock(tokens)) takeWriteLock();
        runOne(tokens, sql::Range{0, tokens.size()}, params, more ? nullptr : sink);
        tokens.swap(following);
        have = more;
    }
}

void SqliteConnection::execBatch(const QString& text) {
    batchRowsChanged_ = -1;
    requireOpen();
    // The layer makes neither triggers nor foreign keys, whose changes the connection's total
    // would hold too: what the batch adds to it is the changes of its statements added up.
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    exec(text, {});
    batchRowsChanged_ = sqlite3_total_changes64(db_) - before;
}

void SqliteConnection::exec(const QString& sqlText, const Params& params) {
    requireOpen();
    const std::string text = sqlText.toStdString();
    atomically([&] { runStatements(text, params, nullptr); });
}

ResultSet SqliteConnection::query(const QString& sqlText, const Params& params) {
    ResultCollector rows;
    stream(sqlText, rows, params);
    return rows.take();
}

void SqliteConnection::stream(const QString& sqlText, RowSink& sink, const Params& params) {
    requireOpen();
    const std::string text = sqlText.toStdString();
    atomically([&] { runStatements(text, params, &sink); });
}

void SqliteConnection::begin() {
    requireOpen();
    if (userTransaction_) throw Error("A transaction is already active");
    userTransaction_ = true;  // SQLite's transaction begins at the first write (takeWriteLock)
}

void SqliteConnection::commit() {
    requireOpen();
    if (!userTransaction_) throw Error("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    if (!sqlite3_get_autocommit(db_)) runPlain("COMMIT");
    userTransaction_ = false;
}

void SqliteConnection::rollback() {
    requireOpen();
    if (!userTransaction_) throw Error("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    userTransaction_ = false;
    schema_->forgetWriteChecks();
    if (!sqlite3_get_autocommit(db_)) runPlain("ROLLBACK");
}

bool SqliteConnection::inTransaction() const { return userTransaction_; }

std::unique_ptr<Connection> openSqliteConnection(const ConnectionSettings& settings,
                                                 const platform::Clock* serverClock) {
    return std::make_unique<SqliteConnection>(settings, serverClock);
}

}  // namespace db
