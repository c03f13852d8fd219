#include "core/DataUTIL.h"

#include "core/ConnectionLoss.h"
#include "core/DataUCMN.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

#include <stdexcept>

TtData* tData = nullptr;

TtData::TtData() {
    if (!tData) tData = this;
}

TtData::~TtData() {
    if (tData == this) tData = nullptr;
}

bool TtData::ConnectDB_TIL() {
    if (connection_) Disconnect_TIL();
    const QString database = Session.LocalDB.DBName;
    // The engine is the one [Local] names; the database is made when it is not there yet.
    db::ConnectionSettings settings = dm_ConnectionSettings(Session.LocalConnector, Session.LocalDB.Host, database,
                                                            Session.LocalDB.User, Session.LocalDB.Pswd);
    settings.createIfMissing = true;
    connection_ = dm_Connect("%1.ConnectDB_TIL - Failed to connect to database [%2].\r: %3", "DataUTIL", database,
                             [&]() -> std::unique_ptr<db::Connection> {
                                 return std::make_unique<TLossHandledConnection>(
                                     [settings] { return dm_OpenConnection(settings); },
                                     [this](TConnLostCause Cause, bool InTransaction) {
                                         return VelmoraTILLConnectionLost(Cause, InTransaction);
                                     },
                                     [this] { VelmoraTILLAfterConnect(); });
                             });
    VelmoraTILLAfterConnect();
    return Connected();
}

void TtData::Disconnect_TIL() { dm_Close(connection_); }

// The queries of this module are made for each read and freed after it: nothing stays open.
void TtData::Close_Query_TIL() {}

void TtData::CloseDB_TIL() {
    if (!Connected()) return;
    Close_Query_TIL();
    Disconnect_TIL();
}

bool TtData::Connected() const { return connection_ && connection_->isOpen(); }

TRetryMode TtData::VelmoraTILLConnectionLost(TConnLostCause Cause, bool InTransaction) const {
    return sg_ConnectionLossAnswer(Cause, InTransaction);
}

void TtData::VelmoraTILLAfterConnect() {
    if (OnConnectionResult) OnConnectionResult(*this);
}

bool TtData::til_ExecSQL(int xMemoNo) {
    Session.LastError.clear();
    const int buffer = xMemoNo == 1 ? 1 : 2;
    if (Session.SQLBatch[buffer].isEmpty()) return true;
    if (!Connected()) {
        // the buffer keeps its lines for a later call
        Session.LastError = QStringLiteral("DataUTIL") + ".til_ExecSQL - Not connected to the TILL database.";
        return false;
    }
    const std::optional<QString> failure =
        dm_RunBatch([this]() -> db::Connection& { return VelmoraTILL(); }, sg_TakeBatch(buffer),
                    Session.SQLFolder + "SQLError-TILL.log", true);
    if (!failure) return true;
    Session.LastError = QStringLiteral("Uni") + ".til_ExecSQL - Error Executing SQL Command. Reason: " + *failure;
    return false;
}

db::Connection& TtData::VelmoraTILL() {
    if (!connection_) throw db::Error("The local till database is not connected");
    return *connection_;
}
