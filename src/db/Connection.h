#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
class Clock;
}

namespace db {

// A database error; what() is the engine's message as the database client gives it.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The link to the server went while a statement ran (SQLSTATE 08S01, 08003, 08007, or 08001 on
// a connection that was open): the connection is unusable and has to be opened again.
class ConnectionLost : public Error {
public:
    using Error::Error;
};

// Named parameters: name without the leading ':' and its value. A null QVariant binds NULL.
using Params = QList<QPair<QString, QVariant>>;
// The value given for a named parameter, letter case ignored; null when there is none.
const QVariant* findParam(const Params& params, const QString& name);

// The rows of one query. Values are null (NULL), qlonglong, double, QString, QByteArray or QDateTime.
class ResultSet {
public:
    ResultSet() = default;
    ResultSet(QStringList columns, QList<QVariantList> rows);

    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const QStringList& columns() const { return columns_; }
    const QList<QVariantList>& rows() const { return rows_; }

    // Column position by name, letter case ignored; -1 when there is none.
    int columnIndex(const QString& name) const;

    // Throw db::Error naming the column when it does not exist.
    QVariant value(int row, const QString& column) const;
    bool isNull(int row, const QString& column) const;
    QString text(int row, const QString& column) const;     // NULL reads as ""
    double number(int row, const QString& column) const;    // NULL or non-numeric reads as 0
    qint64 integer(int row, const QString& column) const;   // NULL or non-numeric reads as 0
    QDateTime dateTime(int row, const QString& column) const;  // NULL reads as an invalid date-time

private:
    int requireColumn(const QString& name) const;
    QStringList columns_;
    QList<QVariantList> rows_;
};

// The text form of a value as the program reads it: NULL is "", whole numbers are
// decimal text, floats the shortest text that reads back as the same value.
QString valueText(const QVariant& value);

// The text form of date-times between the engines and the program: "yyyy-MM-ddTHH:mm:ss.zzz";
// reading also takes "yyyy-MM-dd HH:mm:ss" and ISO 8601.
std::string dateTimeText(const QDateTime& dt);
bool isDateTimeText(std::string_view text);
QDateTime dateTimeFromText(std::string_view text);

// One value of a row that a streaming read hands on; what it points at lives only while the
// row is being handed on.
struct Cell {
    enum class Type : quint8 { Null, Integer, Real, Text, Bytes, DateTime };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    // Text: the value in UTF-8; Bytes: the bytes; DateTime: "yyyy-MM-ddTHH:mm:ss.zzz".
    std::string_view text;
};

// The value as query() gives it: NULL null, whole numbers qlonglong, floats double, text
// QString, bytes QByteArray, date-times QDateTime (a date-time text that does not read as
// one stays text).
QVariant cellValue(const Cell& cell);

// What a streaming read hands its rows to, as the engine fetches them.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The column names of the result, once, before its first row.
    virtual void columns(const QStringList& names) = 0;
    // One row: a cell per column, valid only during the call.
    virtual void row(const Cell* cells) = 0;
};

// A sink that keeps the rows as query() returns them.
class ResultCollector final : public RowSink {
public:
    void columns(const QStringList& names) override;
    void row(const Cell* cells) override;
    // The result handed on, and the collector empty again.
    ResultSet take();

private:
    QStringList columns_;
    QList<QVariantList> rows_;
};

// What a connection is opened with.
struct ConnectionSettings {
    QString connector;   // "SQLite" in any letter case: embedded engine; anything else: SQL Server
    QString host;        // embedded: folder (Windows or native path; empty: program folder); SQL Server: server
    QString database;    // embedded: file name; SQL Server: database name
    QString user;
    QString password;
    bool createIfMissing = false;  // the local till database is created when it does not exist

    // SQL Server through ODBC.
    QString odbcDriver = QStringLiteral("FreeTDS");
    int port = 1433;
    // Sent once after connecting; empty for drivers that speak plain SQL (the tests' SQLite driver).
    QString sessionPreamble = QStringLiteral("SET XACT_ABORT ON; SET ANSI_WARNINGS ON;");
    int loginTimeoutSeconds = 15;
};

bool isEmbeddedConnector(const QString& connector);

// The settings of an embedded database: the file in the folder, created when it does not exist
// only with createIfMissing.
ConnectionSettings embeddedSettings(const QString& folder, const QString& file, bool createIfMissing = false);

class Connection {
public:
    virtual ~Connection() = default;

    // All statements of the batch in one round trip and one transaction (or inside the
    // transaction already begun); any failure rolls the batch back and throws db::Error.
    // What it changed is told by batchRowsChanged().
    virtual void execBatch(const QString& text) = 0;
    // The rows that the statements of the last execBatch inserted, updated or deleted, added up
    // as the engine counts them: on the embedded engine each statement's changes; through ODBC
    // the row count of each result that has no columns (where the server reports the statements
    // of its triggers, they count too). -1 before the first batch, after one that failed, and
    // where the engine told no count (a server that counts nothing; a batch of reads only
    // through ODBC). Meant for batches of INSERT, UPDATE, DELETE and MERGE: what DDL reports
    // differs between the engines.
    virtual qint64 batchRowsChanged() const { return batchRowsChanged_; }
    // One statement with bound named parameters and no rows.
    virtual void exec(const QString& sql, const Params& params = {}) = 0;
    // One statement returning rows.
    virtual ResultSet query(const QString& sql, const Params& params = {}) = 0;
    // The same read with the rows handed to sink one by one as the engine fetches them, never
    // held as a whole; the column names and NULLs follow the rules of query(). A failure part-way
    // throws db::Error after the rows before it were handed on. This form reads through query().
    virtual void stream(const QString& sql, RowSink& sink, const Params& params = {});

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;

protected:
    // Set by every execBatch of an engine: -1 when it starts, the count when it has run.
    qint64 batchRowsChanged_ = -1;
};

// Opens the engine the connector names. Throws db::Error with the client's message.
// serverClock answers current_timestamp on the embedded engine (the platform server clock when null).
std::unique_ptr<Connection> openConnection(const ConnectionSettings& settings,
                                           const platform::Clock* serverClock = nullptr);

}  // namespace db
