#pragma once

// Text messages by transaction type: the company's templates for a transaction type at the
// current branch are filled from the request values and sent to the recipients each template's
// message type names (registered users, a debtor account's contacts or a loyalty member); a
// one-time password sent is recorded in SysTxanOTP.
//
// Calling order: syssms_ClearRequest; set TxTp and whatever the templates use (Account,
// AccName, TranDate, amounts, OTP, ReqType "O" for a one-time password); syssms_SendSMS_By_TxTp.
//
// Nothing here raises. A failed read shows the system error dialog and ends the run with False
// (messages already sent stay sent); a failed send shows nothing. Each send waits for its
// gateway's reply with the window painting and user input held back.

#include "db/Connection.h"

#include <QString>

struct TSmsRequest {
    QString TxTp;       // transaction type of the event; selects the templates
    QString TxTpKey;    // key of the event's transaction (written to OTP records)
    QString ReqType;    // "O": a one-time-password request; anything else: a plain message
    QString Account;    // debtor account, loyalty card or cellphone, employee number
    QString AccName;
    QString TranDate;
    QString User;       // the user named in the message
    QString DocNo;
    QString RefNo;
    QString Details;
    double Amount = 0;
    double Balance = 0;
    int OTP = 0;
    QString TxtHeader;  // header and trailer of the template row being processed
    QString TxtTrailer;
    QString Message;    // the text being sent
    // Why the run refused to start, or the last gateway failure when no send of the run worked.
    QString ErrorText;
};
extern TSmsRequest SmsRequest;

// Clears the request (User becomes Session.UserCode); Message is kept.
void syssms_ClearRequest();

// Sends the messages of the request's transaction type. False when TxTp is blank (ErrorText
// "No Transaction Type"), when no template matches, when a read failed, or when sends were
// attempted and none of them worked (ErrorText then holds the last gateway failure).
bool syssms_SendSMS_By_TxTp();

// The request's templates in RecID order into Templates; False when none match or the read
// failed (shown).
bool syssms_GetTxTp(db::ResultSet& Templates);

// Message to the users registered for the transaction type and MsgType ("O" or "U").
bool syssms_GetUsers(const QString& MsgType);
// Message to the account's debtor contacts flagged for transaction messages, and the
// one-time-password twin: the contacts flagged for one-time passwords (a blank number goes to
// the gateway, which refuses it).
bool sysc_SendSMS_By_TxTp();
bool sysc_SendOTP_By_TxTp();
// Message to the first loyalty member whose card number or cellphone is the account, with its
// OTP record.
bool syssms_Process_VIPMember_SMS();
bool syssms_Process_VIPMember_OTP();

// The template with its placeholders filled from the request, "&" as "n" and every capital "H"
// lowered. Throws std::runtime_error when the server's date is no date.
QString syssms_FillTemplate(const QString& Template);

// Records the request's one-time password sent to CellNo (the batch error is shown on failure;
// the error file keeps the statement with the password and the message masked).
bool syssms_WriteOTP(const QString& CellNo);
