#include "CoreFixture.h"

#include "core/ConnectionLoss.h"
#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// ---- the answer table ----

struct AnswerCase {
    TConnLostCause cause;
    bool inTransaction;
    TRetryMode answer;
};

class ConnectionLossAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ConnectionLossAnswer, FollowsTheTable) {
    EXPECT_EQ(sg_ConnectionLossAnswer(GetParam().cause, GetParam().inTransaction), GetParam().answer);
}

using C = TConnLostCause;
using R = TRetryMode;
std::string causeName(C Cause) {
    static const char* const names[] = {"Unknown",    "Execute",         "Open",   "Refresh", "Apply", "ServiceQuery",
                                        "TransStart", "ConnectionApply", "Connect"};
    return names[int(Cause)];
}
INSTANTIATE_TEST_SUITE_P(
    EveryCause, ConnectionLossAnswer,
    ::testing::Values(AnswerCase{C::clExecute, false, R::rmReconnectExecute}, AnswerCase{C::clOpen, false, R::rmReconnect},
                      AnswerCase{C::clUnknown, false, R::rmRaise}, AnswerCase{C::clRefresh, false, R::rmRaise},
                      AnswerCase{C::clApply, false, R::rmRaise}, AnswerCase{C::clServiceQuery, false, R::rmRaise},
                      AnswerCase{C::clTransStart, false, R::rmRaise},
                      AnswerCase{C::clConnectionApply, false, R::rmRaise}, AnswerCase{C::clConnect, false, R::rmRaise},
                      // inside a transaction nothing reconnects: no statement may commit alone
                      AnswerCase{C::clExecute, true, R::rmRaise}, AnswerCase{C::clOpen, true, R::rmRaise},
                      AnswerCase{C::clUnknown, true, R::rmRaise}, AnswerCase{C::clRefresh, true, R::rmRaise},
                      AnswerCase{C::clApply, true, R::rmRaise}, AnswerCase{C::clServiceQuery, true, R::rmRaise},
                      AnswerCase{C::clTransStart, true, R::rmRaise}, AnswerCase{C::clConnectionApply, true, R::rmRaise},
                      AnswerCase{C::clConnect, true, R::rmRaise}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) {
        return causeName(info.param.cause) + (info.param.inTransaction ? "InATransaction" : "");
    });

// ---- the connection that applies it ----

// What every connection the opener made has seen; losses are used up across connections.
struct Link {
    int opened = 0;
    int lossesLeft = 0;
    bool refuseOpen = false;
    std::vector<QString> ran;  // "<connection number>:<text>"
};

class FlakyConnection final : public db::Connection {
public:
    FlakyConnection(Link& link, int number) : link_(link), number_(number) {}

    void execBatch(const QString& text) override {
        batchRowsChanged_ = -1;
        run(text);
        batchRowsChanged_ = number_;  // each connection tells its own number as the rows changed
    }
    void exec(const QString& sql, const db::Params&) override { run(sql); }
    db::ResultSet query(const QString& sql, const db::Params&) override {
        run(sql);
        return db::ResultSet({"N"}, {{qlonglong(number_)}});
    }
    void begin() override { inTransaction_ = true; }
    void commit() override { inTransaction_ = false; }
    void rollback() override { inTransaction_ = false; }
    bool inTransaction() const override { return inTransaction_; }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }

private:
    void run(const QString& text) {
        if (link_.lossesLeft > 0) {
            --link_.lossesLeft;
            throw db::ConnectionLost("Communication link failure");
        }
        link_.ran.push_back(QString::number(number_) + ":" + text);
    }

    Link& link_;
    int number_;
    bool inTransaction_ = false;
    bool open_ = true;
};

class LossHandledConnection : public ::testing::Test {
protected:
    std::unique_ptr<TLossHandledConnection> open() {
        return std::make_unique<TLossHandledConnection>(
            [this]() -> std::unique_ptr<db::Connection> {
                if (link.opened > 0 && link.refuseOpen) throw db::Error("Server not found");
                return std::make_unique<FlakyConnection>(link, ++link.opened);
            },
            sg_ConnectionLossAnswer, [this] { ++reconnects; });
    }
    Link link;
    int reconnects = 0;
};

TEST_F(LossHandledConnection, StatementOutsideATransactionIsRepeatedOnANewConnection) {
    auto con = open();
    link.lossesLeft = 1;
    con->execBatch("UPDATE T SET A = 1");
    EXPECT_EQ(link.opened, 2);
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(link.ran, std::vector<QString>{"2:UPDATE T SET A = 1"});
    EXPECT_EQ(con->batchRowsChanged(), 2);  // what the batch changed, told by the connection that ran it

    link.lossesLeft = 2;  // lost again while repeating: the caller hears of it
    EXPECT_THROW(con->exec("DELETE FROM T"), db::ConnectionLost);
    EXPECT_EQ(link.opened, 3);
}

TEST_F(LossHandledConnection, StatementInsideATransactionFailsWithoutReconnecting) {
    auto con = open();
    con->begin();
    link.lossesLeft = 1;
    EXPECT_THROW(con->execBatch("INSERT INTO T VALUES (1)"), db::ConnectionLost);
    EXPECT_EQ(link.opened, 1);
    EXPECT_TRUE(link.ran.empty());
}

TEST_F(LossHandledConnection, QueryReconnectsAndStillFails) {
    auto con = open();
    link.lossesLeft = 1;
    EXPECT_THROW(con->query("SELECT 1"), db::ConnectionLost);
    EXPECT_EQ(link.opened, 2);
    EXPECT_EQ(con->query("SELECT 1").integer(0, "N"), 2);  // the next read uses the new connection
}

TEST_F(LossHandledConnection, AStreamingReadReconnectsButIsNeverRepeated) {
    // Even where the module would repeat: the rows before the loss were handed on already.
    TLossHandledConnection con([this] { return std::make_unique<FlakyConnection>(link, ++link.opened); },
                               [](TConnLostCause, bool) { return TRetryMode::rmReconnectExecute; });
    link.lossesLeft = 1;
    db::ResultCollector rows;
    EXPECT_THROW(con.stream("SELECT 1", rows), db::ConnectionLost);
    EXPECT_EQ(link.opened, 2);
    EXPECT_TRUE(link.ran.empty());
    con.stream("SELECT 1", rows);
    EXPECT_EQ(rows.take().integer(0, "N"), 2);
}

TEST_F(LossHandledConnection, FailedReconnectRaisesTheLostLinkAndLeavesItClosed) {
    auto con = open();
    link.refuseOpen = true;
    link.lossesLeft = 1;
    EXPECT_THROW(con->execBatch("UPDATE T SET A = 1"), db::ConnectionLost);
    EXPECT_FALSE(con->isOpen());
    EXPECT_EQ(reconnects, 0);
    EXPECT_THROW(con->execBatch("UPDATE T SET A = 1"), db::Error);
}

// The data modules on connections whose link goes once.
class DataModuleLoss : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Session.AppFolder = appFolder() + "/";
        Session.SQLFolder = Session.AppFolder + "SQL\\";
        dm_SetConnectionOpener([this](const db::ConnectionSettings&) -> std::unique_ptr<db::Connection> {
            return std::make_unique<FlakyConnection>(link, ++link.opened);
        });
    }
    void TearDown() override {
        dm_SetConnectionOpener({});
        CoreFixture::TearDown();
    }
    Link link;
};

TEST_F(DataModuleLoss, CompanyConnectionHasNoHandling) {
    TgData company;
    ASSERT_TRUE(company.ConnectDB_VEL("SQLOLEDB.1", "dbhost", "Velmora", "sa", "pw", "N"));
    link.lossesLeft = 1;
    sg_AddSQL("UPDATE T SET A = 1", "NEW");
    EXPECT_FALSE(company.vel_ExecSQL_NoTrans(1));
    EXPECT_EQ(link.opened, 1);
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::MessageBox), 1);
}

TEST_F(DataModuleLoss, LocalConnectionReconnectsAndTellsItsListener) {
    TtData local;
    int results = 0;
    local.OnConnectionResult = [&](TtData&) { ++results; };
    ASSERT_TRUE(local.ConnectDB_TIL());
    link.lossesLeft = 1;
    EXPECT_THROW(local.VelmoraTILL().query("SELECT 1"), db::ConnectionLost);
    EXPECT_EQ(link.opened, 2);
    EXPECT_EQ(results, 2);

    // A batch runs in a transaction: its lost link fails it whole, no reconnect.
    link.lossesLeft = 1;
    sg_AddSQL("UPDATE T SET A = 1", "NEW");
    EXPECT_FALSE(local.til_ExecSQL(1));
    EXPECT_EQ(link.opened, 2);
}

}  // namespace
