#pragma once

// Server-trigger rows for the offline tills of a company: one SVRTrig row per offline till of a
// branch (POSTillMaster.OfflineTill "Y"), carrying the request's transaction type and action. The
// rows of one branch are written in one transaction of the company database, or none of them.
// The tills take the rows up outside this program, which only writes them.
//
// Calling order: otltrig_Clear_Request, set the request values, otltrig_Queue_Triggers. The
// request lives as long as the program and keeps its values between calls; one request is filled
// and queued at a time.

#include "db/Connection.h"

#include <QString>

#include <cstdint>

struct TOTLTrigRequest {
    QString CO;                              // company of the tills and of the rows; required
    QString Branch;                          // required unless AllBranches is "Y"
    QString TxTp = QStringLiteral("OTLSVR");  // transaction type of the rows; required
    QString StockCode;
    QString LinkCode;
    QString Description1;
    QString PriceCode;
    QString Account;
    QString SubAccount;  // the action the tills are to take ("SYSCCM"); required
    QString DocNo;
    QString Text1;
    QString Text2;
    // "Y": every branch of the company that is not a head office (category "H").
    QString AllBranches = QStringLiteral("N");
    std::int32_t RetryCnt = 0;

    // Why the request was refused, or why a branch or the company gave nothing to write.
    QString ErrorText;
    // The rows of the queueing that were committed.
    int RowsWritten = 0;
    // A read or a batch of the queueing failed and was shown to the user.
    bool ErrorShown = false;
};
extern TOTLTrigRequest OTLTrigRequest;

// Every request value back to its value after clearing.
void otltrig_Clear_Request();

// The request's checks in order: "Company Code is Blank", "Branch Code is Blank" (unless
// AllBranches is "Y"), "Transaction Type is Blank", "Sub-Account Transaction Action CANNOT be
// Blank". False at the first failure, with its text in ErrorText.
bool otltrig_Check_Request();

// Checks the request and queues its rows: every non-head-office branch when AllBranches is "Y",
// else the request's branch. False only for an incomplete request, with the reason in ErrorText
// and Session.LastError; True otherwise, whether rows were written or not (RowsWritten tells).
bool otltrig_Queue_Triggers();

// Queues the rows of every non-head-office branch of the company, in branch order. False when
// the company has none ("NO Branch Records FOUND") or the read failed (shown; ErrorText holds
// the read error).
bool otltrig_Read_Branches();

// Queues the rows of the branch's offline tills. False when it has none ("NO Offline TILLS
// FOUND ") or the read failed (shown; ErrorText stays).
bool otltrig_Read_Offline_Tills(const QString& Branch);

// One row per till of Tills (its TillNo column), in their order, in one batch of buffer 1 run
// on the company database; a failed batch is rolled back and shown by the executor. True when
// the rows were committed.
bool otltrig_Insert_Triggers(const QString& Branch, const db::ResultSet& Tills);
