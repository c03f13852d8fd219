// Two workstations signing in at the same moment on one embedded company database: the test
// program runs a second time as the other workstation, with its own program folder, common
// database and text-message gateway, and the company database of this one.

#include "SignInFixture.h"

#include "messaging/SysSendSMS.h"
#include "signin/SysLogIn.h"
#include "support/SmsGatewayServer.h"
#include "support/TestPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using testsupport::TestPeer;

constexpr int kRounds = 20;

// What one workstation's sign-in came to.
struct Round {
    bool signedIn = false;
    QStringList sent;   // the numbers its gateway got
    QStringList shown;  // every dialog's text

    QString json() const {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"signedIn", signedIn},
                                                           {"sent", QJsonArray::fromStringList(sent)},
                                                           {"shown", QJsonArray::fromStringList(shown)}})
                                     .toJson(QJsonDocument::Compact));
    }
    static Round fromJson(const QString& text) {
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        Round r;
        r.signedIn = o.value("signedIn").toBool();
        for (const QJsonValue& v : o.value("sent").toArray()) r.sent << v.toString();
        for (const QJsonValue& v : o.value("shown").toArray()) r.shown << v.toString();
        return r;
    }
};

// CLERK signs into 01/HQ on 2024/03/01, when three employees have their birthday (E1 to E3,
// sent to the debtor contacts 0831000001 to 0831000003). The other workstation signs into the
// company database of this one.
class SimultaneousSignIn : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        commonRows(gateway.parameterControlRows());
        if (const std::optional<QString> companyFolder = TestPeer::role()) {
            commonRows("UPDATE zcSettings SET [DBHost] = " + sg_QuotedStr(*companyFolder) + " ;");
            return;
        }
        companyRows(
            "INSERT INTO SysTxanSMS ([CO], [Branch], [TxTp], [MsgType], [TxtHeader], [TxtTrailer]) VALUES"
            " ('01', 'HQ', 'POSEMP', 'C', 'Happy Birthday @AccName#', '') ;"
            "INSERT INTO EMPMaster ([CO], [Branch], [EmplNo], [EmplName], [BirthDate], [IDNo], [CellPhone]) VALUES"
            " ('01', 'HQ', 'E1', 'Ann Smith', '1990/03/01', '9003010001', '0821000001'),"
            " ('01', 'HQ', 'E2', 'Bob Jones', '1985/03/01', '8503010002', '0821000002'),"
            " ('01', 'HQ', 'E3', 'Cid Brown', '1980/03/01', '8003010003', '0821000003') ;"
            "INSERT INTO DEBContacts ([CO], [Branch], [Account], [CellPhone], [SMSTxans]) VALUES"
            " ('01', 'HQ', 'E1', '0831000001', 'Y'), ('01', 'HQ', 'E2', '0831000002', 'Y'),"
            " ('01', 'HQ', 'E3', '0831000003', 'Y') ;");
    }
    void TearDown() override {
        SmsRequest = TSmsRequest{};
        SignInFixture::TearDown();
    }

    Round signIn() {
        const std::size_t before = gateway.messages().size();
        recorder.clear();
        Round r;
        r.signedIn = sli_LogIn(kUser, kPassword, kDBIndex);
        for (std::size_t i = before; i < gateway.messages().size(); ++i) r.sent << gateway.messages()[i].to;
        for (const auto& call : recorder.calls) r.shown << call.message;
        return r;
    }

    // The other workstation: a sign-in at each request, as soon as it comes.
    void signInOnRequest() {
        TestPeer::answer(QStringLiteral("ready"));
        while (TestPeer::request() == QLatin1String("sign in")) TestPeer::answer(signIn().json());
    }

    testsupport::SmsGatewayServer gateway;
};

TEST_F(SimultaneousSignIn, EachBirthdayIsSentOnceAndNothingIsShown) {
    if (TestPeer::role()) return signInOnRequest();

    TestPeer other(appFolder() + "/");
    ASSERT_EQ(other.receive(), "ready") << other.output().toStdString();
    const std::string everyone = "0831000001 0831000002 0831000003";
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        companyRows(QStringLiteral("DELETE FROM EMPTxans ;"));
        // Both go at once: the other one's sign-in starts as this one's does.
        other.send(QStringLiteral("sign in"));
        const Round here = signIn();
        const QString answer = other.receive();
        ASSERT_FALSE(answer.isNull()) << other.output().toStdString();
        const Round there = Round::fromJson(answer);
        EXPECT_TRUE(here.signedIn);
        EXPECT_TRUE(there.signedIn);
        EXPECT_EQ(here.shown.join(" | ").toStdString(), "");
        EXPECT_EQ(there.shown.join(" | ").toStdString(), "");
        QStringList sent = here.sent + there.sent;
        sent.sort();
        EXPECT_EQ(sent.join(' ').toStdString(), everyone);
        EXPECT_EQ(databases.company->query("SELECT COUNT(*) AS N FROM EMPTxans WHERE [TxTp] = 'POSEMP'").integer(0, "N"),
                  3);
    }
    EXPECT_EQ(other.finish(), 0) << other.output().toStdString();
}

}  // namespace
