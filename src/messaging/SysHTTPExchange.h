#pragma once

// One HTTP exchange on the user-interface thread, for both text-message gateways: the request
// goes out and the caller waits in a local event loop (the window paints, timers and sockets are
// served, keys and clicks wait) until the reply has come or the time-out has passed, which
// aborts the exchange. Only http:// and https:// URLs are used; https means TLS 1.2 or later with
// the server's certificate checked against the trusted roots and the host name, and no TLS error
// is ever ignored. Redirects are not followed: a 3xx is a status like any other.

#include "core/SysWait.h"

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <utility>

class QNetworkAccessManager;

struct THTTPRequest {
    QByteArray Method = "GET";  // "GET", "POST" or another verb
    QUrl URL;
    QList<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    int TimeOut = 30000;  // milliseconds for the whole exchange; https goes with http_TLSConfiguration()
};

struct THTTPReply {
    bool Sent = false;      // the request went out (not for a refused URL or while another waits)
    bool Answered = false;  // a whole reply with a status came back
    int Status = 0;
    QString Reason;         // the status line's text
    QByteArray Body;
    QByteArray ContentType;
    // Why nothing was answered: the transport's own text (refused, timed out, TLS, host not
    // found, broken reply), never holding the URL's query.
    QString ErrorText;
};

// Sends Request through Client and waits for the reply. Never throws for the exchange itself.
THTTPReply http_Exchange(QNetworkAccessManager& Client, const THTTPRequest& Request);

// True while an exchange waits for its reply; a second one begun meanwhile is refused at once.
bool http_Waiting();

// Reads an encoded URL strictly into URL. Empty for a URL that can be used (http or https with a
// host); otherwise a text that names the URL without its query.
QString http_ParseURL(const QByteArray& Encoded, QUrl& URL);
// The URL as text without its query, user information and fragment.
QString http_URLText(const QUrl& URL);

// TLS 1.2 or later, the server's certificate verified against the default configuration's roots.
QSslConfiguration http_TLSConfiguration();

// The timer of every exchange's wait; an empty factory restores the program's QTimer.
void http_SetWaitTimer(WaitTimerFactory Timer);
