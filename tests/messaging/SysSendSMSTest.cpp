#include "core/SuiteFixture.h"

#include "core/SysFuncGlobal.h"
#include "messaging/SysSMSGateway.h"
#include "messaging/SysSendSMS.h"
#include "platform/WindowsPaths.h"
#include "support/CaseNames.h"
#include "support/SmsGatewayServer.h"

#include <QDir>
#include <QFile>

#include <ostream>
#include <vector>

namespace {

using Kind = RecordingDialogs::Kind;
using testsupport::SentSms;

// Company 01, branch HQ with debtors kept at branch D1, the form-post gateway on the local
// server. Users, contacts and loyalty members of the cases below:
//   users U1 (0821110001) and U3 (0821110003) registered for DEBPAY messages "O" and "U", U2 with a
//   cellphone of blanks for "O";
//   debtor A100's contacts at D1: C2 (0831110002, transaction and OTP messages, priority 1), C1
//   (0831110001, transaction messages, priority 2), C3 (no cellphone, OTP messages, priority 3);
//   at HQ one more contact, which is not the debtors' branch;
//   loyalty members: card V-9 (0841110009), and 0841110008 found by its cellphone.
class SendSMS : public SuiteFixture {
protected:
    void SetUp() override {
        SuiteFixture::SetUp();
        Session.AppFolder = platform::programFolder();
        Session.SHDEB = QStringLiteral("D1");
        Session.MacID = QStringLiteral("WS-07");
        gateway.useInSession();
        smsgw_ClearSend();
        SmsRequest = TSmsRequest{};
        syssms_ClearRequest();
        companyRows(
            "INSERT INTO SysUser ([UserCode], [UserName], [CellNo]) VALUES ('U1', 'One', '0821110001'),"
            " ('U2', 'Two', '   '), ('U3', 'Three', '0821110003') ;"
            "INSERT INTO SysUserSMS ([CO], [Branch], [UserCode], [TxTp], [MsgType]) VALUES"
            " ('01', 'HQ', 'U1', 'DEBPAY', 'O'), ('01', 'HQ', 'U2', 'DEBPAY', 'O'), ('01', 'HQ', 'U3', 'DEBPAY', 'U'),"
            " ('01', 'B2', 'U1', 'DEBPAY', 'U') ;"
            "INSERT INTO DEBContacts ([CO], [Branch], [Account], [Name], [CellPhone], [SMSTxans], [SMSOTP], [PrtySeq])"
            " VALUES ('01', 'D1', 'A100', 'C1', '0831110001', 'Y', 'N', 2),"
            " ('01', 'D1', 'A100', 'C2', '0831110002', 'Y', 'Y', 1),"
            " ('01', 'D1', 'A100', 'C3', '', 'N', 'Y', 3),"
            " ('01', 'HQ', 'A100', 'C4', '0831110004', 'Y', 'Y', 0) ;"
            "INSERT INTO POSVIPMembers ([CO], [VIPCardNo], [Name], [CellNo]) VALUES"
            " ('01', 'V-9', 'Nine', '0841110009'), ('02', 'V-8', 'Eight', '0841110008') ;");
    }
    void TearDown() override {
        SmsRequest = TSmsRequest{};
        smsgw_ClearSend();
        SuiteFixture::TearDown();
    }

    // Template rows of 01/HQ, in RecID order: (transaction type, message type, header, trailer).
    void templates(const QString& values) {
        companyRows("INSERT INTO SysTxanSMS ([TxTp], [MsgType], [TxtHeader], [TxtTrailer]) VALUES " + values +
                    " ; UPDATE SysTxanSMS SET [CO] = '01', [Branch] = 'HQ' WHERE [CO] IS NULL ;");
    }
    std::vector<SentSms> sent() const { return gateway.messages(); }
    // The OTP records: number, OTP and message.
    QStringList otpRows() const {
        const db::ResultSet rows = databases.company->query(
            QStringLiteral("SELECT [CellNo], [OTP], [SMSMessage] FROM SysTxanOTP ORDER BY [RecID]"));
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, "CellNo") + "|" + rows.text(r, "OTP") + "|" + rows.text(r, "SMSMessage");
        return out;
    }

    testsupport::SmsGatewayServer gateway;
};

struct FillCase {
    const char* name;
    QString templateText;
    std::function<void()> request;
    QString filled;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTemplate : public SendSMS, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTemplate, ReplacesEachPlaceholderBetweenBlanks) {
    GetParam().request();
    EXPECT_EQ(syssms_FillTemplate(GetParam().templateText), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillTemplate,
    ::testing::Values(
        FillCase{"capital H lowered in template and value",
                 "Happy Birthday @AccName#, from the HR team",
                 [] { SmsRequest.AccName = QStringLiteral("HANNAH Holt"); },
                 "happy Birthday  hANNAh holt , from the hR team"},
        FillCase{"ampersand anywhere becomes n",
                 "Sales & Service: @AccName#",
                 [] { SmsRequest.AccName = QStringLiteral("Smith & Sons"); },
                 "Sales n Service:  Smith n Sons "},
        FillCase{"amounts with two decimals, OTP 0",
                 "Paid @Amount#, owing @Balance#, code @OTP#.",
                 [] {
                     SmsRequest.Amount = 1234.5;
                     SmsRequest.Balance = 123456789;
                 },
                 "Paid  1234.50 , owing  123456789.00 , code  0 ."},
        FillCase{"negative and large amounts stay in fixed notation",
                 "@Amount#|@Balance#|@OTP#",
                 [] {
                     SmsRequest.Amount = -0.5;
                     SmsRequest.Balance = 98765432109.876;
                     SmsRequest.OTP = 40712;
                 },
                 " -0.50 | 98765432109.88 | 40712 "},
        FillCase{"a value holding its own placeholder is inserted once",
                 "Card @Account# @Account#",
                 [] { SmsRequest.Account = QStringLiteral("@Account#"); },
                 "Card  @Account#   @Account# "},
        FillCase{"a value holding a later placeholder gets it filled",
                 "@Account#",
                 [] {
                     SmsRequest.Account = QStringLiteral("for @User#");
                     SmsRequest.User = QStringLiteral("MAX");
                 },
                 " for  MAX  "},
        FillCase{"placeholders are found only in their own letter case",
                 "@account# @ACCNAME# @Account#",
                 [] { SmsRequest.Account = QStringLiteral("A1"); },
                 "@account# @ACCNAME#  A1 "},
        FillCase{"dates, user and trimmed references",
                 "@TranDate#/@CurrDate#/@CurrDateTime#/@User#/@RefNo#/@DocNo#/@Details#",
                 [] {
                     SmsRequest.TranDate = QStringLiteral(" 1990/03/01 ");
                     SmsRequest.RefNo = QStringLiteral("  R1 ");
                     SmsRequest.DocNo = QStringLiteral(" D2");
                     SmsRequest.Details = QStringLiteral("note  ");
                 },
                 "  1990/03/01  / 2024/03/01 / 2024/03/01 08:30:05 / CLERK / R1 / D2 / note "}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return testsupport::caseName(info.param.name); });

TEST_F(SendSMS, APlainRequestSendsEveryTypeButOTPToItsRecipients) {
    templates(
        "('DEBPAY', 'O', 'Code @OTP#', ''), ('DEBPAY', 'U', 'Paid @Amount#', 'by @Account#'),"
        " ('DEBPAY', 'C', 'Thank you', '  '), ('DEBPAY', 'N', 'Notice', 'for @AccName#'),"
        " ('DEBPAY', 'X', 'Other type', ''), ('DEBPAY', 'u', 'Small type', ''), ('DEBSTM', 'U', 'Statement', '')");
    companyRows("INSERT INTO SysTxanSMS ([CO], [Branch], [TxTp], [MsgType], [TxtHeader]) VALUES"
                " ('01', 'B2', 'DEBPAY', 'U', 'Other branch'), ('02', 'HQ', 'DEBPAY', 'U', 'Other company') ;");
    SmsRequest.TxTp = QStringLiteral("DEBPAY");
    SmsRequest.Account = QStringLiteral("A100");
    SmsRequest.AccName = QStringLiteral("Acme");
    SmsRequest.Amount = 50;
    SmsRequest.OTP = 1234;

    ASSERT_TRUE(syssms_SendSMS_By_TxTp()) << SmsRequest.ErrorText.toStdString();
    // The contact without a cellphone is refused by the gateway before anything goes out.
    EXPECT_EQ(sent(), (std::vector<SentSms>{{"0821110003", "Paid  50.00 by  A100"},
                                            {"0831110002", "Thank you "},
                                            {"0831110001", "Thank you "},
                                            {"0831110002", "Notice for  Acme"}}));
    EXPECT_TRUE(otpRows().isEmpty());
    EXPECT_EQ(SmsRequest.Message, "Notice for  Acme");  // the last row sent
    EXPECT_EQ(SmsRequest.TxtHeader, "Small type");      // the last row read
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SendSMS, AnOTPRequestSendsOTPAndNoticeRowsWithTheirRecords) {
    templates("('DEBPAY', 'U', 'Paid', ''), ('DEBPAY', 'C', 'Thank you', ''), ('DEBPAY', 'O', 'Code @OTP#', ''),"
              " ('DEBPAY', 'N', 'Your code @OTP#', '')");
    SmsRequest.TxTp = QStringLiteral("DEBPAY");
    SmsRequest.TxTpKey = QStringLiteral("INV-77");
    SmsRequest.ReqType = QStringLiteral("O");
    SmsRequest.Account = QStringLiteral("A100");
    SmsRequest.OTP = 40712;

    ASSERT_TRUE(syssms_SendSMS_By_TxTp()) << SmsRequest.ErrorText.toStdString();
    // U2's cellphone of blanks gets nothing; C3's empty one is recorded and refused.
    EXPECT_EQ(sent(), (std::vector<SentSms>{{"0821110001", "Code  40712 "}, {"0831110002", "Your code  40712 "}}));
    EXPECT_EQ(otpRows(), (QStringList{"0821110001|40712|Code  40712 ", "0831110002|40712|Your code  40712 ",
                                      "|40712|Your code  40712 "}));
    const db::ResultSet row = databases.company->query(QStringLiteral("SELECT * FROM SysTxanOTP WHERE [RecID] = 1"));
    const QStringList columns = {"CO",      "Branch",   "TxTp",    "TxTpKey", "Status",  "ReqDate", "ReqTime",
                                 "ReqUser", "ReqMacID", "UpdDate", "UpdTime", "DocNo"};
    QStringList values;
    for (const QString& column : columns) values << row.text(0, column);
    EXPECT_EQ(values, (QStringList{"01", "HQ", "DEBPAY", "INV-77", "0", "2024/03/01", "08:30:05", "CLERK", "WS-07", "",
                                   "", ""}));
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SendSMS, AVIPTransactionTypeSendsToTheLoyaltyMemberWithAnOTPRecord) {
    templates("('VIPPTS', 'C', 'Points for @Account#', ''), ('VIPPTS', 'N', 'Balance @Balance#', '')");
    for (const char* account : {"V-9", "0841110008", "V-404"}) {
        syssms_ClearRequest();
        SmsRequest.TxTp = QStringLiteral("VIPPTS");
        SmsRequest.Account = QString::fromLatin1(account);
        EXPECT_TRUE(syssms_SendSMS_By_TxTp()) << account;
    }
    // The first member found for the card or the cellphone, whatever its company.
    EXPECT_EQ(sent(), (std::vector<SentSms>{{"0841110009", "Points for  V-9 "},
                                            {"0841110009", "Balance  0.00 "},
                                            {"0841110008", "Points for  0841110008 "},
                                            {"0841110008", "Balance  0.00 "}}));
    EXPECT_EQ(otpRows(), (QStringList{"0841110009|0|Points for  V-9 ", "0841110009|0|Balance  0.00 ",
                                      "0841110008|0|Points for  0841110008 ", "0841110008|0|Balance  0.00 "}));

    // The same templates under a type that does not begin with capital "VIP" go to the debtor's
    // contacts, without OTP records.
    companyRows("INSERT INTO DEBContacts ([CO], [Branch], [Account], [CellPhone], [SMSTxans]) VALUES"
                " ('01', 'D1', 'V-9', '0831110009', 'Y') ;");
    syssms_ClearRequest();
    SmsRequest.TxTp = QStringLiteral("vipPTS");
    SmsRequest.Account = QStringLiteral("V-9");
    EXPECT_TRUE(syssms_SendSMS_By_TxTp());
    EXPECT_EQ(sent().size(), 5u);
    EXPECT_EQ(sent().back(), (SentSms{"0831110009", "Points for  V-9 "}));
    EXPECT_EQ(otpRows().size(), 4);
    EXPECT_TRUE(recorder.calls.empty());
}

// What the run gives back, and why.
TEST_F(SendSMS, TheResultSaysWhetherAnythingWasSent) {
    const QString refused = QStringLiteral("SMS Not Sent\r\rResponse Status = 0\rMessage = Refused\rDetail = Bad number");
    struct Case {
        const char* name;
        const char* txTp;
        const char* account;
        std::vector<const char*> failing;
        bool result;
        QString errorText;
        std::size_t reached;  // messages that reached the gateway
    };
    const Case cases[] = {
        {"blank transaction type", "  ", "A100", {}, false, "No Transaction Type", 0},
        {"no template", "DEBNONE", "A100", {}, false, "", 0},
        {"no recipient", "DEBPAY", "A999", {}, true, "", 0},
        {"the first send fails, the second works", "DEBPAY", "A100", {"0831110002"}, true, "", 2},
        {"the first send works, the second fails", "DEBPAY", "A100", {"0831110001"}, true, "", 2},
        {"every send fails", "DEBPAY", "A100", {"0831110001", "0831110002"}, false, refused, 2},
        {"the only number is refused before sending", "DEBOTP", "A200", {}, false,
         "CANNOT SEND SMS\rInvalid Cellphone Number Format", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        companyRows("INSERT INTO DEBContacts ([CO], [Branch], [Account], [CellPhone], [SMSOTP]) VALUES"
                    " ('01', 'D1', 'A200', '', 'Y') ;");
        // A row that fills to blanks sends nothing and the run goes on.
        templates("('DEBPAY', 'C', '  ', ''), ('DEBPAY', 'C', 'Paid', ''), ('DEBOTP', 'N', 'Code', '')");
        QStringList failing;
        for (const char* number : c.failing) failing << QString::fromLatin1(number);
        gateway.refuse(failing);
        const std::size_t before = sent().size();
        syssms_ClearRequest();
        SmsRequest.TxTp = QString::fromLatin1(c.txTp);
        SmsRequest.Account = QString::fromLatin1(c.account);
        SmsRequest.ErrorText = QStringLiteral("earlier");
        EXPECT_EQ(syssms_SendSMS_By_TxTp(), c.result);
        EXPECT_EQ(SmsRequest.ErrorText, c.errorText);
        EXPECT_EQ(sent().size() - before, c.reached);
        EXPECT_TRUE(recorder.calls.empty());
    }
}

TEST_F(SendSMS, AFailedReadEndsTheRunAndKeepsWhatWasSent) {
    struct Case {
        const char* table;
        const char* txTp;
        const char* routine;
    };
    const Case cases[] = {
        {"SysTxanSMS", "DEBPAY", "syssms_GetTxTp"},
        {"SysUserSMS", "DEBPAY", "syssms_GetUsers"},
        {"DEBContacts", "DEBPAY", "sysc_SendSMS_By_TxTp"},
        {"DEBContacts", "DEBOTP", "sysc_SendSMS_By_TxTp"},
        {"POSVIPMembers", "VIPPTS", "syssms_Process_VIPMember_SMS"},
        {"POSVIPMembers", "VIPOTP", "syssms_Process_VIPMember_OTP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        restart();
        companyRows("INSERT INTO SysUserSMS ([CO], [Branch], [UserCode], [TxTp], [MsgType]) VALUES"
                    " ('01', 'HQ', 'U3', 'DEBOTP', 'U'), ('01', 'HQ', 'U3', 'VIPPTS', 'U'), ('01', 'HQ', 'U3', 'VIPOTP', 'U') ;");
        // A first message to the user, then one that needs the missing table, then one more.
        templates(QString("('%1', 'U', 'First', ''), ('%1', '%2', 'Second', ''), ('%1', 'U', 'Third', '')")
                      .arg(c.txTp, QString(c.txTp).endsWith("OTP") ? "N" : "C"));
        companyRows(QString("DROP TABLE %1 ;").arg(c.table));
        const std::size_t before = sent().size();
        syssms_ClearRequest();
        SmsRequest.TxTp = QString::fromLatin1(c.txTp);
        EXPECT_FALSE(syssms_SendSMS_By_TxTp());
        const bool templatesMissing = QString(c.table) == "SysTxanSMS";
        const bool usersMissing = QString(c.table) == "SysUserSMS";
        EXPECT_EQ(sent().size() - before, templatesMissing || usersMissing ? 0u : 1u);
        ASSERT_EQ(recorder.calls.size(), 1u);
        const auto& error = recorder.calls[0];
        EXPECT_EQ(error.kind, Kind::SystemError);
        EXPECT_EQ(error.errorNo, "999999");
        EXPECT_TRUE(error.message.startsWith(QString("\rSQL Error on Table: %1 :-\r").arg(c.table)))
            << error.message.toStdString();
        EXPECT_GT(error.message.size(), QString("\rSQL Error on Table: %1 :-\r").arg(c.table).size());
        EXPECT_EQ(error.prgName, "Uni");
        EXPECT_EQ(error.routine, c.routine);
    }
}

TEST_F(SendSMS, AFailedOTPRecordIsShownAndTheMessageStillGoes) {
    templates("('DEBPAY', 'O', 'Code @OTP#', ''), ('VIPPTS', 'C', 'Points', '')");
    // The record cannot be written: its table lacks a column.
    companyRows("ALTER TABLE SysTxanOTP DROP COLUMN [UpdTime] ;");
    QDir(appFolder()).mkpath(QStringLiteral("SQL"));
    const auto errorFile = [] {
        QFile file(platform::nativePath(Session.AppFolder + "SQL\\SQLError-Velmora.TXT"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    SmsRequest.TxTp = QStringLiteral("DEBPAY");
    SmsRequest.TxTpKey = QStringLiteral("INV-77");
    SmsRequest.ReqType = QStringLiteral("O");
    SmsRequest.OTP = 40712;
    EXPECT_TRUE(syssms_SendSMS_By_TxTp());
    EXPECT_EQ(sent(), (std::vector<SentSms>{{"0821110001", "Code  40712 "}}));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].kind, Kind::MessageBox);
    EXPECT_TRUE(recorder.calls[0].message.startsWith("SQL Error\r")) << recorder.calls[0].message.toStdString();
    // The error file keeps the statement as it ran, without the password and its message.
    EXPECT_TRUE(errorFile().startsWith(
        "INSERT INTO SysTxanOTP ( [CO], [Branch], [TxTp], [TxTpKey], [Status], [OTP], [CellNo], [ReqDate], [ReqTime],  "
        "[ReqUser], [ReqMacID], [UpdDate], [UpdTime], [DocNo], [SMSMessage]    ) VALUES ( '01','HQ','DEBPAY','INV-77',"
        "'0','********','0821110001','2024/03/01','08:30:05','CLERK','WS-07','','','','********') ;"))
        << errorFile().toStdString();

    // A plain message's record: an OTP of 0 is no password, and the status stays as written.
    recorder.clear();
    syssms_ClearRequest();
    SmsRequest.TxTp = QStringLiteral("VIPPTS");
    SmsRequest.Account = QStringLiteral("V-9");
    EXPECT_TRUE(syssms_SendSMS_By_TxTp());
    EXPECT_EQ(sent().back(), (SentSms{"0841110009", "Points "}));
    EXPECT_EQ(recorder.count(Kind::MessageBox), 1);
    EXPECT_TRUE(errorFile().contains("'VIPPTS','','0','0','0841110009',")) << errorFile().toStdString();
    EXPECT_TRUE(errorFile().contains(",'','','','********') ;")) << errorFile().toStdString();
}

TEST_F(SendSMS, ClearRequestKeepsOnlyTheMessage) {
    SmsRequest = TSmsRequest{"T", "K", "O", "A", "N", "D", "U", "DN", "R", "X", 1, 2, 3, "H", "TR", "M", "E"};
    Session.UserCode = QStringLiteral("BOSS");
    syssms_ClearRequest();
    const TSmsRequest& r = SmsRequest;
    EXPECT_EQ((QStringList{r.TxTp, r.TxTpKey, r.ReqType, r.Account, r.AccName, r.TranDate, r.DocNo, r.RefNo, r.Details,
                           r.TxtHeader, r.TxtTrailer, r.ErrorText}),
              QStringList(12, QString()));
    EXPECT_EQ((std::vector<double>{r.Amount, r.Balance, double(r.OTP)}), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(r.User, "BOSS");
    EXPECT_EQ(r.Message, "M");
}

}  // namespace
