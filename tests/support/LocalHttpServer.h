#pragma once

// A small HTTP/1.1 server for the tests, plain or over TLS, on 127.0.0.1 with a port the system
// picks. It runs on the test's thread (the client's wait serves it), records every request raw
// and decoded, answers per path or from a script of answers for the next requests (status,
// reason, body; or hold the connection without answering; or drop it; or stream a reply of any
// size made as it goes, never held whole), and calls a hook when a request has arrived. The TLS
// certificates come from the committed test CA in support/tls.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

struct HttpRequest {
    QByteArray raw;     // request line, headers and body as they came
    QByteArray method;
    QByteArray target;  // path and query as sent
    QString path;       // percent-decoded, without the query
    QList<std::pair<QByteArray, QByteArray>> headers;  // in order, names as sent
    QByteArray body;

    qsizetype headSize() const { return raw.size() - body.size(); }  // line, headers, blank line
    QByteArray header(const QByteArray& name) const;  // the first of that name, any letter case
    bool hasHeader(const QByteArray& name) const;
    // A query value fully decoded ("%2B" is "+", a "+" stays "+"); null when the key is missing.
    QString queryValue(const QString& key) const;
    QStringList queryKeys() const;  // in order
    // User and password of a Basic "Authorization" header.
    std::optional<std::pair<QString, QString>> basic() const;
};

struct HttpAnswer {
    enum class Action { Reply, Hold, Drop, Stream };
    Action action = Action::Reply;
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;  // besides Content-Length
    // Stream: filler header lines of this many bytes in all, then a filler body of this many
    // bytes that runs until the connection closes (no Content-Length).
    qint64 headerBytes = 0;
    qint64 bodyBytes = 0;

    static HttpAnswer reply(int status, const QByteArray& reason, const QByteArray& body,
                            const QByteArray& contentType = "application/json");
    static HttpAnswer hold();  // the connection stays open with no answer
    static HttpAnswer drop();  // the connection is closed with no answer
    // A reply written as the client reads it, a block at a time, so neither side holds it whole.
    static HttpAnswer stream(int status, const QByteArray& reason, qint64 headerBytes, qint64 bodyBytes);
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool listen();                                // plain HTTP
    bool listenTls(const QString& certificate);   // "localhost" or "othername"
    quint16 port() const;
    // "http://127.0.0.1:port/", or "https://localhost:port/" when serving TLS.
    QString baseUrl() const;
    void close();  // stops listening (the port is refused afterwards)

    // Answers for every request to the path (decoded, with the leading "/"); a path without one
    // gets 404 "Not Found".
    void answer(const QString& path, const HttpAnswer& answer);
    // Answers for the next requests, whatever their paths, before the per-path answers.
    void script(const HttpAnswer& answer) { script_.push_back(answer); }

    // Called when a request has arrived and been recorded, before it is answered.
    std::function<void(const HttpRequest&)> onRequest;

    const std::vector<HttpRequest>& requests() const { return requests_; }
    int connections() const { return connections_; }  // accepted (after the handshake for TLS)

private:
    void accept(QTcpSocket* socket);
    void serve(QTcpSocket* socket);
    static void stream(QTcpSocket* socket, const HttpAnswer& answer);

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QMap<QString, HttpAnswer> answers_;
    std::deque<HttpAnswer> script_;
    std::vector<HttpRequest> requests_;
    int connections_ = 0;
};

// The test CA trusted as the only root of the HTTP exchange while it lives; the roots in force
// before come back on destruction.
class TrustTestCA {
public:
    TrustTestCA();
    ~TrustTestCA();
    TrustTestCA(const TrustTestCA&) = delete;
    TrustTestCA& operator=(const TrustTestCA&) = delete;

private:
    QString previous_;
};

// The folder with the test CA and its certificates.
QString testTlsFolder();

}  // namespace testsupport
