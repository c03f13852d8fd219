#include "support/SmsGatewayServer.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"

namespace testsupport {

namespace {

const QString kPath = QStringLiteral("/sms/send");

SentSms messageOf(const HttpRequest& request) { return {request.queryValue("to"), request.queryValue("text")}; }

}  // namespace

void PrintTo(const SentSms& sms, std::ostream* os) {
    *os << "{" << sms.to.toStdString() << ": \"" << sms.text.toStdString() << "\"}";
}

void setParameter(const QString& code, int number, const QString& value) {
    for (TParameter& p : Session.Parameters)
        if (p.ParamCode == code && p.ParamNo == number) {
            p.ParamValue = value;
            return;
        }
    TParameter& p = Session.Parameters.add();
    p.ParamCode = code;
    p.ParamNo = number;
    p.ParamValue = value;
}

SmsGatewayServer::SmsGatewayServer() {
    EXPECT_TRUE(server.listen());
    server.onRequest = [this](const HttpRequest& request) {
        if (request.path != kPath) return;
        const SentSms sms = messageOf(request);
        if (onMessage) onMessage(sms);
        server.script(failing_.contains(sms.to)
                          ? HttpAnswer::reply(200, "OK", R"({"status":"0","message":"Refused","details":"Bad number"})")
                          : HttpAnswer::reply(200, "OK", R"({"status":"1","message":"Sent"})"));
    };
}

std::vector<std::pair<int, QString>> SmsGatewayServer::parameters() const {
    return {{104, server.baseUrl() + "sms/send?"},
            {105, QStringLiteral("gw-user")},
            {106, QStringLiteral("gw-pass")},
            {238, QString()}};
}

void SmsGatewayServer::useInSession() const {
    for (const auto& [number, value] : parameters()) setParameter(QStringLiteral("SYS"), number, value);
}

QString SmsGatewayServer::parameterControlRows() const {
    QStringList rows;
    for (const auto& [number, value] : parameters())
        rows << "('" + Session.Suite + "', 'M', 'SYS', " + QString::number(number) + ", 'Gateway', " +
                    sg_QuotedStr(value) + ")";
    return "INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue])"
           " VALUES " +
           rows.join(", ") + " ;";
}

std::vector<SentSms> SmsGatewayServer::messages() const {
    std::vector<SentSms> out;
    for (const HttpRequest& request : server.requests())
        if (request.path == kPath) out.push_back(messageOf(request));
    return out;
}

}  // namespace testsupport
