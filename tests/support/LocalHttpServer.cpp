#include "support/LocalHttpServer.h"

#include "app/SourceTree.h"
#include "messaging/SysHTTPExchange.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

namespace testsupport {

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const kBuffer = "httpBuffer";  // the bytes of a connection not yet taken as a request
const char* const kHeld = "httpHeld";      // a held connection answers nothing more

// One whole request from the front of Buffer, which loses it; nothing while it is incomplete.
std::optional<HttpRequest> takeRequest(QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        if (line.left(colon).compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    const qsizetype total = end + 4 + length;
    if (buffer.size() < total) return std::nullopt;
    request.body = buffer.mid(end + 4, length);
    request.raw = buffer.left(total);
    buffer.remove(0, total);
    const qsizetype mark = request.target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(mark < 0 ? request.target : request.target.left(mark));
    return request;
}

QByteArray response(const HttpAnswer& answer) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
    for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    return out + answer.body;
}

QUrlQuery queryOf(const QByteArray& target) {
    const qsizetype mark = target.indexOf('?');
    return QUrlQuery(mark < 0 ? QString() : QString::fromLatin1(target.mid(mark + 1)));
}

}  // namespace

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return QByteArray();
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString HttpRequest::queryValue(const QString& key) const {
    const QUrlQuery query = queryOf(target);
    if (!query.hasQueryItem(key)) return QString();
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QStringList HttpRequest::queryKeys() const {
    QStringList keys;
    for (const auto& item : queryOf(target).queryItems()) keys.append(item.first);
    return keys;
}

std::optional<std::pair<QString, QString>> HttpRequest::basic() const {
    const QByteArray value = header("Authorization");
    if (!value.startsWith("Basic ")) return std::nullopt;
    const QString pair = QString::fromUtf8(QByteArray::fromBase64(value.mid(6)));
    const qsizetype colon = pair.indexOf(u':');
    if (colon < 0) return std::nullopt;
    return std::pair{pair.left(colon), pair.mid(colon + 1)};
}

HttpAnswer HttpAnswer::reply(int status, const QByteArray& reason, const QByteArray& body,
                             const QByteArray& contentType) {
    HttpAnswer answer;
    answer.status = status;
    answer.reason = reason;
    answer.body = body;
    if (!contentType.isEmpty()) answer.headers.append({"Content-Type", contentType});
    return answer;
}

HttpAnswer HttpAnswer::hold() {
    HttpAnswer answer;
    answer.action = Action::Hold;
    return answer;
}

HttpAnswer HttpAnswer::drop() {
    HttpAnswer answer;
    answer.action = Action::Drop;
    return answer;
}

HttpAnswer HttpAnswer::stream(int status, const QByteArray& reason, qint64 headerBytes, qint64 bodyBytes) {
    HttpAnswer answer = reply(status, reason, QByteArray(), QByteArray());
    answer.action = Action::Stream;
    answer.headerBytes = headerBytes;
    answer.bodyBytes = bodyBytes;
    return answer;
}

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer() { close(); }

bool LocalHttpServer::listen() {
    server_ = std::make_unique<QTcpServer>();
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) accept(socket);
    });
    return server_->listen(QHostAddress::LocalHost, 0);
}

bool LocalHttpServer::listenTls(const QString& certificate) {
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readFile(testTlsFolder() + certificate + ".pem"));
    const QSslKey key(readFile(testTlsFolder() + certificate + ".key"), QSsl::Ec);
    if (chain.isEmpty() || key.isNull()) return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificateChain(chain);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(config);
    server_ = std::move(server);
    tls_ = true;
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) accept(socket);
    });
    return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const { return server_ ? server_->serverPort() : 0; }

QString LocalHttpServer::baseUrl() const {
    return (tls_ ? QStringLiteral("https://localhost:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(port()) + u'/';
}

void LocalHttpServer::close() {
    if (!server_) return;
    server_->close();
    // The connections are the server's children and go with it.
    server_.reset();
}

void LocalHttpServer::answer(const QString& path, const HttpAnswer& answer) { answers_.insert(path, answer); }

void LocalHttpServer::accept(QTcpSocket* socket) {
    ++connections_;
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    serve(socket);
}

void LocalHttpServer::serve(QTcpSocket* socket) {
    QByteArray buffer = socket->property(kBuffer).toByteArray() + socket->readAll();
    while (!socket->property(kHeld).toBool()) {
        std::optional<HttpRequest> request = takeRequest(buffer);
        if (!request) break;
        requests_.push_back(*request);
        if (onRequest) onRequest(*request);
        HttpAnswer answer = HttpAnswer::reply(404, "Not Found", QByteArray(), QByteArray());
        if (!script_.empty()) {
            answer = script_.front();
            script_.pop_front();
        } else if (answers_.contains(request->path)) {
            answer = answers_.value(request->path);
        }
        if (answer.action == HttpAnswer::Action::Hold) {
            socket->setProperty(kHeld, true);
        } else if (answer.action == HttpAnswer::Action::Drop) {
            socket->abort();
            return;
        } else if (answer.action == HttpAnswer::Action::Stream) {
            socket->setProperty(kHeld, true);
            stream(socket, answer);
        } else {
            socket->write(response(answer));
        }
    }
    socket->setProperty(kBuffer, buffer);
}

void LocalHttpServer::stream(QTcpSocket* socket, const HttpAnswer& answer) {
    struct Left {
        qint64 headers, body;
        bool headersEnded = false, closed = false;
    };
    const auto left = std::make_shared<Left>(Left{answer.headerBytes, answer.bodyBytes});
    socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n");
    // More is written only while little waits to go out: the client's reading paces the server.
    const auto more = [socket, left] {
        static const QByteArray line = "X-Filler: " + QByteArray(1012, 'h') + "\r\n";
        static const QByteArray block(64 * 1024, 'b');
        while (!left->closed && socket->bytesToWrite() < 256 * 1024) {
            if (left->headers > 0) {
                for (int i = 0; i < 64 && left->headers > 0; ++i, left->headers -= line.size()) socket->write(line);
            } else if (!left->headersEnded) {
                socket->write("Connection: close\r\n\r\n");
                left->headersEnded = true;
            } else if (left->body > 0) {
                const qint64 n = std::min<qint64>(block.size(), left->body);
                socket->write(block.constData(), n);
                left->body -= n;
            } else {
                left->closed = true;
                socket->disconnectFromHost();
            }
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

QString testTlsFolder() { return sourceTreeFile(QStringLiteral("tests/support/tls/")); }

TrustTestCA::TrustTestCA() : previous_(http_TrustedRoots()) { http_SetTrustedRoots(testTlsFolder() + "ca.pem"); }

TrustTestCA::~TrustTestCA() { http_SetTrustedRoots(previous_); }

}  // namespace testsupport
