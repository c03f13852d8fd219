#include "MessagingFixture.h"

#include "messaging/SysMyMobileAPI.h"
#include "support/CaseNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <string>

using testsupport::HttpAnswer;
using testsupport::HttpRequest;

namespace {

const QString kNotAuthenticated =
    QStringLiteral("Failed during request setup: Not authenticated. Please call Authenticate first.");

QJsonObject jsonOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

class MyMobileAPI : public MessagingFixture {
protected:
    void SetUp() override {
        MessagingFixture::SetUp();
        api.setBaseURL(server.baseUrl() + "api");
        api.setUsername(QStringLiteral("fleet-login"));
        api.setPassword(QStringLiteral("Login:Pa55"));
        api.setLogMessages(&log);
    }

    // Signs in with the token KEY-123; the requests recorded so far are forgotten.
    void signIn() {
        server.answer(QStringLiteral("/api/Authentication"),
                      HttpAnswer::reply(200, "OK", R"({"token":"KEY-123","expires":"never"})"));
        ASSERT_TRUE(api.Authenticate()) << api.LastErrorMessage().toStdString();
        requestsBefore = server.requests().size();
        log.clear();
    }
    std::vector<HttpRequest> later() const {
        return {server.requests().begin() + qsizetype(requestsBefore), server.requests().end()};
    }

    QStringList log;
    TSysMyMobileAPI api;
    std::size_t requestsBefore = 0;
};

TEST_F(MyMobileAPI, StartsUnauthenticatedAndBaseURLAlwaysEndsInASlash) {
    TSysMyMobileAPI fresh;
    EXPECT_EQ(fresh.BaseURL(), QString());
    EXPECT_EQ(fresh.ReponseTimeOut(), 30000);
    EXPECT_FALSE(fresh.IsAuthenticated());
    EXPECT_EQ(fresh.APIKey(), QString());
    EXPECT_EQ(fresh.LastBalance(), 0);
    EXPECT_EQ(fresh.LogMessages(), nullptr);
    fresh.setBaseURL(QStringLiteral("https://rest.example/v1"));
    EXPECT_EQ(fresh.BaseURL(), QStringLiteral("https://rest.example/v1/"));
    fresh.setBaseURL(QStringLiteral("https://rest.example/v2/"));
    EXPECT_EQ(fresh.BaseURL(), QStringLiteral("https://rest.example/v2/"));
}

TEST_F(MyMobileAPI, AuthenticatePostsTheLoginAsBasicAndJSONAndKeepsTheToken) {
    signIn();
    EXPECT_TRUE(api.IsAuthenticated());
    EXPECT_EQ(api.APIKey(), QStringLiteral("KEY-123"));
    ASSERT_EQ(server.requests().size(), 1u);
    const HttpRequest& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QStringLiteral("/api/Authentication"));
    ASSERT_TRUE(r.basic());
    EXPECT_EQ(r.basic()->first, QStringLiteral("fleet-login"));
    EXPECT_EQ(r.basic()->second, QStringLiteral("Login:Pa55"));
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(r.header("User-Agent"), "velFLT/14.47.0");
    const QJsonObject body = jsonOf(r.body);
    EXPECT_EQ(body.value("username").toString(), QStringLiteral("fleet-login"));
    EXPECT_EQ(body.value("password").toString(), QStringLiteral("Login:Pa55"));
    EXPECT_EQ(body.size(), 2);
}

struct AuthCase {
    const char* name;
    int status;
    QByteArray reason;
    QByteArray body;
    QString error;  // empty: success
};

class AuthenticateAnswers : public MyMobileAPI, public ::testing::WithParamInterface<AuthCase> {};

TEST_P(AuthenticateAnswers, OnlyAStatus200WithATokenSignsIn) {
    const AuthCase& c = GetParam();
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::reply(c.status, c.reason, c.body));
    EXPECT_EQ(api.Authenticate(), c.error.isEmpty());
    EXPECT_EQ(api.LastErrorMessage(), c.error);
    EXPECT_EQ(api.IsAuthenticated(), c.error.isEmpty());
    EXPECT_EQ(api.LastResponse(), QString::fromUtf8(c.body));
    if (!c.error.isEmpty()) {
        EXPECT_EQ(api.APIKey(), QString());
    }
    EXPECT_EQ(server.requests().size(), 1u);  // a redirect is not followed
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AuthenticateAnswers,
    ::testing::Values(
        AuthCase{"Status200WithAToken", 200, "OK", R"({"token":"T1"})", {}},
        AuthCase{"Status401", 401, "Unauthorized", R"({"error":"bad login"})",
                 R"(HTTP Error: 401 - Unauthorized. Server Response: {"error":"bad login"})"},
        AuthCase{"Status202", 202, "Accepted", R"({"token":"T1"})", R"(HTTP Error: 202 - Accepted. Server Response: {"token":"T1"})"},
        AuthCase{"RedirectNotFollowed", 302, "Found", "", "HTTP Error: 302 - Found. Server Response: "},
        AuthCase{"EmptyToken", 200, "OK", R"({"token":""})", "Authentication successful, but no API key was returned."},
        AuthCase{"NullToken", 200, "OK", R"({"token":null})", R"(Failed to parse "token" from JSON response.)"},
        AuthCase{"NoTokenMember", 200, "OK", R"({"key":"T1"})", R"(Failed to parse "token" from JSON response.)"},
        AuthCase{"TokenAnObject", 200, "OK", R"({"token":{"v":"T1"}})", R"(Failed to parse "token" from JSON response.)"},
        AuthCase{"NotJSON", 200, "OK", "<html>signed in</html>", "Failed to parse JSON response from server."},
        AuthCase{"JSONArray", 200, "OK", R"(["T1"])", "Failed to parse JSON response from server."},
        // Control characters of the status line show as blanks: no line of the text is forged.
        AuthCase{"ForgedReasonPhrase", 401, "Bad\rInjected: 1", "no", "HTTP Error: 401 - Bad Injected: 1. Server Response: no"}),
    testsupport::NamedCase());

TEST_F(MyMobileAPI, AChallengeOn401IsReadAsTheStatusWithItsBody) {
    HttpAnswer challenge = HttpAnswer::reply(401, "Unauthorized", "denied", "text/plain");
    challenge.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"sms\""));
    server.answer(QStringLiteral("/api/Authentication"), challenge);
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage(), QStringLiteral("HTTP Error: 401 - Unauthorized. Server Response: denied"));
}

TEST_F(MyMobileAPI, KeyOperationsBeforeAuthenticateSendNothing) {
    EXPECT_FALSE(api.CheckAPIKeyValid());
    EXPECT_EQ(api.LastErrorMessage(), kNotAuthenticated);
    EXPECT_FALSE(api.GetBalance());
    EXPECT_EQ(api.LastErrorMessage(), kNotAuthenticated);
    EXPECT_FALSE(api.SendSingleMessage(QStringLiteral("0821234567"), QStringLiteral("Hi"), QString()));
    EXPECT_EQ(api.LastErrorMessage(), kNotAuthenticated);
    // A failed sign-in leaves it unauthenticated too.
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":""})"));
    EXPECT_FALSE(api.Authenticate());
    EXPECT_FALSE(api.GetBalance());
    EXPECT_EQ(api.LastErrorMessage(), kNotAuthenticated);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("!  [03/01-08:30:05]  Not authenticated. Please call Authenticate first.")));
}

struct KeyCase {
    const char* name;
    const char* operation;  // "check" or "balance"
    int status;
    QByteArray body;
    bool result;
    QString error;
    double balance;
};

class KeyAnswers : public MyMobileAPI, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyAnswers, ReadTheirMemberWithTheKeyAsBasicUser) {
    const KeyCase& c = GetParam();
    signIn();
    const bool check = QByteArray(c.operation) == "check";
    const QString path = check ? QStringLiteral("/api/Authentication") : QStringLiteral("/api/v3/balance");
    const QByteArray reason = c.status == 202 ? "Accepted" : c.status == 403 ? "Forbidden" : "OK";
    server.answer(path, HttpAnswer::reply(c.status, reason, c.body));
    EXPECT_EQ(check ? api.CheckAPIKeyValid() : api.GetBalance(), c.result);
    EXPECT_EQ(api.LastErrorMessage(), c.error);
    if (check) {
        EXPECT_EQ(api.LastAuthCheck(), c.result);
    } else {
        EXPECT_DOUBLE_EQ(api.LastBalance(), c.balance);
    }
    const std::vector<HttpRequest> sent = later();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, path);
    ASSERT_TRUE(sent[0].basic());
    EXPECT_EQ(sent[0].basic()->first, QStringLiteral("KEY-123"));
    EXPECT_EQ(sent[0].basic()->second, QString());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, KeyAnswers,
    ::testing::Values(
        KeyCase{"CheckTrue", "check", 200, R"({"authenticated":true})", true, {}, 0},
        KeyCase{"CheckTrueOn202", "check", 202, R"({"authenticated":true})", true, {}, 0},
        KeyCase{"CheckFalse", "check", 200, R"({"authenticated":false})", false, "Authentication check returned false.", 0},
        KeyCase{"CheckNotABoolean", "check", 200, R"({"authenticated":"yes"})", false, "Authentication check returned false.", 0},
        KeyCase{"CheckNotJSON", "check", 200, "yes", false, "Failed to parse JSON response for CheckAPIKeyValid.", 0},
        KeyCase{"BalanceAsText", "balance", 200, R"({"balance":"12.50"})", true, {}, 12.5},
        KeyCase{"BalanceAsNumberOn202", "balance", 202, R"({"balance":7.25,"currency":"ZAR"})", true, {}, 7.25},
        KeyCase{"BalanceNotANumber", "balance", 200, R"({"balance":"abc"})", true, {}, 0},
        KeyCase{"BalanceABoolean", "balance", 200, R"({"balance":true})", true, {}, 0},
        KeyCase{"BalanceMissing", "balance", 200, R"({"credit":5})", false, "Balance field not found in response.", 0},
        KeyCase{"BalanceNotJSON", "balance", 200, "5", false, "Failed to parse JSON response for GetBalance.", 0},
        KeyCase{"BalanceForbidden", "balance", 403, "no", false, "HTTP Error: 403 - Forbidden. Server Response: no", 0}),
    testsupport::NamedCase());

TEST_F(MyMobileAPI, MessagesTravelAsPureASCIIJSONWithMessageIdOnlyWhenGiven) {
    signIn();
    server.answer(QStringLiteral("/api/v3/bulkmessages"), HttpAnswer::reply(202, "Accepted", R"({"id":9})"));
    const QString text = QStringLiteral("Caf\u00e9 \u20ac5 \"ok\"\\ \U0001F600\nend");
    ASSERT_TRUE(api.SendSingleMessage(QStringLiteral("0821234567"), text, QString()));
    ASSERT_TRUE(api.SendSingleMessage(QStringLiteral("0827654321"), QStringLiteral("x"), QStringLiteral("m-1")));

    const std::vector<HttpRequest> sent = later();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, QStringLiteral("/api/v3/bulkmessages"));
    EXPECT_EQ(sent[0].body,
              R"({"messages":[{"content":"Caf\u00e9 \u20ac5 \"ok\"\\ \ud83d\ude00\u000aend","destination":"0821234567"}]})");
    const QJsonObject second = jsonOf(sent[1].body).value("messages").toArray().at(0).toObject();
    EXPECT_EQ(second.value("messageId").toString(), QStringLiteral("m-1"));
    EXPECT_EQ(jsonOf(sent[0].body).value("messages").toArray().at(0).toObject().value("content").toString(), text);
    EXPECT_EQ(api.LastResponse(), QStringLiteral(R"({"id":9})"));
}

TEST_F(MyMobileAPI, BulkMessagesGoInOneRequestInListOrderAndStayListed) {
    EXPECT_FALSE(api.SendBulkMessages());
    EXPECT_EQ(api.LastErrorMessage(), QStringLiteral("No messages in BulkMessages list to send."));
    EXPECT_EQ(log, QStringList{QStringLiteral("?  [03/01-08:30:05]  No messages in BulkMessages list to send.")});
    EXPECT_TRUE(server.requests().empty());

    signIn();
    server.answer(QStringLiteral("/api/v3/bulkmessages"), HttpAnswer::reply(200, "OK", "{}"));
    api.BulkMessages().add(TMyMobileMessage(QStringLiteral("0820000001"), QStringLiteral("one"), QStringLiteral("a")));
    api.BulkMessages().add(TMyMobileMessage(QStringLiteral("0820000002"), QStringLiteral("two"), QString()));
    ASSERT_TRUE(api.SendBulkMessages());
    EXPECT_EQ(api.BulkMessages().count(), 2);
    const std::vector<HttpRequest> sent = later();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"messages":[{"content":"one","destination":"0820000001","messageId":"a"},)"
                            R"({"content":"two","destination":"0820000002"}]})");
}

TEST_F(MyMobileAPI, TheLogTellsEveryStepAndHidesTextsAndSecrets) {
    signIn();
    server.answer(QStringLiteral("/api/v3/bulkmessages"), HttpAnswer::reply(500, "Internal Server Error", "busy"));
    EXPECT_FALSE(api.SendSingleMessage(QStringLiteral("0821234567"), QStringLiteral("OTP 4711"), QStringLiteral("m")));
    const QString url = server.baseUrl() + "api/v3/bulkmessages";
    EXPECT_EQ(log, (QStringList{
                       "  [03/01-08:30:05]  ConfigureRequest: Starting HTTP request configuration",
                       "  [03/01-08:30:05]  HTTPClient.Request cleared",
                       "  [03/01-08:30:05]  IOHandler set to nil",
                       "  [03/01-08:30:05]  ConfigureRequest: Non-SSL connection",
                       "  [03/01-08:30:05]  ConfigureRequest: Auth mode: Basic Auth (API Key)",
                       " -> [03/01-08:30:05]  DoRequest: POST to " + url,
                       R"( -> [03/01-08:30:05]  Payload: {"messages":[{"content":"***","destination":"0821234567","messageId":"m"}]})",
                       "! <- [03/01-08:30:05]  DoRequest: Error in response - HTTP Error: 500 - Internal Server Error. "
                       "Server Response: busy",
                   }));
    EXPECT_EQ(api.LastErrorMessage(), QStringLiteral("HTTP Error: 500 - Internal Server Error. Server Response: busy"));
}

TEST_F(MyMobileAPI, TheLogOfASignInAndAReadingTellsStatusesAndResponsesButNoLogin) {
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::reply(401, "Unauthorized", "who?"));
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(log.last(), QStringLiteral("! <- [03/01-08:30:05]  Authenticate: Error - HTTP Error: 401 - Unauthorized. "
                                         "Server Response: who?"));
    log.clear();
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":"KEY-123"})"));
    server.answer(QStringLiteral("/api/v3/balance"), HttpAnswer::reply(202, "Accepted", R"({"balance":3})"));
    ASSERT_TRUE(api.Authenticate());
    ASSERT_TRUE(api.GetBalance());
    const QString at = QStringLiteral("[03/01-08:30:05]  ");
    EXPECT_EQ(log, (QStringList{
                       " -> " + at + "Authenticate: Attempting to get API Key...",
                       "  " + at + "ConfigureRequest: Starting HTTP request configuration",
                       "  " + at + "HTTPClient.Request cleared",
                       "  " + at + "IOHandler set to nil",
                       "  " + at + "ConfigureRequest: Non-SSL connection",
                       "  " + at + "ConfigureRequest: Auth mode: Basic Auth (Login Credentials)",
                       " <- " + at + "Authenticate: Success (200)",
                       "  " + at + "Authenticate: API Key stored successfully!",
                       "  " + at + "ConfigureRequest: Starting HTTP request configuration",
                       "  " + at + "HTTPClient.Request cleared",
                       "  " + at + "IOHandler set to nil",
                       "  " + at + "ConfigureRequest: Non-SSL connection",
                       "  " + at + "ConfigureRequest: Auth mode: Basic Auth (API Key)",
                       " -> " + at + "DoRequest: GET to " + server.baseUrl() + "api/v3/balance",
                       " <- " + at + "DoRequest: Success response (202)",
                       " <- " + at + R"(Response: {"balance":3})",
                   }));
}

TEST_F(MyMobileAPI, NoLogLineOrErrorHoldsAPasswordTheKeyOrAMessageText) {
    QStringList seen;
    const auto keep = [&] { seen << api.LastErrorMessage() << log; log.clear(); };
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":"KEY-123"})"));
    ASSERT_TRUE(api.Authenticate());
    keep();
    server.answer(QStringLiteral("/api/v3/bulkmessages"), HttpAnswer::reply(202, "Accepted", "{}"));
    ASSERT_TRUE(api.SendSingleMessage(QStringLiteral("0821234567"), QStringLiteral("OTP 4711"), QString()));
    keep();
    server.answer(QStringLiteral("/api/v3/balance"), HttpAnswer::hold());
    server.onRequest = [this](const HttpRequest&) { timers.expire(); };
    EXPECT_FALSE(api.GetBalance());
    keep();
    api.setBaseURL(QStringLiteral("ftp://127.0.0.1/"));
    EXPECT_FALSE(api.CheckAPIKeyValid());
    keep();
    EXPECT_FALSE(api.Authenticate());
    keep();
    const QByteArray basicLogin = QByteArray("fleet-login:Login:Pa55").toBase64();
    for (const QString& line : seen)
        for (const QString& secret : {QStringLiteral("Login:Pa55"), QStringLiteral("KEY-123"), QStringLiteral("OTP 4711"),
                                      QString::fromLatin1(basicLogin), QStringLiteral("Authorization")})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    EXPECT_GT(seen.size(), 20);
}

TEST_F(MyMobileAPI, TransportFailuresAreIndyExceptionsWithTheTransportsText) {
    // Refused: a port just closed.
    api.setBaseURL("http://127.0.0.1:" + QString::number(closedPort()) + "/api/");
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage(), QStringLiteral("Indy Exception: Connection refused"));
    EXPECT_EQ(log.last(), QStringLiteral("!  [03/01-08:30:05]  Authenticate: Indy library error - "
                                         "Indy Exception: Connection refused"));

    // Held: the wait's time runs out and the exchange is aborted.
    api.setBaseURL(server.baseUrl() + "api");
    api.setReponseTimeOut(1234);
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::hold());
    server.onRequest = [this](const HttpRequest&) { timers.expire(); };
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage(), QStringLiteral("Indy Exception: No reply within 1234 ms"));
    EXPECT_EQ(timers.asked.back(), 1234);

    // Dropped without an answer.
    server.onRequest = nullptr;
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::drop());
    EXPECT_FALSE(api.Authenticate());
    EXPECT_TRUE(api.LastErrorMessage().startsWith(QStringLiteral("Indy Exception: "))) << api.LastErrorMessage().toStdString();
    EXPECT_FALSE(api.IsAuthenticated());
}

// A key so long that the Authorization header of the next request would be over the bound: that
// request is refused unsent, as an error of the HTTP client, and the log tells it without the key.
TEST_F(MyMobileAPI, ARequestTooLongToSendIsAnIndyExceptionAndReachesNoServer) {
    const QByteArray key(1'000'000, 'k');
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":")" + key + "\"}"));
    ASSERT_TRUE(api.Authenticate()) << api.LastErrorMessage().toStdString();
    const std::size_t before = server.requests().size();
    const QString tooLong = QStringLiteral("The request is too long: its request line and headers are larger than 960 KiB");
    EXPECT_FALSE(api.SendSingleMessage(QStringLiteral("0821234567"), QStringLiteral("Hi"), QString()));
    EXPECT_EQ(api.LastErrorMessage(), "Indy Exception: " + tooLong);
    EXPECT_EQ(log.last(), "!  [03/01-08:30:05]  DoRequest: Indy library error - Indy Exception: " + tooLong);
    EXPECT_FALSE(api.GetBalance());
    EXPECT_EQ(api.LastErrorMessage(), "Indy Exception: " + tooLong);
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_EQ(server.connections(), int(before));
    for (const QString& line : log) EXPECT_FALSE(line.contains(QString::fromLatin1(key.left(100))));
}

// A base URL of about 980,000 characters that brings a message request's head, as it arrives, to
// the bound, or past it by its Content-Length line (the lines the client sets itself then at the
// bound): each message of 65,446 to 65,460 characters goes out whole at the bound, and past it is
// refused before a connection is made, as a request too long; no failure names the reply.
TEST_F(MyMobileAPI, AMessageRequestAtTheBoundGoesOutWholeAndALongerOneIsRefusedUnsent) {
    const QString tooLong = QStringLiteral("The request is too long: its request line and headers are larger than 960 KiB");
    const QString to = QStringLiteral("0821234567");
    // The key is longer than the login, so each sign-in's head is shorter than its message's.
    const QByteArray key(60, 'k');
    const auto answerUnder = [&](const QString& Base) {
        const QString path = QUrl(Base).path();
        server.answer(path + "Authentication", HttpAnswer::reply(200, "OK", R"({"token":")" + key + "\"}"));
        server.answer(path + "v3/bulkmessages", HttpAnswer::reply(202, "Accepted", "{}"));
    };

    // The message request under a short base URL, measured where it arrives.
    const QString shortBase = server.baseUrl() + QStringLiteral("api/");
    answerUnder(shortBase);
    TSysMyMobileAPI probe;
    probe.setBaseURL(shortBase);
    ASSERT_TRUE(probe.Authenticate()) << probe.LastErrorMessage().toStdString();
    ASSERT_TRUE(probe.SendSingleMessage(to, QString(65'446, u'm'), QString())) << probe.LastErrorMessage().toStdString();
    const HttpRequest measured = server.requests().back();
    const qsizetype shortHead = measured.headSize();
    const qsizetype contentLengthLine = QByteArray("Content-Length: " + measured.header("Content-Length") + "\r\n").size();

    for (const qsizetype past : {qsizetype(0), contentLengthLine}) {
        SCOPED_TRACE(past);
        const QString base = server.baseUrl() + QString(kHTTPMaxRequestHead + past - shortHead, u'b') + "api/";
        ASSERT_GT(base.size(), 980'000);
        answerUnder(base);
        TSysMyMobileAPI rest;
        rest.setBaseURL(base);
        ASSERT_TRUE(rest.Authenticate()) << rest.LastErrorMessage().left(300).toStdString();
        const int connections = server.connections();
        for (int length = 65'446; length <= 65'460; ++length) {
            SCOPED_TRACE(length);
            const QString text(length, u'm');
            const std::size_t before = server.requests().size();
            if (past == 0) {
                ASSERT_TRUE(rest.SendSingleMessage(to, text, QString())) << rest.LastErrorMessage().left(300).toStdString();
                ASSERT_EQ(server.requests().size(), before + 1);
                EXPECT_EQ(server.requests().back().headSize(), kHTTPMaxRequestHead);
                const QJsonObject sent = jsonOf(server.requests().back().body);
                EXPECT_EQ(sent.value("messages").toArray().at(0).toObject().value("content").toString(), text);
            } else {
                EXPECT_FALSE(rest.SendSingleMessage(to, text, QString()));
                EXPECT_EQ(rest.LastErrorMessage(), "Indy Exception: " + tooLong);
                EXPECT_EQ(server.requests().size(), before);
                EXPECT_EQ(server.connections(), connections);
            }
        }
    }
}

TEST_F(MyMobileAPI, OnlyHttpAndHttpsURLsAreUsed) {
    for (const QString& base : {QStringLiteral("file:///etc/"), QStringLiteral("ftp://127.0.0.1/x/"), QString(),
                                QStringLiteral("http://bad host/")}) {
        api.setBaseURL(base);
        EXPECT_FALSE(api.Authenticate());
        EXPECT_TRUE(api.LastErrorMessage().startsWith(QStringLiteral("Failed during request setup: Invalid URL")))
            << api.LastErrorMessage().toStdString();
        EXPECT_TRUE(log.last().startsWith(QStringLiteral("!  [03/01-08:30:05]  Authenticate: Critical setup error - ")));
    }
    api.setBaseURL(QStringLiteral("file:///etc/?key=secret"));
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage(),
              QStringLiteral("Failed during request setup: Invalid URL \"file:///etc/\": only http:// and https:// "
                             "addresses can be used"));
    // One that cannot be read is not shown at all: the text tells where it is set.
    api.setBaseURL(QStringLiteral("http://bad host/?key=secret"));
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage(),
              QStringLiteral("Failed during request setup: Invalid URL: the configured URL is not valid (BaseURL)"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(MyMobileAPI, NoLogLineOrErrorShowsTheURLsQuery) {
    signIn();
    api.setBaseURL(server.baseUrl() + "api/?key=secret&x=");
    server.answer(QStringLiteral("/api/"), HttpAnswer::reply(404, "Not Found", "none"));
    EXPECT_FALSE(api.GetBalance());
    EXPECT_TRUE(log.contains(" -> [03/01-08:30:05]  DoRequest: GET to " + server.baseUrl() + "api/"))
        << log.join('\n').toStdString();
    const QStringList seen = QStringList(log) << api.LastErrorMessage();
    for (const QString& line : seen)
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
    ASSERT_EQ(later().size(), 1u);
    EXPECT_TRUE(later()[0].target.contains("key=secret"));
}

TEST_F(MyMobileAPI, ErrorsAndTheLogShowTheFirst2000CharactersOfAReply) {
    signIn();
    const QByteArray body = QByteArray(1999, 'a') + "\xF0\x9F\x98\x80" + QByteArray(3000, 'b');
    server.answer(QStringLiteral("/api/v3/balance"), HttpAnswer::reply(500, "Internal Server Error", body));
    EXPECT_FALSE(api.GetBalance());
    EXPECT_EQ(api.LastResponse(), QString::fromUtf8(body));
    // A character is never cut in two: the 2,000th would be half of one.
    const QString shown = QString(1999, u'a');
    EXPECT_EQ(api.LastErrorMessage(), "HTTP Error: 500 - Internal Server Error. Server Response: " + shown);
    EXPECT_EQ(log.last(), "! <- [03/01-08:30:05]  DoRequest: Error in response - " + api.LastErrorMessage());

    server.answer(QStringLiteral("/api/v3/bulkmessages"), HttpAnswer::reply(202, "Accepted", QByteArray(5000, 'c')));
    EXPECT_TRUE(api.SendSingleMessage(QStringLiteral("0821234567"), QStringLiteral("Hi"), QString()));
    EXPECT_EQ(api.LastResponse(), QString(5000, u'c'));
    EXPECT_EQ(log.last(), " <- [03/01-08:30:05]  Response: " + QString(2000, u'c'));
}

TEST_F(MyMobileAPI, ASecondRequestWhileOneWaitsIsRefusedAtOnce) {
    server.answer(QStringLiteral("/api/Authentication"), HttpAnswer::hold());
    TSysMyMobileAPI second;
    second.setBaseURL(server.baseUrl());
    bool secondResult = true;
    server.onRequest = [&](const HttpRequest&) {
        secondResult = second.Authenticate();
        timers.expire();
    };
    EXPECT_FALSE(api.Authenticate());
    EXPECT_FALSE(secondResult);
    EXPECT_EQ(second.LastErrorMessage(), QStringLiteral("Request failed. General Exception: Another HTTP request is "
                                                        "still waiting for its reply"));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(timers.asked.size(), 1u);
}

class MyMobileAPIOverTLS : public MyMobileAPI {
protected:
    void SetUp() override {
        MyMobileAPI::SetUp();
        tls = std::make_unique<testsupport::LocalHttpServer>();
    }
    void listen(const QString& certificate) {
        ASSERT_TRUE(tls->listenTls(certificate));
        api.setBaseURL(tls->baseUrl().replace(QStringLiteral("https://"), QStringLiteral("HTTPS://")) + "api");
        tls->answer(QStringLiteral("/api/Authentication"), HttpAnswer::reply(200, "OK", R"({"token":"TLS-KEY"})"));
        tls->answer(QStringLiteral("/api/v3/bulkmessages"), HttpAnswer::reply(202, "Accepted", "{}"));
    }
    std::unique_ptr<testsupport::LocalHttpServer> tls;
};

TEST_F(MyMobileAPIOverTLS, SendsOverTLSWithTheTrustedTestCA) {
    const testsupport::TrustTestCA trust;
    listen(QStringLiteral("localhost"));
    ASSERT_TRUE(api.Authenticate()) << api.LastErrorMessage().toStdString();
    ASSERT_TRUE(api.SendSingleMessage(QStringLiteral("0821234567"), QStringLiteral("secure"), QString()))
        << api.LastErrorMessage().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  [03/01-08:30:05]  ConfigureRequest: Setting up SSL")));
    ASSERT_EQ(tls->requests().size(), 2u);
    EXPECT_EQ(jsonOf(tls->requests()[1].body).value("messages").toArray().at(0).toObject().value("content").toString(),
              QStringLiteral("secure"));
}

TEST_F(MyMobileAPIOverTLS, AnUntrustedCertificateOrAnotherNameSendsNothing) {
    listen(QStringLiteral("localhost"));  // the test CA is not among the system's roots
    EXPECT_FALSE(api.Authenticate());
    EXPECT_TRUE(api.LastErrorMessage().startsWith(QStringLiteral("Indy Exception: SSL handshake failed")))
        << api.LastErrorMessage().toStdString();
    EXPECT_TRUE(tls->requests().empty());

    const testsupport::TrustTestCA trust;
    tls = std::make_unique<testsupport::LocalHttpServer>();
    listen(QStringLiteral("othername"));
    EXPECT_FALSE(api.Authenticate());
    EXPECT_TRUE(api.LastErrorMessage().startsWith(QStringLiteral("Indy Exception: SSL handshake failed")))
        << api.LastErrorMessage().toStdString();
    EXPECT_TRUE(tls->requests().empty());
}

TEST(LocalWait, EndsWhenFinishedOrWhenItsTimeIsUp) {
    TLocalWait finished;
    QTimer::singleShot(0, [&finished] { finished.finish(); });
    EXPECT_TRUE(finished.exec(60000));
    TLocalWait early;
    early.finish();
    EXPECT_TRUE(early.exec(60000));
    EXPECT_FALSE(TLocalWait().exec(0));
}

}  // namespace
