#pragma once

// The text-message tests: a local HTTP server on 127.0.0.1, fixed clocks, recording dialogs (a
// text-message routine shows none) and wait timers that fire only when a test says, so a held
// request times out without anyone sleeping.

#include "core/SysGlobals.h"
#include "core/SysWait.h"
#include "messaging/SysHTTPExchange.h"
#include "messaging/SysSMSGateway.h"
#include "support/FixedClocks.h"
#include "support/LocalHttpServer.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The exchange's wait timers while it lives: each records the milliseconds it was started with
// and expires when expire() is called during its wait.
class ManualWaitTimers {
public:
    ManualWaitTimers() {
        http_SetWaitTimer([this] { return std::make_unique<Timer>(*this); });
    }
    ~ManualWaitTimers() { http_SetWaitTimer({}); }
    ManualWaitTimers(const ManualWaitTimers&) = delete;
    ManualWaitTimers& operator=(const ManualWaitTimers&) = delete;

    std::vector<int> asked;  // the milliseconds of each wait, in order

    // The running wait's time is up.
    void expire() {
        ASSERT_NE(running_, nullptr) << "no wait is running";
        running_->fire();
    }

private:
    class Timer final : public TWaitTimer {
    public:
        explicit Timer(ManualWaitTimers& owner) : owner_(owner) {}
        ~Timer() override {
            if (owner_.running_ == this) owner_.running_ = nullptr;
        }
        void start(int Milliseconds, std::function<void()> Expire) override {
            owner_.asked.push_back(Milliseconds);
            owner_.running_ = this;
            expire_ = std::move(Expire);
        }
        void fire() {
            if (expire_) expire_();
        }

    private:
        ManualWaitTimers& owner_;
        std::function<void()> expire_;
    };
    Timer* running_ = nullptr;
};

class MessagingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Session = TSession{};
        Session.EXEVersion = QStringLiteral("14.47.0");
        smsgw_ClearSend();
        ASSERT_TRUE(server.listen());
    }
    void TearDown() override {
        EXPECT_TRUE(dialogs.calls.empty()) << "a text-message routine showed a dialog";
        Session = TSession{};
        smsgw_ClearSend();
    }

    // Sets SYS parameter number (in place of an earlier value).
    void param(int number, const QString& value) {
        for (TParameter& p : Session.Parameters)
            if (p.ParamCode == QLatin1String("SYS") && p.ParamNo == number) {
                p.ParamValue = value;
                return;
            }
        TParameter& p = Session.Parameters.add();
        p.ParamCode = QStringLiteral("SYS");
        p.ParamNo = number;
        p.ParamValue = value;
    }

    // A port on which nothing listens any more.
    static quint16 closedPort() {
        testsupport::LocalHttpServer gone;
        EXPECT_TRUE(gone.listen());
        const quint16 port = gone.port();
        gone.close();
        return port;
    }

    testsupport::FixedClocks clocks{testsupport::localTime(QStringLiteral("2024/03/01 08:30:05"))};
    RecordingDialogs dialogs;
    ManualWaitTimers timers;
    testsupport::LocalHttpServer server;
};
