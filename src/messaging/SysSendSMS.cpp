#include "messaging/SysSendSMS.h"

#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysQuery.h"
#include "messaging/SysSMSGateway.h"

#include <optional>

TSmsRequest SmsRequest;

namespace {

// The sends of one run. A run whose every attempted send failed has sent nothing, and its caller
// must not take it for sent.
struct SendTally {
    int attempted = 0;
    int sent = 0;
    QString lastError;
};
SendTally tally;

bool isOTPRequest() { return SmsRequest.ReqType == QLatin1String("O"); }

// Message to one number through the chosen gateway.
void sendTo(const QString& CellNo) {
    smsgw_ClearSend();
    SmsSend.To = CellNo;
    SmsSend.Text = SmsRequest.Message;
    ++tally.attempted;
    if (smsgw_Send()) {
        ++tally.sent;
    } else {
        tally.lastError = SmsSend.ErrorText;
    }
}

// The rows of a read on the company database; none after a failed read, which the system error
// dialog has shown.
std::optional<db::ResultSet> readRows(const QString& sql, const QString& table, const QString& routine) {
    return sg_TryOpenQuery(dm_Company, sql, table, QStringLiteral("999999"), QStringLiteral("Uni"), routine);
}

// The account's debtor contacts in priority order; the flag column chooses which.
bool sendToContacts(const QString& sql, bool skipBlankNumbers, bool recordOTP) {
    const auto rows = readRows(sql, QStringLiteral("DEBContacts"), QStringLiteral("sysc_SendSMS_By_TxTp"));
    if (!rows) return false;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QString cellPhone = rows->text(r, QStringLiteral("CellPhone"));
        if (skipBlankNumbers && sg_Trim(cellPhone).isEmpty()) continue;
        if (recordOTP && isOTPRequest()) syssms_WriteOTP(cellPhone);
        sendTo(cellPhone);
    }
    return true;
}

// The first loyalty member found for the account, always with an OTP record.
bool sendToVIPMember(const QString& sql, const QString& routine) {
    const auto rows = readRows(sql, QStringLiteral("POSVIPMembers"), routine);
    if (!rows) return false;
    if (rows->isEmpty()) return true;
    const QString cellNo = rows->text(0, QStringLiteral("CellNo"));
    syssms_WriteOTP(cellNo);
    sendTo(cellNo);
    return true;
}

QString vipMemberCondition() {
    return " WHERE [VIPCardNo] = " + sg_QuotedStr(SmsRequest.Account) + " OR [CellNo] = " +
           sg_QuotedStr(SmsRequest.Account);
}

// Fixed notation, two decimals and "." whatever the size: a nine-digit amount stays readable.
QString amountText(double Value) { return sg_Trim(QString::number(Value, 'f', 2)); }

bool isMessageType(const QString& Type) {
    return Type == QLatin1String("O") || Type == QLatin1String("U") || Type == QLatin1String("C") ||
           Type == QLatin1String("N");
}

// Sends the template row's message to the recipients its type names; False after a failed read.
bool sendByType(const QString& Type) {
    const bool vip = SmsRequest.TxTp.left(3) == QLatin1String("VIP");
    if (Type == QLatin1String("O") || Type == QLatin1String("U")) return syssms_GetUsers(Type);
    if (Type == QLatin1String("C")) return vip ? syssms_Process_VIPMember_SMS() : sysc_SendSMS_By_TxTp();
    return vip ? syssms_Process_VIPMember_OTP() : sysc_SendOTP_By_TxTp();
}

bool sendTemplates() {
    db::ResultSet templates;
    if (!syssms_GetTxTp(templates)) return false;
    for (int r = 0; r < templates.rowCount(); ++r) {
        SmsRequest.TxtHeader = templates.text(r, QStringLiteral("TxtHeader"));
        SmsRequest.TxtTrailer = templates.text(r, QStringLiteral("TxtTrailer"));
        const QString type = templates.text(r, QStringLiteral("MsgType"));
        if (!isMessageType(type)) continue;
        const QString header = syssms_FillTemplate(SmsRequest.TxtHeader);
        const QString trailer =
            sg_Trim(SmsRequest.TxtTrailer).isEmpty() ? QString() : syssms_FillTemplate(SmsRequest.TxtTrailer);
        SmsRequest.Message = sg_Trim(header) + " " + sg_Trim(trailer);
        if (sg_Trim(SmsRequest.Message).isEmpty()) continue;
        if (!sendByType(type)) return false;
    }
    return true;
}

}  // namespace

void syssms_ClearRequest() {
    const QString message = SmsRequest.Message;
    SmsRequest = TSmsRequest{};
    SmsRequest.User = Session.UserCode;
    SmsRequest.Message = message;
}

bool syssms_SendSMS_By_TxTp() {
    SmsRequest.ErrorText.clear();
    if (sg_Trim(SmsRequest.TxTp).isEmpty()) {
        SmsRequest.ErrorText = QStringLiteral("No Transaction Type");
        return false;
    }
    tally = SendTally{};
    try {
        if (!sendTemplates()) return false;
    } catch (const std::exception& e) {
        // A server date that is no date, or a value the database client could not read.
        SmsRequest.ErrorText = QString::fromUtf8(e.what());
        return false;
    }
    if (tally.attempted > 0 && tally.sent == 0) {
        SmsRequest.ErrorText = tally.lastError;
        return false;
    }
    return true;
}

bool syssms_GetTxTp(db::ResultSet& Templates) {
    QString sql = "SELECT * FROM SysTxanSMS WITH (NOLOCK) "
                  " WHERE [CO] = " + sg_QuotedStr(Session.CO) + " AND [Branch] = " + sg_QuotedStr(Session.Branch) +
                  " AND [TxTp] = " + sg_QuotedStr(SmsRequest.TxTp);
    if (sg_Trim(SmsRequest.ReqType) == QLatin1String("O"))
        sql += " AND [MsgType] IN (" + sg_QuotedStr(QStringLiteral("O")) + "," + sg_QuotedStr(QStringLiteral("N")) + ")";
    else
        sql += " AND [MsgType] <> " + sg_QuotedStr(QStringLiteral("O"));
    sql += QLatin1String(" ORDER BY [RecID]");
    const auto rows = readRows(sql, QStringLiteral("SysTxanSMS"), QStringLiteral("syssms_GetTxTp"));
    Templates = rows ? *rows : db::ResultSet();
    return !Templates.isEmpty();
}

bool syssms_GetUsers(const QString& MsgType) {
    const QString sql = "SELECT T0.*, T1.[CellNo] "
                        " FROM SysUserSMS T0 WITH (NOLOCK) "
                        " INNER JOIN SysUser T1 WITH (NOLOCK) "
                        " ON T0.[UserCode] = T1.[UserCode] "
                        " WHERE T0.[CO] = " + sg_QuotedStr(Session.CO) +
                        " AND T0.[Branch] = " + sg_QuotedStr(Session.Branch) +
                        " AND T0.[TxTp] = " + sg_QuotedStr(SmsRequest.TxTp) +
                        " AND T0.[MsgType] = " + sg_QuotedStr(MsgType) + " AND T1.[CellNo] <> " + sg_QuotedStr(QString());
    const auto rows = readRows(sql, QStringLiteral("SysUserSMS"), QStringLiteral("syssms_GetUsers"));
    if (!rows) return false;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QString cellNo = rows->text(r, QStringLiteral("CellNo"));
        if (sg_Trim(cellNo).isEmpty()) continue;
        if (isOTPRequest()) syssms_WriteOTP(cellNo);
        sendTo(cellNo);
    }
    return true;
}

bool sysc_SendSMS_By_TxTp() {
    return sendToContacts("SELECT Account, Title, Name, Surname, CellPhone, Status "
                          " FROM DEBContacts WITH (NOLOCK) "
                          " WHERE CO = " + sg_QuotedStr(Session.CO) + " AND Branch = " + sg_QuotedStr(Session.SHDEB) +
                              " AND Account = " + sg_QuotedStr(SmsRequest.Account) + " AND SMSTxans = " +
                              sg_QuotedStr(QStringLiteral("Y")) + " ORDER BY PrtySeq ",
                          true, false);
}

bool sysc_SendOTP_By_TxTp() {
    return sendToContacts("SELECT [Account], [Title], [Name], [Surname], [CellPhone], [Status] "
                          " FROM DEBContacts WITH (NOLOCK) "
                          " WHERE [CO] = " + sg_QuotedStr(Session.CO) + " AND [Branch] = " +
                              sg_QuotedStr(Session.SHDEB) + " AND [Account] = " + sg_QuotedStr(SmsRequest.Account) +
                              " AND [SMSOTP] = " + sg_QuotedStr(QStringLiteral("Y")) + " ORDER BY [PrtySeq] ",
                          false, true);
}

bool syssms_Process_VIPMember_SMS() {
    return sendToVIPMember("SELECT [Name], [CellNo] "
                           " FROM POSVIPMembers WITH (NOLOCK) " + vipMemberCondition(),
                           QStringLiteral("syssms_Process_VIPMember_SMS"));
}

bool syssms_Process_VIPMember_OTP() {
    return sendToVIPMember("SELECT [Name], [CellNo] FROM POSVIPMembers WITH (NOLOCK)" + vipMemberCondition(),
                           QStringLiteral("syssms_Process_VIPMember_OTP"));
}

QString syssms_FillTemplate(const QString& Template) {
    const QString date = sg_GetServerDate(0);
    const QString time = sg_GetTime();
    const std::pair<const char*, QString> values[] = {
        {"@Account#", SmsRequest.Account},
        {"@AccName#", SmsRequest.AccName},
        {"@Amount#", amountText(SmsRequest.Amount)},
        {"@TranDate#", SmsRequest.TranDate},
        {"@CurrDate#", date},
        {"@CurrDateTime#", date + " " + time},
        {"@User#", SmsRequest.User},
        {"@RefNo#", sg_Trim(SmsRequest.RefNo)},
        {"@DocNo#", sg_Trim(SmsRequest.DocNo)},
        {"@Details#", sg_Trim(SmsRequest.Details)},
        {"@Balance#", amountText(SmsRequest.Balance)},
        {"@OTP#", QString::number(SmsRequest.OTP)},
    };
    // Each placeholder in turn, every occurrence at once: what a value brings in is not searched
    // again for the same placeholder.
    QString text = Template;
    for (const auto& [placeholder, value] : values)
        text.replace(QLatin1String(placeholder), " " + value + " ", Qt::CaseSensitive);
    text.replace(u'&', u'n');
    text.replace(u'H', u'h');
    return text;
}

bool syssms_WriteOTP(const QString& CellNo) {
    if (!gData) return false;
    try {
        const QStringList values = {Session.CO,
                                    Session.Branch,
                                    SmsRequest.TxTp,
                                    SmsRequest.TxTpKey,
                                    QStringLiteral("0"),
                                    QString::number(SmsRequest.OTP),
                                    CellNo,
                                    sg_GetServerDate(0),
                                    sg_GetTime(),
                                    Session.UserCode,
                                    Session.MacID,
                                    QString(),
                                    QString(),
                                    QString(),
                                    SmsRequest.Message};
        sg_AddSQL("INSERT INTO SysTxanOTP ( "
                  "[CO], [Branch], [TxTp], [TxTpKey], [Status], [OTP], [CellNo], [ReqDate], [ReqTime],  "
                  "[ReqUser], [ReqMacID], [UpdDate], [UpdTime], [DocNo], [SMSMessage]   "
                  " ) VALUES ( " + sg_QuotedList(values, QStringLiteral(",")) + ")",
                  QStringLiteral("NEW"));
        // Neither the password nor the text that carries it reaches the error file in clear. An
        // OTP of 0 is no password (a plain message's record).
        if (SmsRequest.OTP != 0) sg_AddSQLSecret(QString::number(SmsRequest.OTP));
        sg_AddSQLSecret(SmsRequest.Message);
        return gData->vel_ExecSQL(1);
    } catch (const std::exception&) {
        // No transaction could begin on the company connection; the message goes out anyway.
        return false;
    }
}
