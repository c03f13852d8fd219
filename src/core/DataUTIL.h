#pragma once

// The workstation's local till database data module.

#include "core/ConnectionLoss.h"
#include "db/Connection.h"

#include <QString>

#include <functional>
#include <memory>

class TtData {
public:
    TtData();
    ~TtData();

    // Opens the local till connection from the [Local] settings of Session, creating the database
    // when it is missing; throws std::runtime_error with the "DataUTIL.ConnectDB_TIL - …" text.
    bool ConnectDB_TIL();
    void Disconnect_TIL();
    void Close_Query_TIL();
    void CloseDB_TIL();
    bool Connected() const;

    // Runs batch buffer 1 (xMemoNo = 1) or 2 in one transaction; the reason of a failure goes
    // into Session.LastError.
    bool til_ExecSQL(int xMemoNo);

    // The open local connection (throws db::Error when there is none).
    db::Connection& VelmoraTILL();

    // The answer to a lost local connection (sg_ConnectionLossAnswer).
    TRetryMode VelmoraTILLConnectionLost(TConnLostCause Cause, bool InTransaction) const;
    // After every successful connect: OnConnectionResult, when set.
    void VelmoraTILLAfterConnect();

    // Called after every successful connect when set.
    std::function<void(TtData&)> OnConnectionResult;

private:
    std::unique_ptr<db::Connection> connection_;
};

extern TtData* tData;
