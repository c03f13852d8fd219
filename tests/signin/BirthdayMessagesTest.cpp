#include "SignInFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysQuery.h"
#include "messaging/SysHTTPExchange.h"
#include "messaging/SysSendSMS.h"
#include "signin/SysLogIn.h"
#include "support/FixedClocks.h"
#include "support/SmsGatewayServer.h"

#include <vector>

namespace {

using Kind = RecordingDialogs::Kind;
using testsupport::SentSms;

// CLERK signs into 01/HQ with the form-post gateway on the local server and one birthday
// template of the employees' transaction type, sent to the debtor contact whose account is the
// employee number. Employees:
//   E1 Ann Smith, born 1990/03/01, and E6 Aaron Blake, born 1975/03/01 (HQ; today at the fixture date)
//   E2 Bob Later, born 1985/03/02
//   E3 Cid Other Branch (01/B2) and E4 Dee Other Company (02/HQ), both born on 03/01
//   E5 Ava Leap, born 1992/02/29
// Each employee En has the contact cellphone 083100000n.
class BirthdayMessages : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        commonRows(gateway.parameterControlRows());
        companyRows(
            "INSERT INTO SysTxanSMS ([CO], [Branch], [TxTp], [MsgType], [TxtHeader], [TxtTrailer]) VALUES"
            " ('01', 'HQ', 'POSEMP', 'C', 'Happy Birthday @AccName#', 'born @TranDate#') ;"
            "INSERT INTO EMPMaster ([CO], [Branch], [EmplNo], [EmplName], [BirthDate], [IDNo], [Telephone], [CellPhone])"
            " VALUES ('01', 'HQ', 'E1', 'Ann Smith', '1990/03/01', '9003010001', '011 1', '0821000001'),"
            " ('01', 'HQ', 'E2', 'Bob Later', '1985/03/02', '8503020002', '', '0821000002'),"
            " ('01', 'B2', 'E3', 'Cid Other Branch', '1980/03/01', '', '', ''),"
            " ('02', 'HQ', 'E4', 'Dee Other Company', '1980/03/01', '', '', ''),"
            " ('01', 'HQ', 'E5', 'Ava Leap', '1992/02/29', '9202290005', '', '0821000005'),"
            " ('01', 'HQ', 'E6', 'Aaron Blake', '1975/03/01', '7503010006', '', '0821000006') ;"
            "INSERT INTO DEBContacts ([CO], [Branch], [Account], [CellPhone], [SMSTxans]) VALUES"
            " ('01', 'HQ', 'E1', '0831000001', 'Y'), ('01', 'HQ', 'E2', '0831000002', 'Y'),"
            " ('01', 'HQ', 'E3', '0831000003', 'Y'), ('01', 'HQ', 'E4', '0831000004', 'Y'),"
            " ('01', 'HQ', 'E5', '0831000005', 'Y'), ('01', 'HQ', 'E6', '0831000006', 'Y') ;"
            // Periods for the other days the cases sign in on.
            "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES"
            " ('01', 202402, '2024/02/01', '2024/02/29', 'Y', 'Y'), ('01', 202302, '2023/02/01', '2023/02/28', 'Y', 'Y'),"
            " ('01', 202303, '2023/03/01', '2023/03/31', 'Y', 'Y') ;");
    }
    void TearDown() override {
        SmsRequest = TSmsRequest{};
        SignInFixture::TearDown();
    }

    bool signInOn(const QString& date) {
        serverClock.set(testsupport::localTime(date + " 08:30:00"));
        return sli_LogIn(kUser, kPassword, kDBIndex);
    }
    std::vector<SentSms> sent() const { return gateway.messages(); }
    // Today's message rows: employee, date, details, reference, DrCr, amount.
    QStringList messageRows() const {
        const db::ResultSet rows = databases.company->query(QStringLiteral(
            "SELECT * FROM EMPTxans WHERE [TxTp] = 'POSEMP' AND [CO] = '01' AND [Branch] = 'HQ' ORDER BY [RecID]"));
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringList{rows.text(r, "EmplNo"), rows.text(r, "TranDate"), rows.text(r, "Details"),
                               rows.text(r, "Reference"), rows.text(r, "DrCr"), rows.text(r, "Amount")}
                       .join('|');
        return out;
    }
    int allTxanRows() const {
        return int(databases.company->query(QStringLiteral("SELECT COUNT(*) AS N FROM EMPTxans")).integer(0, "N"));
    }

    testsupport::SmsGatewayServer gateway;
};

TEST_F(BirthdayMessages, ASignInSendsEachBirthdayOnceAndRecordsIt) {
    std::vector<QString> sessionDuringSend;
    bool waitedInTheExchange = true;
    gateway.onMessage = [&](const SentSms&) {
        sessionDuringSend.push_back(Session.SessionName);
        // The send waits in the gateway's exchange: the window paints and key presses wait.
        waitedInTheExchange = waitedInTheExchange && http_Waiting();
    };
    ASSERT_TRUE(signInOn("2024/03/01")) << Session.LastError.toStdString();
    // In name order; other branches and companies, and other days, get nothing.
    EXPECT_EQ(sent(), (std::vector<SentSms>{{"0831000006", "happy Birthday  Aaron Blake born  1975/03/01"},
                                            {"0831000001", "happy Birthday  Ann Smith born  1990/03/01"}}));
    EXPECT_EQ(messageRows(), (QStringList{"E6|2024/03/01|0821000006|7503010006||0",
                                          "E1|2024/03/01|0821000001|9003010001||0"}));
    EXPECT_EQ(sessionDuringSend, (std::vector<QString>{"01-HQ-CLERK", "01-HQ-CLERK"}));
    EXPECT_TRUE(waitedInTheExchange);
    EXPECT_TRUE(recorder.calls.empty());

    // A second sign-in of the day, here or on another workstation, sends nothing.
    ASSERT_TRUE(signInOn("2024/03/01"));
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(messageRows().size(), 2);
    EXPECT_TRUE(sli_Process_Birthday_SMSs());  // every birthday of the day is sent already
    EXPECT_EQ(allTxanRows(), 2);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(BirthdayMessages, MonthAndDayOfTheServerDateCount) {
    struct Case {
        const char* date;
        std::vector<const char*> employees;  // in order of sending
        bool result;                         // of the step run again after the sign-in
    };
    // 29 February comes only in leap years; a day without birthdays leaves EMPTxans untouched.
    const Case cases[] = {
        {"2024/02/29", {"E5"}, true},
        {"2023/02/28", {}, false},
        {"2023/03/01", {"E6", "E1"}, true},
        {"2024/03/02", {"E2"}, true},
        {"2024/03/15", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const std::size_t before = sent().size();
        const int rowsBefore = allTxanRows();
        ASSERT_TRUE(signInOn(QString::fromLatin1(c.date))) << Session.LastError.toStdString();
        std::vector<QString> numbers;
        for (std::size_t i = before; i < sent().size(); ++i) numbers.push_back(sent()[i].to);
        std::vector<QString> expected;
        for (const char* employee : c.employees) expected.push_back("083100000" + QString(employee).mid(1));
        EXPECT_EQ(numbers, expected);
        EXPECT_EQ(allTxanRows() - rowsBefore, int(c.employees.size()));
        EXPECT_EQ(sli_Process_Birthday_SMSs(), c.result);
        EXPECT_EQ(sent().size(), before + c.employees.size());
    }
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(BirthdayMessages, TheEmployeeIsClaimedBeforeTheSendAndGivenBackWhenItFails) {
    // Another workstation's view while each message is on its way.
    std::unique_ptr<db::Connection> other = testsupport::openEmbedded(appFolder() + "/", testsupport::kCompanyDBFile);
    QStringList seenDuringSend;
    gateway.onMessage = [&](const SentSms& sms) {
        const db::ResultSet rows = other->query(sli_BirthdaySQL(QStringLiteral("2024/03/01")));
        QStringList counts;
        for (int r = 0; r < rows.rowCount(); ++r)
            counts << rows.text(r, "EmplNo") + "=" + rows.text(r, "SMSSent");
        seenDuringSend << sms.to + ": " + counts.join(' ');
    };
    gateway.refuse({QStringLiteral("0831000006")});
    ASSERT_TRUE(signInOn("2024/03/01"));
    EXPECT_EQ(seenDuringSend, (QStringList{"0831000006: E6=1 E1=0", "0831000001: E6=0 E1=1"}));
    // Aaron's failed message left no row: the next sign-in tries again.
    EXPECT_EQ(messageRows(), QStringList{"E1|2024/03/01|0821000001|9003010001||0"});
    EXPECT_TRUE(recorder.calls.empty());

    gateway.refuse({});
    seenDuringSend.clear();
    ASSERT_TRUE(signInOn("2024/03/01"));
    EXPECT_EQ(seenDuringSend, QStringList{"0831000006: E6=1 E1=1"});
    EXPECT_EQ(messageRows().size(), 2);
}

TEST_F(BirthdayMessages, AnEmployeeClaimedElsewhereMeanwhileIsSkipped) {
    std::unique_ptr<db::Connection> other = testsupport::openEmbedded(appFolder() + "/", testsupport::kCompanyDBFile);
    // While Aaron's message goes out, another workstation claims Ann.
    gateway.onMessage = [&](const SentSms& sms) {
        if (sms.to == QLatin1String("0831000006"))
            other->execBatch(QStringLiteral("INSERT INTO EMPTxans ([CO], [Branch], [EmplNo], [TranDate], [TxTp]) VALUES"
                                            " ('01', 'HQ', 'E1', '2024/03/01', 'POSEMP') ;"));
    };
    ASSERT_TRUE(signInOn("2024/03/01"));
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(messageRows(), (QStringList{"E6|2024/03/01|0821000006|7503010006||0", "E1|2024/03/01||||0"}));
    EXPECT_TRUE(recorder.calls.empty());
}

// Whatever goes wrong in the step is shown once and the user is signed in.
TEST_F(BirthdayMessages, FailuresAreShownAndTheSignInStands) {
    struct Case {
        const char* name;
        const char* companySql;
        bool dropDuringSend;  // EMPTxans goes while the first message is on its way
        Kind kind;
        QString text;  // the start of what is shown
        QString routine;
        std::size_t reached;
    };
    const Case cases[] = {
        {"no employee master", "DROP TABLE EMPMaster ;", false, Kind::SystemError,
         "\rSQL Error on Table: [EMPMaster] :-\r", "sli_Process_Birthday_SMSs", 0},
        {"no employee transactions", "DROP TABLE EMPTxans ;", false, Kind::SystemError,
         "\rSQL Error on Table: [EMPMaster] :-\r", "sli_Process_Birthday_SMSs", 0},
        // The claim fails: nothing is sent and the run ends.
        {"message row cannot be written", "ALTER TABLE EMPTxans DROP COLUMN [Reference] ;", false, Kind::SystemError,
         "\rSQL Error on Table: EMPTxans :-\r", "sli_Process_Birthday_SMSs", 0},
        // A failed send whose row cannot be given back ends the run.
        {"row cannot be given back", "", true, Kind::MessageBox, "SQL Error\r", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        companyRows(QString::fromLatin1(c.companySql));
        std::unique_ptr<db::Connection> other =
            testsupport::openEmbedded(appFolder() + "/", testsupport::kCompanyDBFile);
        gateway.refuse({QStringLiteral("0831000006")});
        const std::size_t before = sent().size();
        gateway.onMessage = [&](const SentSms&) {
            if (c.dropDuringSend) other->execBatch(QStringLiteral("DROP TABLE EMPTxans ;"));
        };
        EXPECT_TRUE(signInOn("2024/03/01"));
        EXPECT_EQ(Session.LogInResult, "0");
        EXPECT_EQ(sent().size() - before, c.reached);
        ASSERT_EQ(recorder.calls.size(), 1u);
        const auto& shown = recorder.calls[0];
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_TRUE(shown.message.startsWith(c.text)) << shown.message.toStdString();
        if (c.kind == Kind::SystemError) {
            EXPECT_EQ(shown.errorNo, "999999");
            EXPECT_EQ(shown.prgName, "Uni");
            EXPECT_EQ(shown.routine, c.routine);
        }
        gateway.onMessage = nullptr;
    }

    // A server date that is no date.
    restart();
    sg_SetServerDateSource([] { return QStringLiteral("Not Found"); });
    EXPECT_FALSE(sli_Process_Birthday_SMSs());
    sg_SetServerDateSource([] { return sg_QueryServerDate(); });
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].kind, Kind::SystemError);
    EXPECT_EQ(recorder.calls[0].message, "\r'Not Found' is not a valid date");
    EXPECT_EQ(recorder.calls[0].routine, "sli_Process_Birthday_SMSs");
    EXPECT_EQ(allTxanRows(), 0);
}

}  // namespace
