#pragma once

// The form-post text-message gateway played by the local HTTP server: every message that
// reaches it is recorded with its number and decoded text, and each number is answered
// "status":"1" (sent) unless a test makes it fail. The exchange's wait timers are manual, so no
// wait runs on a real clock.

#include "support/LocalHttpServer.h"
#include "support/ManualWaitTimers.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace testsupport {

struct SentSms {
    QString to;
    QString text;
    bool operator==(const SentSms&) const = default;
};
void PrintTo(const SentSms& sms, std::ostream* os);

// Sets a parameter of the session's list (in place of an earlier value).
void setParameter(const QString& code, int number, const QString& value);

class SmsGatewayServer {
public:
    SmsGatewayServer();  // listening
    SmsGatewayServer(const SmsGatewayServer&) = delete;
    SmsGatewayServer& operator=(const SmsGatewayServer&) = delete;

    // The SYS parameters that send through this gateway: 104 (its address), 105, 106, and 238
    // blank for the form post.
    std::vector<std::pair<int, QString>> parameters() const;
    // Puts them into the session's parameter list.
    void useInSession() const;
    // The same as the common database's parameter defaults (rows of zcSysParmControl), for a
    // sign-in that loads its parameters.
    QString parameterControlRows() const;

    // Messages to these numbers are refused with "status":"0"; every other number is sent.
    void refuse(const QStringList& numbers) { failing_ = QSet<QString>(numbers.begin(), numbers.end()); }
    // Every message that reached the gateway, in order (refused ones too).
    std::vector<SentSms> messages() const;
    // Runs when a message has arrived, before it is answered.
    std::function<void(const SentSms&)> onMessage;

    LocalHttpServer server;
    ManualWaitTimers timers;

private:
    QSet<QString> failing_;
};

}  // namespace testsupport
