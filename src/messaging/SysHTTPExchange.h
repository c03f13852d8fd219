#pragma once

// One HTTP exchange for both text-message gateways, made by libcurl on a worker thread while the
// caller waits on the user-interface thread in a local event loop (the window paints, timers and
// sockets are served, keys and clicks wait) until the exchange has ended or the time-out has
// passed, which aborts it; the time-out holds for the whole exchange, headers included.
//
// Each exchange has a connection of its own, closed when it ends and never used again, so a
// request is sent once: a connection lost before the reply is a failure, never a second send.
// Only http:// and https:// URLs are used; https means TLS 1.2 or later with the server's
// certificate checked against the trusted roots and the host name, and no TLS error is ever
// ignored. Redirects are not followed: a 3xx is a status like any other. A reply may hold at most
// kHTTPMaxHeaders bytes of status line and headers and kHTTPMaxBody bytes of body; a larger one
// ends the exchange unanswered. A request may hold at most kHTTPMaxRequestHead bytes of request
// line and headers; a longer one is refused before anything is sent (no connection is made),
// and its body has no bound of its own.

#include "core/SysWait.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

constexpr qsizetype kHTTPMaxBody = 1 << 20;
constexpr qsizetype kHTTPMaxHeaders = 64 << 10;
// Counted exactly as the request goes out: the request line ("POST /path?query HTTP/1.1"), the
// Host line, the Basic "Authorization" line of a login in the URL, "Accept: */*" where the request
// has no "Accept", for a method other than GET "Content-Length" and (where the request has none)
// "Content-Type: application/x-www-form-urlencoded", each of the request's headers that has a
// value, and the blank line that ends them, each line with its CR LF.
// libcurl builds the head and a body under 64 KiB in one buffer of 1 MiB (the last byte of which
// it keeps for itself) and fails, after connecting, on what does not fit: the bound leaves room
// for that body, so every request within it goes out and none fails half way.
constexpr qsizetype kHTTPMaxRequestHead = (1 << 20) - (64 << 10);
// The characters of a reply that an error text or a log line shows.
constexpr qsizetype kHTTPShownReply = 2000;

struct THTTPRequest {
    QByteArray Method = "GET";  // "GET", "POST" or another verb
    QUrl URL;
    QList<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    int TimeOut = 30000;  // milliseconds for the whole exchange
};

struct THTTPReply {
    bool Sent = false;      // the request went out (not for a refused URL, one too long or while another waits)
    bool TooLong = false;   // not sent: its line and headers are over kHTTPMaxRequestHead
    bool Answered = false;  // a whole reply with a status came back, within the bounds
    int Status = 0;
    QString Reason;         // the status line's text, each control character shown as a blank
    QByteArray Body;
    QByteArray ContentType;
    // Why nothing was answered: the transport's own text (refused, timed out, TLS, host not
    // found, broken or too large a reply, too long a request), never holding the URL's query.
    QString ErrorText;
};

// Sends Request and waits for the reply. Never throws for the exchange itself.
THTTPReply http_Exchange(const THTTPRequest& Request);

// True while an exchange waits for its reply; a second one begun meanwhile is refused at once.
bool http_Waiting();

// Reads an encoded URL strictly into URL. Empty for a URL that can be used (http or https with a
// host). Otherwise a text that shows the URL without its query when it can be read as an
// address of another kind, and when it cannot be read at all shows nothing of it but names
// Setting, where it is configured ("SYS parameter 104").
QString http_ParseURL(const QByteArray& Encoded, QUrl& URL, const QString& Setting);
// The URL as text without its query, user information and fragment.
QString http_URLText(const QUrl& URL);

// The first kHTTPShownReply characters of a reply's text (one fewer where a character would be
// cut in two).
QString http_ReplyExcerpt(const QString& Reply);

// The file of root certificates that an https server's certificate is checked against, in place
// of the system's store; empty (the start) for the system's store.
void http_SetTrustedRoots(const QString& CAFile);
QString http_TrustedRoots();

// The timer of every exchange's wait; an empty factory restores the program's QTimer.
void http_SetWaitTimer(WaitTimerFactory Timer);
