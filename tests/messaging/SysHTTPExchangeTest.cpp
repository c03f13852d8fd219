#include "MessagingFixture.h"

#include "support/CaseNames.h"

#include <QUrl>

#include <ostream>

using testsupport::HttpAnswer;

namespace {

struct RequestShape {
    const char* name;
    QByteArray method;
    QByteArray path;  // with its query; written after the host
    QList<std::pair<QByteArray, QByteArray>> headers;
    qsizetype body = 0;  // bytes
    QByteArray login = {};  // "user:password@" before the host, or nothing
};
void PrintTo(const RequestShape& c, std::ostream* os) { *os << c.name; }

class RequestHeads : public MessagingFixture, public ::testing::WithParamInterface<RequestShape> {};

// The request line and every header line that goes out, libcurl's own among them (Host, Accept,
// Content-Length, Content-Type, the Authorization of a login in the URL), and the blank line come
// to at most 960 KiB: a request of exactly that as it arrives goes out whole, padded in its last
// header or in its query, with a body of 65,535 bytes too (libcurl sends that body in one buffer
// with the head); one byte more is refused before a connection is made, and the next request
// goes out again.
TEST_P(RequestHeads, OfTheBoundGoOutAndOneByteMoreIsRefusedUnsent) {
    const RequestShape& c = GetParam();
    server.answer(QStringLiteral("/pad"), HttpAnswer::reply(200, "OK", "{}"));
    const QByteArray host = "127.0.0.1:" + QByteArray::number(server.port());
    const QByteArray body(c.body, 'b');

    // The request padded in its query or in its last header.
    const bool inQuery = c.headers.isEmpty();
    const auto padded = [&](const QByteArray& Pad) {
        THTTPRequest request;
        request.Method = c.method;
        request.Headers = c.headers;
        request.Body = body;
        request.URL = QUrl::fromEncoded("http://" + c.login + host + c.path + (inQuery ? Pad : QByteArray()),
                                        QUrl::StrictMode);
        if (!inQuery) request.Headers.last().second += Pad;
        return request;
    };
    // What the request is without padding, measured where it arrives.
    ASSERT_TRUE(http_Exchange(padded(QByteArray())).Answered);
    ASSERT_EQ(server.requests().size(), 1u);
    const qsizetype unpadded = server.requests()[0].headSize();
    ASSERT_LT(unpadded, kHTTPMaxRequestHead);
    const QByteArray pad(kHTTPMaxRequestHead - unpadded, 'p');

    const THTTPRequest request = padded(pad);
    THTTPReply reply = http_Exchange(request);
    EXPECT_TRUE(reply.Answered) << reply.ErrorText.toStdString();
    EXPECT_FALSE(reply.TooLong);
    ASSERT_EQ(server.requests().size(), 2u);
    const testsupport::HttpRequest& arrived = server.requests()[1];
    EXPECT_EQ(arrived.headSize(), kHTTPMaxRequestHead);
    EXPECT_EQ(arrived.body, body);
    if (inQuery)
        EXPECT_EQ(arrived.target, c.path + pad);
    else
        EXPECT_EQ(arrived.header(c.headers.last().first), request.Headers.last().second);

    reply = http_Exchange(padded(pad + 'p'));
    EXPECT_FALSE(reply.Sent);
    EXPECT_FALSE(reply.Answered);
    EXPECT_TRUE(reply.TooLong);
    EXPECT_EQ(reply.ErrorText,
              QStringLiteral("The request is too long: its request line and headers are larger than 960 KiB"));
    EXPECT_EQ(server.connections(), 2);

    EXPECT_TRUE(http_Exchange(request).Answered);
    EXPECT_EQ(server.requests().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Bound, RequestHeads,
    ::testing::Values(
        RequestShape{"GetWithAHeader", "GET", "/pad", {{"X-Pad", "p"}}},
        RequestShape{"PostWithHeaders", "POST", "/pad",
                     {{"Content-Type", "application/json"}, {"Authorization", "Basic a2V5Og=="}}},
        RequestShape{"PostWithALongQuery", "POST", "/pad?text=", {}},
        RequestShape{"PostOf65535BytesWithALongQuery", "POST", "/pad?text=", {}, 65'535},
        RequestShape{"PostOf65535BytesWithItsOwnHeaders", "POST", "/pad",
                     {{"Accept", "application/json"}, {"Content-Type", "application/json; charset=utf-8"},
                      {"X-Pad", "p"}},
                     65'535},
        RequestShape{"PostOf65536BytesWithALongQuery", "POST", "/pad?text=", {}, 65'536},
        // A header without a value is not sent; a login in the URL goes as Basic authentication.
        RequestShape{"GetWithALoginInTheURL", "GET", "/pad", {{"X-None", ""}, {"X-Pad", "p"}}, 0, "fleet:pa%3Ass@"},
        // The target goes as libcurl reads it, its dot segments resolved.
        RequestShape{"PostToADottedPathWithAnEmptyQuery", "POST", "/x/./y/../../pad?", {{"X-Pad", "p"}}, 65'535}),
    testsupport::NamedCase());

}  // namespace
