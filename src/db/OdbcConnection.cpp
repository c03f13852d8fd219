#include "db/OdbcConnection.h"

#include "db/Engines.h"
#include "db/SqlTokenizer.h"

#include <sql.h>
#include <sqlext.h>

#include <QStringEncoder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <deque>
#include <vector>

namespace db {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide text must be UTF-16");

// SQL Server's "Cannot open database ... requested by the login".
constexpr SQLINTEGER kCannotOpenDatabase = 4060;
// Not in every sqlext.h: SQL Server's time(n) and datetimeoffset columns.
constexpr SQLSMALLINT kSsTime2 = -154;
constexpr SQLSMALLINT kSsTimestampOffset = -155;

SQLWCHAR* wide(const QString& text) {
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.utf16()));
}

QString fromWide(const SQLWCHAR* text, qsizetype length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The SQLSTATEs by which the driver says the link to the server is gone. 08001 belongs here
// only once connected: while connecting it is an ordinary refusal (and never passes check()).
bool isLostConnectionState(const SQLWCHAR* state) {
    const QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
    return s == QLatin1String("08S01") || s == QLatin1String("08003") || s == QLatin1String("08007") ||
           s == QLatin1String("08001");
}

// The driver's diagnostic records of a handle, one line each. cannotOpenDatabase, when
// given, tells whether one of them is SQL Server's "Cannot open database"; lostConnection
// whether one says the link to the server is gone.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc, bool* cannotOpenDatabase = nullptr,
                    bool* lostConnection = nullptr) {
    QStringList lines;
    std::vector<SQLWCHAR> message(1024);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN r = SQLGetDiagRecW(type, handle, record, state, &native, message.data(),
                                     SQLSMALLINT(message.size()), &length);
        if (r == SQL_SUCCESS_WITH_INFO && size_t(length) >= message.size()) {
            message.resize(size_t(length) + 1);
            r = SQLGetDiagRecW(type, handle, record, state, &native, message.data(),
                               SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(r)) break;
        if (native == kCannotOpenDatabase && cannotOpenDatabase) *cannotOpenDatabase = true;
        if (lostConnection && isLostConnectionState(state)) *lostConnection = true;
        lines << fromWide(message.data(), qMin<qsizetype>(length, qsizetype(message.size()) - 1));
    }
    if (lines.isEmpty()) return QStringLiteral("ODBC call failed (return code %1)").arg(rc);
    return lines.join(QLatin1Char('\n'));
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle) {
    if (rc != SQL_ERROR && rc != SQL_INVALID_HANDLE) return;
    bool lost = false;
    const QString message = diagnostics(type, handle, rc, nullptr, &lost);
    if (lost) throw ConnectionLost(message);
    throw Error(message);
}

// One statement handle, freed with the scope (which also discards unread results).
struct Statement {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    explicit Statement(SQLHDBC dbc) { db::check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle), SQL_HANDLE_DBC, dbc); }
    ~Statement() {
        if (handle) SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void check(SQLRETURN rc) const { db::check(rc, SQL_HANDLE_STMT, handle); }

    SQLRETURN execute(const QString& sql) const {
        return SQLExecDirectW(handle, wide(sql), SQLINTEGER(sql.size()));
    }

    // Every remaining result of the command, each checked: an error in any statement of
    // the batch fails the whole.
    void drain() const {
        for (;;) {
            const SQLRETURN rc = SQLMoreResults(handle);
            if (rc == SQL_NO_DATA) return;
            check(rc);
        }
    }

    // The rows that the current result says its statement changed: SQLRowCount of a result
    // without columns; -1 for rows read, or where the server gave no count (SET NOCOUNT ON).
    qint64 rowsChanged() const {
        SQLSMALLINT columns = 0;
        SQLLEN rows = -1;
        if (!SQL_SUCCEEDED(SQLNumResultCols(handle, &columns)) || columns > 0) return -1;
        if (!SQL_SUCCEEDED(SQLRowCount(handle, &rows))) return -1;
        return rows;
    }
};

// The text as one command on dbc, every result checked (Statement::drain); the rows its
// statements changed, added up, or -1 when no result gave a count.
qint64 runCounting(SQLHDBC dbc, const QString& text) {
    Statement st(dbc);
    st.check(st.execute(text));
    qint64 total = -1;
    for (;;) {
        const qint64 rows = st.rowsChanged();
        if (rows >= 0) total = std::max<qint64>(total, 0) + rows;
        const SQLRETURN rc = SQLMoreResults(st.handle);
        if (rc == SQL_NO_DATA) return total;
        st.check(rc);
    }
}

// ---- the connection string ----

enum class Dialect {
    Standard,  // the ODBC rule: braced, '}' doubled (Microsoft's drivers and driver manager)
    FreeTds,   // braced value ends at the first "};" and '}}' is not undone
    Sqlite,    // the SQLite driver reads values as they stand, up to ';'
};

Dialect dialectOf(const QString& driver) {
    if (driver.contains(QLatin1String("freetds"), Qt::CaseInsensitive)) return Dialect::FreeTds;
    if (driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) return Dialect::Sqlite;
    return Dialect::Standard;
}

Error unsafeValue(const QString& key, QChar c) {
    return Error(QStringLiteral("The connection value %1 holds the character '%2', which the ODBC driver cannot be given safely")
                     .arg(key, c));
}

QString connectValue(const QString& key, const QString& value, Dialect dialect) {
    switch (dialect) {
    case Dialect::FreeTds:
        // FreeTDS and unixODBC's driver manager read a '}' inside braces differently, so a
        // value holding one could add options (even another driver) for one of them.
        if (value.contains(QLatin1Char('}'))) throw unsafeValue(key, QLatin1Char('}'));
        return QLatin1Char('{') + value + QLatin1Char('}');
    case Dialect::Sqlite:
        for (QChar c : {QLatin1Char(';'), QLatin1Char('{'), QLatin1Char('}')})
            if (value.contains(c)) throw unsafeValue(key, c);
        return value;
    case Dialect::Standard:
        break;
    }
    QString doubled = value;
    doubled.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

// ---- parameters ----

// :Name markers become '?', in the order they appear; strings, [names] and comments are
// left alone.
struct Rewritten {
    QString sql;
    QStringList names;
};

Rewritten rewriteParams(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    const auto tokens = sql::tokenize(std::string_view(utf8.constData(), size_t(utf8.size())));
    std::string out;
    out.reserve(size_t(utf8.size()));
    Rewritten r;
    for (const sql::Token& t : tokens) {
        if (t.is(sql::Kind::Param)) {
            out += '?';
            const std::string_view name = t.text.substr(1);
            r.names << QString::fromUtf8(name.data(), qsizetype(name.size()));
        } else {
            out += t.text;
        }
    }
    r.sql = QString::fromUtf8(out.data(), qsizetype(out.size()));
    return r;
}

const QVariant& paramValue(const Params& params, const QString& name) {
    if (const QVariant* value = findParam(params, name)) return *value;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

// What one bound value points at; it must live until the statement has run.
struct BoundValue {
    QString text;
    QByteArray bytes;
    SQLBIGINT integer = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
};

SQL_TIMESTAMP_STRUCT toTimestamp(const QDateTime& value) {
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = SQLSMALLINT(d.year());
    ts.month = SQLUSMALLINT(d.month());
    ts.day = SQLUSMALLINT(d.day());
    ts.hour = SQLUSMALLINT(t.hour());
    ts.minute = SQLUSMALLINT(t.minute());
    ts.second = SQLUSMALLINT(t.second());
    ts.fraction = SQLUINTEGER(t.msec()) * 1000000u;
    return ts;
}

void bindValue(const Statement& st, SQLUSMALLINT position, const QVariant& value, BoundValue& b) {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN bufferLength = 0;
    const int typeId = value.typeId();
    const bool isBinary = typeId == QMetaType::QByteArray;
    if (value.isNull()) {
        // A typed null keeps its kind: SQL Server will not turn an nvarchar NULL into varbinary.
        if (isBinary) {
            cType = SQL_C_BINARY;
            sqlType = SQL_VARBINARY;
        }
        b.indicator = SQL_NULL_DATA;
    } else {
        switch (typeId) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            b.integer = value.toLongLong();
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            size = 19;
            data = &b.integer;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            b.real = value.toDouble();
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            size = 15;
            data = &b.real;
            break;
        case QMetaType::QByteArray:
            b.bytes = value.toByteArray();
            cType = SQL_C_BINARY;
            sqlType = b.bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
            size = SQLULEN(qMax<qsizetype>(1, b.bytes.size()));
            data = b.bytes.data();
            bufferLength = SQLLEN(b.bytes.size());
            b.indicator = bufferLength;
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            b.timestamp = toTimestamp(typeId == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime());
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            size = 23;
            digits = 3;
            data = &b.timestamp;
            break;
        default:
            b.text = value.toString();
            // past 4000 characters SQL Server needs nvarchar(max)
            sqlType = b.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            size = SQLULEN(qMax<qsizetype>(1, b.text.size()));
            data = wide(b.text);
            bufferLength = SQLLEN(b.text.size() * qsizetype(sizeof(SQLWCHAR)));
            b.indicator = bufferLength;
            break;
        }
    }
    st.check(SQLBindParameter(st.handle, position, SQL_PARAM_INPUT, cType, sqlType, size, digits, data,
                              bufferLength, &b.indicator));
}

// Runs sql with its :Name markers bound from params; returns the first return code.
SQLRETURN executeWithParams(const Statement& st, const QString& sql, const Params& params,
                            std::deque<BoundValue>& bound) {
    const Rewritten r = rewriteParams(sql);
    for (qsizetype i = 0; i < r.names.size(); ++i) {
        bound.emplace_back();
        bindValue(st, SQLUSMALLINT(i + 1), paramValue(params, r.names[i]), bound.back());
    }
    const SQLRETURN rc = st.execute(r.sql);
    st.check(rc);
    return rc;
}

// ---- reading rows ----

// A long value read in pieces through buffer, so nvarchar(max), ntext and varbinary(max) come
// back whole. unitSize is the size of one character (text, which the driver ends with a
// terminator) or 0 for binary data.
template <typename Append>
bool readPieces(const Statement& st, SQLUSMALLINT column, SQLSMALLINT cType, size_t unitSize,
                std::vector<char>& buffer, Append append) {
    const SQLLEN room = SQLLEN(buffer.size()) - SQLLEN(unitSize);  // what one piece can carry
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st.handle, column, cType, buffer.data(), SQLLEN(buffer.size()), &indicator);
        if (rc == SQL_NO_DATA) return true;
        st.check(rc);
        if (indicator == SQL_NULL_DATA) return false;
        const bool more = indicator == SQL_NO_TOTAL || indicator > room;
        append(buffer.data(), more ? room : indicator);
        if (!more) return true;
    }
}

// Text columns up to this many characters are read into bound buffers; longer ones (and
// nvarchar(max), ntext, binary data) are read in pieces with SQLGetData.
constexpr SQLULEN kBoundTextMax = 4000;

// One column of a result as the fetch loop reads it.
struct FetchColumn {
    enum class Read { Integer, Real, Timestamp, Time, Text, Bytes };
    Read read = Read::Text;
    bool bound = false;
    SQLLEN indicator = 0;
    SQLBIGINT integer = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQL_TIME_STRUCT time{};
    std::vector<SQLWCHAR> wide;  // a bound text column's buffer
    std::u16string pieces;       // a long text read in pieces
    std::string bytes;           // the cell's UTF-8 text or its bytes
};

FetchColumn::Read readKind(SQLSMALLINT type) {
    switch (type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return FetchColumn::Read::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return FetchColumn::Read::Real;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case kSsTimestampOffset:
        return FetchColumn::Read::Timestamp;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case kSsTime2:
        return FetchColumn::Read::Time;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return FetchColumn::Read::Bytes;
    default:
        return FetchColumn::Read::Text;
    }
}

bool isShortText(SQLSMALLINT type, SQLULEN size) {
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return size > 0 && size <= kBoundTextMax;
    default:
        return false;
    }
}

void appendUtf8(const char16_t* text, qsizetype length, std::string& out) {
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype room = encoder.requiredSpace(length);
    const std::size_t used = out.size();
    out.resize(used + std::size_t(room));
    char* end = encoder.appendToBuffer(out.data() + used, QStringView(text, length));
    out.resize(std::size_t(end - out.data()));
}

// A date-time in the text form of date-time cells.
void timestampText(const SQL_TIMESTAMP_STRUCT& ts, std::string& out) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02u.%03u", int(ts.year), unsigned(ts.month),
                                unsigned(ts.day), unsigned(ts.hour), unsigned(ts.minute), unsigned(ts.second),
                                unsigned(ts.fraction / 1000000u));
    out.assign(text, std::size_t(std::max(0, n)));
}

// The rows of the result the statement is on, fetched one by one into the sink. Columns are
// bound where their type allows (numbers, date-times, text of a known short width); the rest
// are read with SQLGetData after the fetch. getDataExtensions: the driver's
// SQL_GETDATA_EXTENSIONS answer.
void fetchRows(const Statement& st, SQLSMALLINT columnCount, SQLUINTEGER getDataExtensions, RowSink& sink) {
    QStringList names;
    std::vector<FetchColumn> columns(static_cast<std::size_t>(columnCount));
    std::vector<SQLWCHAR> name(256);
    // Without SQL_GD_ANY_COLUMN, SQLGetData only reads columns after the last bound one.
    bool mayBind = true;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnCount); ++c) {
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        st.check(SQLDescribeColW(st.handle, c, name.data(), SQLSMALLINT(name.size()), &nameLength, &type, &size,
                                 &digits, &nullable));
        if (size_t(nameLength) >= name.size()) {
            name.resize(size_t(nameLength) + 1);
            st.check(SQLDescribeColW(st.handle, c, name.data(), SQLSMALLINT(name.size()), &nameLength, &type,
                                     &size, &digits, &nullable));
        }
        names << fromWide(name.data(), nameLength);
        FetchColumn& col = columns[c - 1];
        col.read = readKind(type);
        // Text is bound only where SQLGetData may read a bound column again: a driver that
        // does not hold to declared widths then still gives a longer value whole.
        const bool bindable = col.read == FetchColumn::Read::Integer || col.read == FetchColumn::Read::Real ||
                              col.read == FetchColumn::Read::Timestamp || col.read == FetchColumn::Read::Time ||
                              (col.read == FetchColumn::Read::Text && isShortText(type, size) &&
                               (getDataExtensions & SQL_GD_BOUND));
        if (!bindable) {
            if (!(getDataExtensions & SQL_GD_ANY_COLUMN)) mayBind = false;
            continue;
        }
        if (!mayBind) continue;
        col.bound = true;
        switch (col.read) {
        case FetchColumn::Read::Integer:
            st.check(SQLBindCol(st.handle, c, SQL_C_SBIGINT, &col.integer, 0, &col.indicator));
            break;
        case FetchColumn::Read::Real:
            st.check(SQLBindCol(st.handle, c, SQL_C_DOUBLE, &col.real, 0, &col.indicator));
            break;
        case FetchColumn::Read::Timestamp:
            st.check(SQLBindCol(st.handle, c, SQL_C_TYPE_TIMESTAMP, &col.timestamp, sizeof col.timestamp, &col.indicator));
            break;
        case FetchColumn::Read::Time:
            st.check(SQLBindCol(st.handle, c, SQL_C_TYPE_TIME, &col.time, sizeof col.time, &col.indicator));
            break;
        default:
            col.wide.resize(std::size_t(size) + 1);
            st.check(SQLBindCol(st.handle, c, SQL_C_WCHAR, col.wide.data(), SQLLEN(col.wide.size() * sizeof(SQLWCHAR)),
                                &col.indicator));
            break;
        }
    }
    sink.columns(names);

    std::vector<Cell> cells(columns.size());
    std::vector<char> piece(16384);  // one piece of a value read with SQLGetData
    auto readLongText = [&](SQLUSMALLINT c, FetchColumn& col) {
        col.pieces.clear();
        const bool notNull = readPieces(st, c, SQL_C_WCHAR, sizeof(SQLWCHAR), piece, [&](const char* data, SQLLEN n) {
            col.pieces.append(reinterpret_cast<const char16_t*>(data), std::size_t(n) / sizeof(SQLWCHAR));
        });
        col.bytes.clear();
        if (notNull) appendUtf8(col.pieces.data(), qsizetype(col.pieces.size()), col.bytes);
        return notNull;
    };
    for (;;) {
        const SQLRETURN rc = SQLFetch(st.handle);
        if (rc == SQL_NO_DATA) break;
        st.check(rc);
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns.size()); ++c) {
            FetchColumn& col = columns[c - 1];
            Cell& cell = cells[c - 1];
            cell = Cell{};
            if (!col.bound) {
                switch (col.read) {
                case FetchColumn::Read::Bytes:
                    col.bytes.clear();
                    if (!readPieces(st, c, SQL_C_BINARY, 0, piece,
                                    [&](const char* data, SQLLEN n) { col.bytes.append(data, std::size_t(n)); }))
                        continue;
                    cell.type = Cell::Type::Bytes;
                    break;
                default:
                    if (!readLongText(c, col)) continue;
                    cell.type = Cell::Type::Text;
                    break;
                }
                cell.text = col.bytes;
                continue;
            }
            if (col.indicator == SQL_NULL_DATA) continue;
            switch (col.read) {
            case FetchColumn::Read::Integer:
                cell.type = Cell::Type::Integer;
                cell.integer = col.integer;
                break;
            case FetchColumn::Read::Real:
                cell.type = Cell::Type::Real;
                cell.real = col.real;
                break;
            case FetchColumn::Read::Timestamp:
                timestampText(col.timestamp, col.bytes);
                cell.type = Cell::Type::DateTime;
                cell.text = col.bytes;
                break;
            case FetchColumn::Read::Time: {
                // as SQL Server turns a time into a datetime: on 1900-01-01
                SQL_TIMESTAMP_STRUCT ts{};
                ts.year = 1900;
                ts.month = ts.day = 1;
                ts.hour = col.time.hour;
                ts.minute = col.time.minute;
                ts.second = col.time.second;
                timestampText(ts, col.bytes);
                cell.type = Cell::Type::DateTime;
                cell.text = col.bytes;
                break;
            }
            default: {
                const SQLLEN room = SQLLEN((col.wide.size() - 1) * sizeof(SQLWCHAR));
                cell.type = Cell::Type::Text;
                if (col.indicator == SQL_NO_TOTAL || col.indicator > room) {
                    // Longer than the column said: the whole value again.
                    if (!readLongText(c, col)) {
                        cell.type = Cell::Type::Null;
                        continue;
                    }
                } else {
                    col.bytes.clear();
                    appendUtf8(reinterpret_cast<const char16_t*>(col.wide.data()),
                               qsizetype(col.indicator) / qsizetype(sizeof(SQLWCHAR)), col.bytes);
                }
                cell.text = col.bytes;
                break;
            }
            }
        }
        sink.row(cells.data());
    }
    // The buffers go with this scope; the statement lives on to drain its other results.
    SQLFreeStmt(st.handle, SQL_UNBIND);
}

}  // namespace

QString odbcConnectString(const ConnectionSettings& s, const QString& database) {
    const Dialect dialect = dialectOf(s.odbcDriver);
    // The driver name is read by the driver manager, which follows the ODBC rule.
    QString out = QLatin1String("DRIVER=") + connectValue(QStringLiteral("DRIVER"), s.odbcDriver, Dialect::Standard) +
                  QLatin1Char(';');
    auto add = [&](const char* key, const QString& value) {
        out += QLatin1String(key) + QLatin1Char('=') + connectValue(QLatin1String(key), value, dialect) +
               QLatin1Char(';');
    };
    if (!s.host.isEmpty()) {
        add("SERVER", s.host);
        // "host,port" and "host\instance" already say where to go; FreeTDS would let PORT override them.
        if (!s.host.contains(QLatin1Char(',')) && !s.host.contains(QLatin1Char('\\')) && s.port > 0)
            out += QStringLiteral("PORT=%1;").arg(s.port);
    }
    if (!database.isEmpty()) add("DATABASE", database);
    if (!s.user.isEmpty()) add("UID", s.user);
    if (!s.user.isEmpty() || !s.password.isEmpty()) add("PWD", s.password);
    return out;
}

OdbcConnection::OdbcConnection(const ConnectionSettings& settings) : settings_(settings) {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw Error("The ODBC driver manager could not be started");
    env_ = env;
    try {
        check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
              SQL_HANDLE_ENV, env);
        const bool mayCreate = settings_.createIfMissing && !settings_.database.isEmpty();
        if (!connect(settings_.database, mayCreate)) {
            // The local till database is made on first use, from master (outside a
            // transaction: SQL Server refuses CREATE DATABASE inside one).
            connect(QStringLiteral("master"), false);
            run(QStringLiteral("CREATE DATABASE ") +
                      QString::fromStdString(sql::bracketName(settings_.database.toStdString())));
            disconnect();
            connect(settings_.database, false);
        }
        if (!settings_.sessionPreamble.trimmed().isEmpty()) run(settings_.sessionPreamble);
    } catch (...) {
        close();
        throw;
    }
}

OdbcConnection::~OdbcConnection() { close(); }

bool OdbcConnection::connect(const QString& database, bool reportMissing) {
    const QString text = odbcConnectString(settings_, database);
    SQLHDBC dbc = SQL_NULL_HDBC;
    check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc), SQL_HANDLE_ENV, env_);
    if (settings_.loginTimeoutSeconds >= 0)
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(settings_.loginTimeoutSeconds)), 0);
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, wide(text), SQLSMALLINT(text.size()), nullptr, 0, nullptr,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        bool missing = false;
        const QString message = diagnostics(SQL_HANDLE_DBC, dbc, rc, &missing);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (missing && reportMissing) return false;
        throw Error(message);
    }
    dbc_ = dbc;
    return true;
}

void OdbcConnection::disconnect() {
    if (!dbc_) return;
    // Work not committed is given up, as the server would do on a lost connection.
    if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    inTransaction_ = false;
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = nullptr;
}

void OdbcConnection::close() {
    disconnect();
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = nullptr;
}

void OdbcConnection::requireOpen() const {
    if (!dbc_) throw Error("The connection is closed");
}

void OdbcConnection::setAutoCommit(bool on) {
    check(SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, dbc_);
}

void OdbcConnection::endTransaction(bool commit) {
    check(SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK), SQL_HANDLE_DBC, dbc_);
}

void OdbcConnection::run(const QString& text) { runCounting(dbc_, text); }

void OdbcConnection::execBatch(const QString& text) {
    batchRowsChanged_ = -1;
    requireOpen();
    if (text.trimmed().isEmpty()) {
        batchRowsChanged_ = 0;
        return;
    }
    if (inTransaction_) {
        batchRowsChanged_ = runCounting(dbc_, text);  // the caller's transaction: the caller rolls back
        return;
    }
    setAutoCommit(false);
    qint64 changed = -1;
    try {
        changed = runCounting(dbc_, text);
        endTransaction(true);
    } catch (...) {
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        throw;
    }
    setAutoCommit(true);
    batchRowsChanged_ = changed;
}

void OdbcConnection::exec(const QString& sql, const Params& params) {
    requireOpen();
    Statement st(dbc_);
    std::deque<BoundValue> bound;
    executeWithParams(st, sql, params, bound);
    st.drain();
}

ResultSet OdbcConnection::query(const QString& sql, const Params& params) {
    ResultCollector rows;
    stream(sql, rows, params);
    return rows.take();
}

void OdbcConnection::stream(const QString& sql, RowSink& sink, const Params& params) {
    requireOpen();
    if (!getDataExtensionsKnown_) {
        SQLUINTEGER extensions = 0;
        if (SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
            getDataExtensions_ = extensions;
        getDataExtensionsKnown_ = true;
    }
    Statement st(dbc_);
    std::deque<BoundValue> bound;
    executeWithParams(st, sql, params, bound);
    // Row counts of statements before the SELECT come first; the rows are the first result
    // that has columns.
    for (;;) {
        SQLSMALLINT columns = 0;
        st.check(SQLNumResultCols(st.handle, &columns));
        if (columns > 0) {
            fetchRows(st, columns, SQLUINTEGER(getDataExtensions_), sink);
            st.drain();
            return;
        }
        const SQLRETURN rc = SQLMoreResults(st.handle);
        if (rc == SQL_NO_DATA) return;
        st.check(rc);
    }
}

void OdbcConnection::begin() {
    requireOpen();
    if (inTransaction_) throw Error("A transaction is already active");
    setAutoCommit(false);
    inTransaction_ = true;
}

void OdbcConnection::commit() {
    requireOpen();
    if (!inTransaction_) return;  // autocommit has written everything already
    endTransaction(true);         // on failure the transaction stays open for rollback()
    inTransaction_ = false;
    setAutoCommit(true);
}

void OdbcConnection::rollback() {
    requireOpen();
    if (!inTransaction_) return;
    inTransaction_ = false;
    // Back to autocommit whatever the rollback answers, or later statements would run in a
    // transaction nobody ends.
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    const QString failure = SQL_SUCCEEDED(rc) ? QString() : diagnostics(SQL_HANDLE_DBC, dbc_, rc);
    setAutoCommit(true);
    if (!failure.isEmpty()) throw Error(failure);
}

std::unique_ptr<Connection> openOdbcConnection(const ConnectionSettings& settings) {
    return std::make_unique<OdbcConnection>(settings);
}

}  // namespace db
