#pragma once

// The company database data module: its connection, the batch executors and the server
// process id.

#include "db/Connection.h"

#include <QString>

#include <memory>

class TgData {
public:
    TgData();
    ~TgData();

    // Opens the company connection with the chosen database's values; throws std::runtime_error
    // with the "DataUVEL.VelmoraConnect - Failed to connect …" text when it cannot.
    bool ConnectDB_VEL(const QString& xDBConnector, const QString& xHost, const QString& xDBase,
                       const QString& xUser, const QString& xPswd, const QString& xAzure);
    void CloseDB_VEL();
    void Disconnect_VEL();
    void Close_Query_VEL();
    bool Connected() const;

    // Runs batch buffer 1 (xMemoNo = 1) or 2 (any other) in one transaction.
    bool vel_ExecSQL(int xMemoNo);
    bool vel_ExecSQL_NoTrans(int xMemoNo);
    // The rows that the last batch of either executor inserted, changed or deleted, as the
    // engine counts them (db::Connection::batchRowsChanged): 0 for an empty buffer, -1 when the
    // batch did not run or the engine told no count.
    qint64 vel_RowsChanged() const { return rowsChanged_; }
    QString VEL_GetSPID();

    // The open company connection (throws db::Error when there is none).
    db::Connection& Velmora();

private:
    // Both executors: the buffer's text, in a transaction or not.
    bool execute(int xMemoNo, bool transaction);

    std::unique_ptr<db::Connection> connection_;
    qint64 rowsChanged_ = -1;
};

extern TgData* gData;

// The company connection of the module in place (db::Error when no module is in place or it
// has no connection), for the reads of any part of the program.
db::Connection& dm_Company();
