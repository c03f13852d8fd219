#include "MessagingFixture.h"

#include "support/CaseNames.h"
#include "support/PeakResident.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>
#include <string>

using testsupport::HttpAnswer;
using testsupport::HttpRequest;

namespace {

const QString kInvalid = QStringLiteral("CANNOT SEND SMS\rInvalid Cellphone Number Format");

struct NumberCase {
    QString number;
    bool valid;
};

class CellNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CellNumbers, AreTenDigitsInGroupsOfThreeThreeAndFour) {
    EXPECT_EQ(smsgw_CheckCellNo(GetParam().number), GetParam().valid) << GetParam().number.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CellNumbers,
    ::testing::Values(NumberCase{"0821234567", true}, NumberCase{"082-123-4567", true},
                      NumberCase{"082.123.4567", true}, NumberCase{"(082)1234567", true},
                      NumberCase{"(082)-123-4567", true}, NumberCase{QStringLiteral("082\u25CF123\u25CF4567"), true},
                      NumberCase{"082-123.4567", true}, NumberCase{"(0821234567", true},
                      NumberCase{"082 123 4567", false}, NumberCase{"+27821234567", false},
                      NumberCase{"082123456", false}, NumberCase{"08212345678", false}, NumberCase{"", false},
                      NumberCase{"082--1234567", false}, NumberCase{"082-.123-4567", false},
                      NumberCase{"0821234567\n", false}, NumberCase{" 0821234567", false},
                      NumberCase{QStringLiteral("082\u2022123\u20224567"), false},
                      NumberCase{QStringLiteral("\uFF10821234567"), false}),
    [](const ::testing::TestParamInfo<NumberCase>& info) {
        return testsupport::spelledName(info.param.number) + (info.param.valid ? "_Valid" : "_Refused");
    });

struct MemberCase {
    const char* name;
    QString reply;
    QString member;
    QString value;
};

class ReplyMembers : public ::testing::TestWithParam<MemberCase> {};

TEST_P(ReplyMembers, AreReadByExactNameAsText) {
    EXPECT_EQ(smsgw_GetJSONValue(GetParam().reply, GetParam().member), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyMembers,
    ::testing::Values(MemberCase{"TextAmongOthers", R"({"status":"1","message":"ok"})", "status", "1"},
                      MemberCase{"WholeNumber", R"({"status":1})", "status", "1"},
                      MemberCase{"DecimalNumber", R"({"status":12.5})", "status", "12.5"},
                      MemberCase{"OtherLetterCase", R"({"Status":"1"})", "status", ""},
                      MemberCase{"True", R"({"ok":true})", "ok", "True"},
                      MemberCase{"False", R"({"ok":false})", "ok", "False"},
                      MemberCase{"Null", R"({"ok":null})", "ok", ""},
                      MemberCase{"AnObject", R"({"ok":{"a":1}})", "ok", ""},
                      MemberCase{"Missing", R"({"a":1})", "b", ""},
                      MemberCase{"NotJSON", "status=1", "status", ""},
                      MemberCase{"AnArray", R"(["status"])", "status", ""},
                      MemberCase{"NonAsciiText", QStringLiteral("{\"message\":\"caf\u00e9\"}"), "message", "caf?"},
                      MemberCase{"EmptyReply", "", "status", ""}),
    testsupport::NamedCase());

struct ScanCase {
    const char* name;
    QString reply;
    QString value;  // of the member "status"
};

class ReplyScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ReplyScan, ReadsTheFirstMemberOfTheNameAsWritten) {
    EXPECT_EQ(smsgw_GetJSONValue(GetParam().reply, QStringLiteral("status")), GetParam().value)
        << GetParam().reply.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Members, ReplyScan,
    ::testing::Values(
        ScanCase{"FirstOfTwo", R"({"status":"0","status":"1"})", "0"},
        ScanCase{"NumberWithFraction", R"({"status":1.0})", "1.0"},
        ScanCase{"NumberWithExponent", R"({"status":-0.50e+2})", "-0.50e+2"},
        ScanCase{"NumberBeyondDouble", R"({"status":12345678901234567890})", "12345678901234567890"},
        ScanCase{"StringEscapes", R"({"status":"a\"b\\c\/d\b\f\n\r\t\u0041\u00e9\ud83d\ude00"})",
                 QStringLiteral("a\"b\\c/d\b\f\n\r\tA\u00e9\U0001F600")},
        ScanCase{"NestedObjectNotCounted", R"({"a":{"status":"0"},"status":"1"})", "1"},
        ScanCase{"NestedArrayAndBracesInText", R"({"a":["status",{"status":2}],"b":"}{\"status\":3","status":"4"})", "4"},
        ScanCase{"BlanksAround", " \r\n{ \"status\" : \"1\" }\n", "1"},
        ScanCase{"FalseFirst", R"({"status":false,"status":true})", "False"},
        ScanCase{"NullFirst", R"({"status":null,"status":"1"})", ""},
        ScanCase{"EscapedName", R"({"st\u0061tus":"1"})", "1"},
        ScanCase{"SecondDocument", R"({"status":"1"} {"x":1})", ""},
        ScanCase{"TrailingComma", R"({"status":"1",})", ""},
        ScanCase{"LeadingZero", R"({"status":01})", ""},
        ScanCase{"BadEscape", R"({"status":"a\x"})", ""},
        ScanCase{"RawControlInText", "{\"status\":\"a\tb\\u0000\x01\"}", QStringLiteral("a\tb") + QChar(0) + QChar(1)},
        ScanCase{"Unclosed", R"({"status":"1")", ""},
        ScanCase{"BadNestedArray", R"({"a":[1,2,],"status":"1"})", ""},
        ScanCase{"SingleQuotes", R"({'status':'1'})", ""},
        ScanCase{"TooDeepANesting", "{\"a\":" + QString(100000, u'[') + QString(100000, u']') + ",\"status\":\"1\"}", ""}),
    testsupport::NamedCase());

class Gateways : public MessagingFixture {
protected:
    void SetUp() override {
        MessagingFixture::SetUp();
        params();
        server.answer(QStringLiteral("/http/send"), HttpAnswer::reply(200, "OK", R"({"status":"1","message":"Sent"})"));
        server.answer(QStringLiteral("/rest/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":"REST-KEY"})"));
        server.answer(QStringLiteral("/rest/v3/bulkmessages"), HttpAnswer::reply(202, "Accepted", "{}"));
        SmsSend.To = QStringLiteral("082-123-4567");
        SmsSend.Text = QStringLiteral("Hello");
    }
    // The gateways' parameters, all pointing at the local server; 238 is left to each test.
    void params() {
        param(99, QStringLiteral("VELMORA"));
        param(104, server.baseUrl() + "http/send?");
        param(105, QStringLiteral("gw-user"));
        param(106, QStringLiteral("gw&pass=1"));
        param(239, server.baseUrl() + "rest");
        param(240, QStringLiteral("rest-login"));
        param(241, QStringLiteral("rest-Pa55"));
    }
    void choose(const QString& gateway) { param(238, gateway); }

    // No password, token or key in the error text nor in any request's target seen as text.
    void expectNoSecretIn(const QString& text) {
        for (const QString& secret : {QStringLiteral("gw&pass=1"), QStringLiteral("gw%26pass%3D1"),
                                      QStringLiteral("rest-Pa55"), QStringLiteral("REST-KEY")})
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
};

TEST_F(Gateways, FormPostSendsEveryValueEncodedAndTheyArriveUnchanged) {
    choose(QStringLiteral("F"));
    SmsSend.Text = QStringLiteral("Pay 5+5 = 10 & more: caf\u00e9 \u20ac 100%");
    ASSERT_TRUE(smsgw_Send()) << SmsSend.ErrorText.toStdString();
    ASSERT_EQ(server.requests().size(), 1u);
    const HttpRequest& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QStringLiteral("/http/send"));
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.queryKeys(), (QStringList{"action", "username", "password", "to", "text", "from"}));
    EXPECT_EQ(r.queryValue("action"), QStringLiteral("message_send"));
    EXPECT_EQ(r.queryValue("username"), QStringLiteral("gw-user"));
    EXPECT_EQ(r.queryValue("password"), QStringLiteral("gw&pass=1"));
    EXPECT_EQ(r.queryValue("to"), QStringLiteral("082-123-4567"));
    EXPECT_EQ(r.queryValue("text"), SmsSend.Text);
    EXPECT_EQ(r.queryValue("from"), QStringLiteral("VELMORA"));  // the default sender for a blank From
    EXPECT_EQ(SmsSend.From, QStringLiteral("VELMORA"));
    EXPECT_TRUE(r.target.contains("&text=Pay%205%2B5%20%3D%2010%20%26%20more%3A%20caf%C3%A9%20%E2%82%AC%20100%25&"))
        << r.target.toStdString();
}

TEST_F(Gateways, FormPostKeepsTheCallersSender) {
    choose(QString());
    SmsSend.From = QStringLiteral("Depot 7");
    ASSERT_TRUE(smsgw_Send());
    EXPECT_EQ(server.requests().at(0).queryValue("from"), QStringLiteral("Depot 7"));
    EXPECT_EQ(SmsSend.From, QStringLiteral("Depot 7"));
}

struct FormReply {
    const char* name;
    HttpAnswer answer;
    QString error;  // empty: sent
};

class FormPostReplies : public Gateways, public ::testing::WithParamInterface<FormReply> {};

TEST_P(FormPostReplies, SucceedOnlyOnStatusOne) {
    server.answer(QStringLiteral("/http/send"), GetParam().answer);
    SmsSend.ErrorText = QStringLiteral("earlier");
    EXPECT_EQ(smsgw_SendFormPost(), GetParam().error.isEmpty());
    // A successful send leaves the reason of an earlier failure.
    EXPECT_EQ(SmsSend.ErrorText, GetParam().error.isEmpty() ? QStringLiteral("earlier") : GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FormPostReplies,
    ::testing::Values(
        FormReply{"StatusOne", HttpAnswer::reply(200, "OK", R"({"status":1})"), {}},
        FormReply{"StatusInOtherLetterCase", HttpAnswer::reply(200, "OK", R"({"Status":"1"})"),
                  "SMS Not Sent\r\rResponse Status = \rMessage = \rDetail = "},
        FormReply{"StatusZeroWithItsReason", HttpAnswer::reply(200, "OK", R"({"status":"0","message":"Refused","details":"No credit"})"),
                  "SMS Not Sent\r\rResponse Status = 0\rMessage = Refused\rDetail = No credit"},
        FormReply{"NotJSON", HttpAnswer::reply(200, "OK", "<html>sent</html>", "text/html"),
                  "SMS Not Sent\r\rResponse Status = \rMessage = \rDetail = "},
        // A reply naming no charset is UTF-8: "é" is one character, and so one "?".
        FormReply{"UTF8WithoutCharset", HttpAnswer::reply(200, "OK", "{\"status\":\"2\",\"message\":\"caf\xC3\xA9\"}", ""),
                  "SMS Not Sent\r\rResponse Status = 2\rMessage = caf?\rDetail = "},
        FormReply{"Latin1Charset", HttpAnswer::reply(200, "OK", "{\"status\":\"2\",\"message\":\"caf\xE9\"}",
                                    "application/json; charset=ISO-8859-1"),
                  "SMS Not Sent\r\rResponse Status = 2\rMessage = caf?\rDetail = "},
        FormReply{"ServerError", HttpAnswer::reply(500, "Internal Server Error", R"({"status":"1"})"),
                  "Error Sending Text Message\rHTTP Error: 500 - Internal Server Error"},
        // Only a 2xx reply is the gateway's answer.
        FormReply{"RedirectIsNoAnswer", HttpAnswer::reply(302, "Found", R"({"status":"1"})"), "Error Sending Text Message\rHTTP Error: 302 - Found"},
        FormReply{"NotModifiedIsNoAnswer", HttpAnswer::reply(304, "Not Modified", ""), "Error Sending Text Message\rHTTP Error: 304 - Not Modified"},
        // Control characters of the status line show as blanks: no line of the text is forged.
        FormReply{"ForgedReasonPhrase", HttpAnswer::reply(400, "Bad\rInjected: 1\tx", R"({"status":"1"})"),
                  "Error Sending Text Message\rHTTP Error: 400 - Bad Injected: 1 x"},
        // The first "status" counts, and a number is read as written.
        FormReply{"FirstStatusCounts", HttpAnswer::reply(200, "OK", R"({"status":"0","status":"1","message":"first"})"),
                  "SMS Not Sent\r\rResponse Status = 0\rMessage = first\rDetail = "},
        FormReply{"NumberAsWritten", HttpAnswer::reply(200, "OK", R"({"status":1.0})"),
                  "SMS Not Sent\r\rResponse Status = 1.0\rMessage = \rDetail = "},
        // A long member shows with its first 2,000 characters.
        FormReply{"LongMembersCut", HttpAnswer::reply(200, "OK", R"({"status":"0","message":")" + QByteArray(5000, 'm') + R"(","details":")" +
                                                   QByteArray(3000, 'd') + "\"}"),
                  "SMS Not Sent\r\rResponse Status = 0\rMessage = " + QString(2000, u'm') + "\rDetail = " +
                      QString(2000, u'd')}),
    testsupport::NamedCase());

TEST_F(Gateways, FormPostTransportFailuresAndBadURLs) {
    server.answer(QStringLiteral("/http/send"), HttpAnswer::hold());
    server.onRequest = [this](const HttpRequest&) { timers.expire(); };
    EXPECT_FALSE(smsgw_SendFormPost());
    EXPECT_EQ(SmsSend.ErrorText, QStringLiteral("Error Sending Text Message\rNo reply within 30000 ms"));
    EXPECT_EQ(timers.asked, std::vector<int>{kFormPostTimeOut});

    server.onRequest = nullptr;
    server.answer(QStringLiteral("/http/send"), HttpAnswer::drop());
    EXPECT_FALSE(smsgw_SendFormPost());
    EXPECT_TRUE(SmsSend.ErrorText.startsWith(QStringLiteral("Error Sending Text Message\r")));
    EXPECT_GT(SmsSend.ErrorText.size(), 27);
    const std::size_t reached = server.requests().size();

    params();
    param(104, "http://127.0.0.1:" + QString::number(closedPort()) + "/send?");
    EXPECT_FALSE(smsgw_SendFormPost());
    EXPECT_EQ(SmsSend.ErrorText, QStringLiteral("Error Sending Text Message\rConnection refused"));

    for (const QString& start : {QStringLiteral("file:///tmp/sms?"), QStringLiteral("http://bad host/send?"),
                                 QStringLiteral("send?")}) {
        params();
        param(104, start);
        EXPECT_FALSE(smsgw_SendFormPost());
        EXPECT_TRUE(SmsSend.ErrorText.startsWith(QStringLiteral("Error Sending Text Message\rInvalid URL")))
            << SmsSend.ErrorText.toStdString();
        expectNoSecretIn(SmsSend.ErrorText);
    }
    EXPECT_EQ(server.requests().size(), reached);
}

struct Choice {
    QString parameter;
    const char* path;
};

struct OversizedReply {
    const char* name;
    QString gateway;  // SYS parameter 238
    HttpAnswer answer;
    QString error;
};

HttpAnswer bigHeaderLine() {
    HttpAnswer answer = HttpAnswer::reply(200, "OK", R"({"status":"1"})");
    answer.headers.append({"X-Big", QByteArray(200 << 10, 'x')});
    return answer;
}

class OversizedReplies : public Gateways, public ::testing::WithParamInterface<OversizedReply> {};

// The reply is made as the server writes it: neither the server nor the client holds it whole.
TEST_P(OversizedReplies, FailTheSendAtTheirBoundWithinTheTimeOut) {
    const OversizedReply& c = GetParam();
    choose(c.gateway);
    server.answer(QStringLiteral("/http/send"), c.answer);
    server.answer(QStringLiteral("/rest/Authentication"), c.answer);
    bool sent = true;
    QElapsedTimer clock;
    clock.start();
    const double growth = testsupport::peakResidentGrowthMB([&] { sent = smsgw_Send(); });
    const qint64 elapsed = clock.elapsed();
    RecordProperty("peakResidentGrowthMB", std::to_string(growth));
    RecordProperty("exchangeMilliseconds", std::to_string(elapsed));
    EXPECT_FALSE(sent);
    EXPECT_EQ(SmsSend.ErrorText, c.error);
    EXPECT_LT(growth, 20.0);
    EXPECT_LT(elapsed, kFormPostTimeOut);
    EXPECT_EQ(server.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, OversizedReplies,
    ::testing::Values(
        OversizedReply{"FormPostBody50MB", "F", HttpAnswer::stream(200, "OK", 0, 50 << 20),
                       "Error Sending Text Message\rThe reply is larger than 1 MiB"},
        OversizedReply{"FormPostHeaders20MB", "F", HttpAnswer::stream(200, "OK", 20 << 20, 0),
                       "Error Sending Text Message\rThe reply's headers are larger than 64 KiB"},
        OversizedReply{"FormPostOneHeaderLineOf200KiB", "F", bigHeaderLine(),
                       "Error Sending Text Message\rThe reply's headers are larger than 64 KiB"},
        // No line of the reply is whole when it fails, and its bytes have come all the same.
        OversizedReply{"FormPostStatusLineOf200KiB", "F",
                       HttpAnswer::reply(200, QByteArray(200 << 10, 'x'), R"({"status":"1"})"),
                       "Error Sending Text Message\rThe reply's headers are larger than 64 KiB"},
        OversizedReply{"RESTErrorBody50MB", "C", HttpAnswer::stream(401, "Unauthorized", 0, 50 << 20),
                       "Authentication Failed:\r\nIndy Exception: The reply is larger than 1 MiB"},
        OversizedReply{"RESTHeaders20MB", "C", HttpAnswer::stream(200, "OK", 20 << 20, 0),
                       "Authentication Failed:\r\nIndy Exception: The reply's headers are larger than 64 KiB"}),
    testsupport::NamedCase());

const QString kTooLong = QStringLiteral("The request is too long: its request line and headers are larger than 960 KiB");

struct OversizedRequest {
    const char* name;
    QString gateway;       // SYS parameter 238
    int parameter;         // set to value, "{server}" standing for the server's host and port (0: none)
    QString value;
    QByteArray token;      // the REST sign-in's key (empty: the usual one)
    qsizetype textLength;  // of the message (0: the usual one)
    QString error;
    std::size_t requests;  // that reach the server
};
void PrintTo(const OversizedRequest& c, std::ostream* os) { *os << c.name; }

class OversizedRequests : public Gateways, public ::testing::WithParamInterface<OversizedRequest> {};

// A request whose line and headers are too long to send is refused before anything is sent, not
// even a connection made, and the gateway's text says so in its usual frame; the request before
// it (the REST sign-in) is sent as ever.
TEST_P(OversizedRequests, FailBeforeSendingAndSaySo) {
    const OversizedRequest& c = GetParam();
    choose(c.gateway);
    if (c.parameter) param(c.parameter, QString(c.value).replace("{server}", "127.0.0.1:" + QString::number(server.port())));
    if (!c.token.isEmpty())
        server.answer(QStringLiteral("/rest/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":")" + c.token + "\"}"));
    if (c.textLength) SmsSend.Text = QString(c.textLength, u'x');
    EXPECT_FALSE(smsgw_Send());
    EXPECT_EQ(SmsSend.ErrorText, c.error);
    EXPECT_EQ(server.requests().size(), c.requests);
    EXPECT_EQ(server.connections(), int(c.requests));
}

const QString kLong(1'049'000, u'u');

INSTANTIATE_TEST_SUITE_P(
    Bounds, OversizedRequests,
    ::testing::Values(
        // The text and the login travel in the form post's URL, and so does a login written into
        // its start, which goes as a header.
        OversizedRequest{"FormPostTextOf1049000Characters", "F", 0, {}, {}, 1'049'000,
                         "Error Sending Text Message\r" + kTooLong, 0},
        OversizedRequest{"FormPostUserOf1049000Characters", "F", 105, kLong, {}, 0,
                         "Error Sending Text Message\r" + kTooLong, 0},
        OversizedRequest{"FormPostURLLoginOf1049000Characters", "F", 104, "http://gw:" + kLong + "@{server}/http/send?",
                         {}, 0, "Error Sending Text Message\r" + kTooLong, 0},
        // The login and the key travel in the REST requests' Authorization header.
        OversizedRequest{"RESTLoginOf1049000Characters", "C", 240, kLong, {}, 0,
                         "Authentication Failed:\r\nIndy Exception: " + kTooLong, 0},
        OversizedRequest{"RESTKeyOf1000000Characters", "C", 0, {}, QByteArray(1'000'000, 'k'), 0,
                         "SMS Not Sent\r\nIndy Exception: " + kTooLong, 1}),
    testsupport::NamedCase());

// The REST gateway carries the text in the request's body, which has no bound of its own: a long
// one goes out whole, and what the server answers decides.
TEST_F(Gateways, ALongTextGoesOutWholeInTheRESTBody) {
    choose(QStringLiteral("C"));
    SmsSend.Text = QString(1'049'000, u'x');
    ASSERT_TRUE(smsgw_Send()) << SmsSend.ErrorText.left(300).toStdString();
    ASSERT_EQ(server.requests().size(), 2u);
    const QJsonObject sent = QJsonDocument::fromJson(server.requests()[1].body).object();
    EXPECT_EQ(sent.value("messages").toArray().at(0).toObject().value("content").toString(), SmsSend.Text);

    server.answer(QStringLiteral("/rest/v3/bulkmessages"), HttpAnswer::reply(413, "Payload Too Large", "too long"));
    EXPECT_FALSE(smsgw_Send());
    EXPECT_EQ(SmsSend.ErrorText, QStringLiteral("SMS Not Sent\r\nHTTP Error: 413 - Payload Too Large. Server Response: too long"));
}

TEST_F(Gateways, AReplyOfOneMebibyteIsReadAndOneByteMoreIsNot) {
    const QByteArray start = R"({"status":"1","pad":")";
    QByteArray body = start + QByteArray((1 << 20) - start.size() - 2, 'p') + "\"}";
    ASSERT_EQ(body.size(), 1 << 20);
    server.answer(QStringLiteral("/http/send"), HttpAnswer::reply(200, "OK", body));
    EXPECT_TRUE(smsgw_SendFormPost()) << SmsSend.ErrorText.left(200).toStdString();
    body.insert(start.size(), 'p');
    server.answer(QStringLiteral("/http/send"), HttpAnswer::reply(200, "OK", body));
    EXPECT_FALSE(smsgw_SendFormPost());
    EXPECT_EQ(SmsSend.ErrorText, QStringLiteral("Error Sending Text Message\rThe reply is larger than 1 MiB"));
}

class DroppedConnection : public Gateways, public ::testing::WithParamInterface<Choice> {};

// The server reads the request, then closes the connection without a word; an answer would be
// ready for a second request, which must never come.
TEST_P(DroppedConnection, TheRequestIsSentOnceAndTheSendFails) {
    choose(GetParam().parameter);
    server.script(HttpAnswer::drop());
    EXPECT_FALSE(smsgw_Send());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, QString::fromLatin1(GetParam().path));
    EXPECT_EQ(server.connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Gateway, DroppedConnection,
                         ::testing::Values(Choice{"F", "/http/send"}, Choice{"C", "/rest/Authentication"}),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             return std::string(info.param.parameter == "C" ? "RESTSignIn" : "FormPost");
                         });

struct ConfiguredURL {
    const char* name;
    QString gateway;  // SYS parameter 238
    QString value;    // of SYS parameter 104 (form post) or 239 (REST)
    QString error;
};

class ConfiguredURLs : public Gateways, public ::testing::WithParamInterface<ConfiguredURL> {};

// A URL that cannot be read is never shown; one that can is shown without its query.
TEST_P(ConfiguredURLs, AreRefusedWithoutShowingAQueryOrAnUnreadableURL) {
    const ConfiguredURL& c = GetParam();
    choose(c.gateway);
    param(c.gateway == "C" ? 239 : 104, c.value);
    EXPECT_FALSE(smsgw_Send());
    EXPECT_EQ(SmsSend.ErrorText, c.error);
    expectNoSecretIn(SmsSend.ErrorText);
    for (const QString& part : {QStringLiteral("action="), QStringLiteral("gw-user"), QStringLiteral("rest-login")})
        EXPECT_FALSE(SmsSend.ErrorText.contains(part)) << SmsSend.ErrorText.toStdString();
    EXPECT_TRUE(server.requests().empty());
}

const QString kFormPostNotValid =
    QStringLiteral("Error Sending Text Message\rInvalid URL: the configured URL is not valid (SYS parameter 104)");
const QString kRESTNotValid = QStringLiteral(
    "Authentication Failed:\r\nFailed during request setup: Invalid URL: the configured URL is not valid (SYS "
    "parameter 239)");
const QString kOnlyHttp = QStringLiteral("\": only http:// and https:// addresses can be used");

INSTANTIATE_TEST_SUITE_P(
    Values, ConfiguredURLs,
    ::testing::Values(
        ConfiguredURL{"FormPostBlank", "F", "", kFormPostNotValid},
        ConfiguredURL{"FormPostNoScheme", "F", "send?", kFormPostNotValid},
        ConfiguredURL{"FormPostBlankInHost", "F", "http://bad host/send?", kFormPostNotValid},
        ConfiguredURL{"FormPostBadPort", "F", "http://127.0.0.1:99999/send?", kFormPostNotValid},
        ConfiguredURL{"FormPostFileScheme", "F", "file:///tmp/sms?",
                      "Error Sending Text Message\rInvalid URL \"file:///tmp/sms" + kOnlyHttp},
        // Without its "?" the start takes the values into the path: only the start is shown.
        ConfiguredURL{"FormPostFileSchemeWithoutQueryMark", "F", "file:///tmp/sms",
                      "Error Sending Text Message\rInvalid URL \"file:///tmp/sms" + kOnlyHttp},
        ConfiguredURL{"FormPostFtpWithLogin", "F", "ftp://gw-user:gw-pass@files.example/sms?",
                      "Error Sending Text Message\rInvalid URL \"ftp://files.example/sms" + kOnlyHttp},
        ConfiguredURL{"RESTBlank", "C", "", kRESTNotValid},
        ConfiguredURL{"RESTBlankInHost", "C", "http://bad host/rest", kRESTNotValid},
        ConfiguredURL{"RESTFileSchemeWithQuery", "C", "file:///tmp/rest?key=REST-KEY",
                      "Authentication Failed:\r\nFailed during request setup: Invalid URL \"file:///tmp/rest" + kOnlyHttp}),
    testsupport::NamedCase());

TEST_F(Gateways, RESTSignsInThenSendsOneMessageWithItsId) {
    choose(QStringLiteral("C"));
    SmsSend.From = QStringLiteral("ignored");
    SmsSend.Text = QStringLiteral("Service due \u2713");
    ASSERT_TRUE(smsgw_Send()) << SmsSend.ErrorText.toStdString();
    ASSERT_EQ(server.requests().size(), 2u);
    const HttpRequest& signIn = server.requests()[0];
    EXPECT_EQ(signIn.path, QStringLiteral("/rest/Authentication"));
    ASSERT_TRUE(signIn.basic());
    EXPECT_EQ(*signIn.basic(), std::pair(QStringLiteral("rest-login"), QStringLiteral("rest-Pa55")));
    const HttpRequest& send = server.requests()[1];
    EXPECT_EQ(send.method, "POST");
    EXPECT_EQ(send.path, QStringLiteral("/rest/v3/bulkmessages"));
    ASSERT_TRUE(send.basic());
    EXPECT_EQ(*send.basic(), std::pair(QStringLiteral("REST-KEY"), QString()));
    EXPECT_EQ(send.body, R"({"messages":[{"content":"Service due \u2713","destination":"082-123-4567",)"
                         R"("messageId":"single-id-20240301083005000"}]})");
}

class GatewayChoice : public Gateways, public ::testing::WithParamInterface<Choice> {};

TEST_P(GatewayChoice, OnlyAnUpperCaseCChoosesREST) {
    choose(GetParam().parameter);
    ASSERT_TRUE(smsgw_Send());
    EXPECT_EQ(server.requests().at(0).path, QString::fromLatin1(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(Parameter238, GatewayChoice,
                         ::testing::Values(Choice{"C", "/rest/Authentication"}, Choice{"c", "/http/send"},
                                           Choice{"", "/http/send"}, Choice{"C ", "/http/send"}),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             return testsupport::spelledName(info.param.parameter);
                         });

TEST_F(Gateways, ARefusedNumberReachesNoServer) {
    for (const QString& gateway : {QStringLiteral("C"), QStringLiteral("F")}) {
        params();
        choose(gateway);
        SmsSend.To = QStringLiteral("082 123 4567");
        EXPECT_FALSE(smsgw_Send());
        EXPECT_EQ(SmsSend.ErrorText, kInvalid);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Gateways, RESTFailuresTellWhichStepFailed) {
    choose(QStringLiteral("C"));
    server.answer(QStringLiteral("/rest/Authentication"), HttpAnswer::reply(401, "Unauthorized", R"({"error":"login"})"));
    EXPECT_FALSE(smsgw_Send());
    EXPECT_EQ(SmsSend.ErrorText,
              QStringLiteral("Authentication Failed:\r\nHTTP Error: 401 - Unauthorized. Server Response: {\"error\":\"login\"}"));

    server.answer(QStringLiteral("/rest/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":"REST-KEY"})"));
    server.answer(QStringLiteral("/rest/v3/bulkmessages"), HttpAnswer::reply(400, "Bad Request", "bad number"));
    EXPECT_FALSE(smsgw_Send());
    EXPECT_EQ(SmsSend.ErrorText,
              QStringLiteral("SMS Not Sent\r\nHTTP Error: 400 - Bad Request. Server Response: bad number"));
    expectNoSecretIn(SmsSend.ErrorText);

    server.answer(QStringLiteral("/rest/v3/bulkmessages"), HttpAnswer::hold());
    server.onRequest = [this](const HttpRequest& r) {
        if (r.path.endsWith(QStringLiteral("bulkmessages"))) timers.expire();
    };
    timers.asked.clear();
    EXPECT_FALSE(smsgw_Send());
    EXPECT_EQ(SmsSend.ErrorText, QStringLiteral("SMS Not Sent\r\nIndy Exception: No reply within 30000 ms"));
    EXPECT_EQ(timers.asked, (std::vector<int>{30000, 30000}));

    params();
    choose(QStringLiteral("C"));
    param(239, QStringLiteral("file:///tmp/rest?key=REST-KEY"));
    EXPECT_FALSE(smsgw_Send());
    EXPECT_EQ(SmsSend.ErrorText, QStringLiteral("Authentication Failed:\r\nFailed during request setup: Invalid URL "
                                                "\"file:///tmp/rest\": only http:// and https:// "
                                                "addresses can be used"));
}

TEST_F(Gateways, ASendBegunWhileAnotherWaitsIsRefusedAtOnce) {
    for (const QString& gateway : {QStringLiteral("C"), QStringLiteral("F")}) {
        params();
        choose(gateway);
        server.answer(QStringLiteral("/http/send"), HttpAnswer::hold());
        server.answer(QStringLiteral("/rest/Authentication"), HttpAnswer::hold());
        const std::size_t before = server.requests().size();
        bool inner = true;
        QString innerError;
        server.onRequest = [&](const HttpRequest&) {
            // What a timer's slot would do while the first send waits.
            const TSmsSend outer = SmsSend;
            smsgw_ClearSend();
            SmsSend.To = QStringLiteral("0820000000");
            inner = smsgw_Send();
            innerError = SmsSend.ErrorText;
            SmsSend = outer;
            timers.expire();
        };
        EXPECT_FALSE(smsgw_Send());
        EXPECT_FALSE(inner);
        EXPECT_EQ(innerError, QStringLiteral("CANNOT SEND SMS\rAnother text message is still being sent"));
        EXPECT_EQ(server.requests().size(), before + 1);
        server.onRequest = nullptr;
    }
}

TEST_F(Gateways, ClearSendEmptiesEveryValue) {
    SmsSend = TSmsSend{"a", "b", "c", "d"};
    smsgw_ClearSend();
    EXPECT_TRUE(SmsSend.From.isEmpty() && SmsSend.To.isEmpty() && SmsSend.Text.isEmpty() && SmsSend.ErrorText.isEmpty());
}

}  // namespace
