#include "core/DataUVEL.h"

#include "core/DataUCMN.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysQuery.h"

#include <stdexcept>

TgData* gData = nullptr;

TgData::TgData() {
    if (!gData) gData = this;
}

TgData::~TgData() {
    if (gData == this) gData = nullptr;
}

bool TgData::ConnectDB_VEL(const QString& xDBConnector, const QString& xHost, const QString& xDBase,
                           const QString& xUser, const QString& xPswd, const QString& /*xAzure*/) {
    if (connection_) Disconnect_VEL();
    // No connection-loss handling here: a lost company connection reaches the caller.
    connection_ = dm_Connect("%1.VelmoraConnect - Failed to connect to database [%2]. Reason: %3", "DataUVEL", xDBase,
                             [&] { return dm_OpenConnection(dm_ConnectionSettings(xDBConnector, xHost, xDBase, xUser, xPswd)); });
    return Connected();
}

void TgData::CloseDB_VEL() { dm_Close(connection_); }

void TgData::Disconnect_VEL() { CloseDB_VEL(); }

// The queries of this module are made for each read and freed after it: nothing stays open.
void TgData::Close_Query_VEL() {}

bool TgData::Connected() const { return connection_ && connection_->isOpen(); }

bool TgData::vel_ExecSQL(int xMemoNo) { return execute(xMemoNo, true); }

bool TgData::vel_ExecSQL_NoTrans(int xMemoNo) { return execute(xMemoNo, false); }

bool TgData::execute(int xMemoNo, bool transaction) {
    Session.LastError.clear();
    const int buffer = xMemoNo == 1 ? 1 : 2;
    rowsChanged_ = 0;
    if (Session.SQLBatch[buffer].isEmpty()) return true;
    rowsChanged_ = -1;
    const std::optional<QString> failure =
        dm_RunBatch([this]() -> db::Connection& { return Velmora(); }, sg_TakeBatch(buffer),
                    Session.AppFolder + "SQL\\SQLError-Velmora.TXT", transaction);
    if (!failure) {
        rowsChanged_ = Velmora().batchRowsChanged();
        return true;
    }
    dialogs().messageBox(MsgIcon::Error, QString(), "SQL Error\r" + *failure, MsgOk);
    return false;
}

QString TgData::VEL_GetSPID() {
    const db::ResultSet rows =
        sg_OpenQuery([this]() -> db::Connection& { return Velmora(); }, QStringLiteral("SELECT @@SPID AS SPID"),
                     QStringLiteral("SPID"), QStringLiteral("999999"), QStringLiteral("Uni"),
                     QStringLiteral("VEL_GetSPID"));
    return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("SPID"));
}

db::Connection& TgData::Velmora() {
    if (!connection_) throw db::Error("The company database is not connected");
    return *connection_;
}

db::Connection& dm_Company() {
    if (!gData) throw db::Error("The company database is not connected");
    return gData->Velmora();
}
