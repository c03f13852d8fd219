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
#include "support/ManualWaitTimers.h"
#include "support/RecordingDialogs.h"
#include "support/SmsGatewayServer.h"
#include "support/TextPrinting.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
    void param(int number, const QString& value) { testsupport::setParameter(QStringLiteral("SYS"), number, value); }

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
