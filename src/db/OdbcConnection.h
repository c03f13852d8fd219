#pragma once

// SQL Server through ODBC (unixODBC with the FreeTDS driver here, Microsoft's driver on Windows).
// The program's SQL is sent as it is: a batch is one SQLExecDirectW, every result checked.
// A statement whose link to the server goes throws db::ConnectionLost.

#include "db/Connection.h"

namespace db {

// The SQLDriverConnect text for the settings, with `database` in place of settings.database.
// Every value is passed so that it cannot add or change an option; a value that the driver
// in use cannot be given that way throws db::Error instead of connecting with a wrong reading.
QString odbcConnectString(const ConnectionSettings& settings, const QString& database);

class OdbcConnection final : public Connection {
public:
    // Connects (creating the database first when settings.createIfMissing asks for it);
    // throws db::Error with the driver's messages.
    explicit OdbcConnection(const ConnectionSettings& settings);
    ~OdbcConnection() override;

    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    void execBatch(const QString& text) override;
    void exec(const QString& sql, const Params& params = {}) override;
    ResultSet query(const QString& sql, const Params& params = {}) override;
    void stream(const QString& sql, RowSink& sink, const Params& params = {}) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }

    bool isOpen() const override { return dbc_ != nullptr; }
    void close() override;

private:
    // False (nothing open) when the server says the database does not exist and
    // reportMissing asks to hear it; any other failure throws db::Error.
    bool connect(const QString& database, bool reportMissing);
    void disconnect();
    void requireOpen() const;
    void setAutoCommit(bool on);
    void endTransaction(bool commit);
    // The text as one command, every result checked, in whatever transaction mode is set.
    void run(const QString& text);

    ConnectionSettings settings_;
    void* env_ = nullptr;  // SQLHENV
    void* dbc_ = nullptr;  // SQLHDBC, null while closed
    bool inTransaction_ = false;
    // What the driver's SQLGetData can read besides the columns after the last bound one.
    bool getDataExtensionsKnown_ = false;
    unsigned long getDataExtensions_ = 0;
};

}  // namespace db
