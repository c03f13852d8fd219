#pragma once

// The common database data module: the suite's control tables.

#include "core/ConnectionLoss.h"
#include "core/SysFuncGlobal.h"
#include "db/Connection.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// ---- shared by the three data modules ----

// What a data module opens: the engine from the connector (the embedded one takes Host as its
// folder and DBName as its file), the values passed as they are.
db::ConnectionSettings dm_ConnectionSettings(const QString& Connector, const QString& Host, const QString& DBName,
                                             const QString& User, const QString& Pswd);

// How the data modules open their connections; tests put another engine in place.
using DataConnectionOpener = std::function<std::unique_ptr<db::Connection>(const db::ConnectionSettings&)>;
void dm_SetConnectionOpener(DataConnectionOpener opener);  // empty restores db::openConnection
std::unique_ptr<db::Connection> dm_OpenConnection(const db::ConnectionSettings& settings);

// Replaces the error file (a Windows path) with the SQL text of a failed batch, one statement a
// line, readable by its owner only: the text may hold the suite's passwords. False when it could
// not be written; it never throws.
bool dm_SaveErrorFile(const QString& FileName, const QString& SQLText);

// The text of a failure as the database client gives it.
QString dm_ErrorText(const std::exception& e);

// A module's connection from Open. What Open throws escapes as std::runtime_error with the
// module's connect error, made from Format ("%1" Module, "%2" Database, "%3" the client's text).
std::unique_ptr<db::Connection> dm_Connect(const char* Format, const char* Module, const QString& Database,
                                           const std::function<std::unique_ptr<db::Connection>()>& Open);

// Closes and frees a module's connection; nothing when there is none.
void dm_Close(std::unique_ptr<db::Connection>& connection);

// Runs a batch taken from its buffer, in one transaction when Transaction says so. A transaction
// that cannot start (no connection among the causes) saves the batch to ErrorFile and the error
// escapes. A failure after that is rolled back and saved to ErrorFile, and its reason returned;
// nullopt when the batch ran. The error file holds the batch with its secrets masked.
std::optional<QString> dm_RunBatch(const std::function<db::Connection&()>& connection, const TSQLBatch& Batch,
                                   const QString& ErrorFile, bool Transaction);

class TcData {
public:
    TcData();
    ~TcData();

    // Opens the common connection from the [Common] settings of Session; throws
    // std::runtime_error with the "DataUCMN.CommonConnect - Failed to connect …" text.
    bool ConnectDB_Common();
    void CloseDB_Common();
    void Close_Query_Common();
    bool Connected() const;

    // Runs batch buffer 1 in one transaction; nothing shown on failure.
    bool cmn_ExecSQL();

    // The answer to a lost common connection (sg_ConnectionLossAnswer).
    TRetryMode VelmoraCommonConnectionLost(TConnLostCause Cause, bool InTransaction) const;

    // The open common connection (throws db::Error when there is none).
    db::Connection& VelmoraCommon();

private:
    // A lost link is answered by the connection-loss table (ConnectionLoss.h).
    std::unique_ptr<db::Connection> connection_;
    bool sourcesInstalled_ = false;  // the server date and error messages come from here
};

extern TcData* cData;

// The common connection of the module in place (db::Error when no module is in place or it
// has no connection), for the reads of any part of the program.
db::Connection& dm_Common();
