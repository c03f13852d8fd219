#include "messaging/SysHTTPExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

bool waiting = false;

WaitTimerFactory& waitTimer() {
    static WaitTimerFactory factory;
    return factory;
}

bool usable(const QUrl& URL) {
    const QString scheme = URL.scheme();
    return URL.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !URL.host().isEmpty();
}

QString problemText(const QString& URLText) {
    return QStringLiteral("Invalid URL \"%1\": only http:// and https:// addresses can be used").arg(URLText);
}

// Qt's texts can quote the URL; none of ours passes its query on.
QString withoutQuery(QString Text, const QUrl& URL) {
    if (!URL.hasQuery()) return Text;
    const QString bare = http_URLText(URL);
    for (const QString& form : {URL.toString(QUrl::FullyEncoded), URL.toString(), URL.toDisplayString()})
        Text.replace(form, bare);
    for (const QString& query : {URL.query(QUrl::FullyEncoded), URL.query(QUrl::PrettyDecoded), URL.query(QUrl::FullyDecoded)})
        if (!query.isEmpty()) Text.replace(query, QString());
    return Text;
}

// A reply that came back whole with a status; Qt reports a received error status as an error of
// its own (a content or server error), which here is a status like any other.
bool answered(const QNetworkReply& Reply) {
    if (!Reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const QNetworkReply::NetworkError error = Reply.error();
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolUnknownError &&
            error != QNetworkReply::ProtocolFailure);
}

struct WaitingFlag {
    WaitingFlag() { waiting = true; }
    ~WaitingFlag() { waiting = false; }
};

}  // namespace

bool http_Waiting() { return waiting; }

void http_SetWaitTimer(WaitTimerFactory Timer) { waitTimer() = std::move(Timer); }

QString http_URLText(const QUrl& URL) {
    return URL.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

QString http_ParseURL(const QByteArray& Encoded, QUrl& URL) {
    URL = QUrl::fromEncoded(Encoded, QUrl::StrictMode);
    if (usable(URL)) return QString();
    const QUrl tolerant = QUrl::fromEncoded(Encoded, QUrl::TolerantMode);
    if (tolerant.isValid()) return problemText(http_URLText(tolerant));
    const qsizetype cut = Encoded.indexOf('?');
    return problemText(QString::fromUtf8(cut < 0 ? Encoded : Encoded.left(cut)));
}

QSslConfiguration http_TLSConfiguration() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}

THTTPReply http_Exchange(QNetworkAccessManager& Client, const THTTPRequest& Request) {
    THTTPReply out;
    if (waiting) {
        out.ErrorText = QStringLiteral("Another HTTP request is still waiting for its reply");
        return out;
    }
    if (!usable(Request.URL)) {
        out.ErrorText = problemText(http_URLText(Request.URL));
        return out;
    }
    const WaitingFlag flag;

    QNetworkRequest request(Request.URL);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Credentials travel only in the headers the caller builds.
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : Request.Headers) request.setRawHeader(name, value);
    if (Request.URL.scheme() == QLatin1String("https"))
        request.setSslConfiguration(http_TLSConfiguration());

    std::unique_ptr<QNetworkReply> reply;
    if (Request.Method == "GET")
        reply.reset(Client.get(request));
    else if (Request.Method == "POST")
        reply.reset(Client.post(request, Request.Body));
    else
        reply.reset(Client.sendCustomRequest(request, Request.Method, Request.Body));
    out.Sent = true;

    TLocalWait wait(waitTimer());
    QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(), [&wait] { wait.finish(); });
    if (!reply->isFinished() && !wait.exec(Request.TimeOut)) {
        QObject::disconnect(reply.get(), nullptr, nullptr, nullptr);
        reply->abort();
        out.ErrorText = QStringLiteral("No reply within %1 ms").arg(Request.TimeOut);
        return out;
    }
    if (!answered(*reply)) {
        out.ErrorText = withoutQuery(reply->errorString(), Request.URL);
        return out;
    }
    out.Answered = true;
    out.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.Reason = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    out.ContentType = reply->rawHeader("Content-Type");
    out.Body = reply->readAll();
    return out;
}
