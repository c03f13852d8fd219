#include "messaging/SysHTTPExchange.h"

#include <QObject>
#include <QThread>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <system_error>

namespace {

bool waiting = false;

WaitTimerFactory& waitTimer() {
    static WaitTimerFactory factory;
    return factory;
}

QString& trustedRoots() {
    static QString file;
    return file;
}

// libcurl's global state, set up before the first exchange and released at exit.
class CurlLibrary {
public:
    CurlLibrary() : ready_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlLibrary() {
        if (ready_) curl_global_cleanup();
    }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    bool ready() const { return ready_; }

private:
    bool ready_;
};

bool curlReady() {
    static const CurlLibrary library;
    return library.ready();
}

bool usable(const QUrl& URL) {
    const QString scheme = URL.scheme();
    return URL.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !URL.host().isEmpty();
}

QString tooLongText() {
    return QStringLiteral("The request is too long: its request line and headers are larger than 960 KiB");
}

QString problemText(const QString& URLText) {
    return QStringLiteral("Invalid URL \"%1\": only http:// and https:// addresses can be used").arg(URLText);
}

// A transport's text could quote the URL; none of ours passes its query on.
QString withoutQuery(QString Text, const QUrl& URL) {
    if (!URL.hasQuery()) return Text;
    const QString bare = http_URLText(URL);
    for (const QString& form : {URL.toString(QUrl::FullyEncoded), URL.toString(), URL.toDisplayString()})
        Text.replace(form, bare);
    for (const QString& query : {URL.query(QUrl::FullyEncoded), URL.query(QUrl::PrettyDecoded), URL.query(QUrl::FullyDecoded)})
        if (!query.isEmpty()) Text.replace(query, QString());
    return Text;
}

// The text after the status code of a status line ("HTTP/1.1 200 OK\r\n"), each control
// character a blank: a reason phrase never adds a line to a text that shows it.
QString reasonOf(QByteArray StatusLine) {
    while (StatusLine.endsWith('\n') || StatusLine.endsWith('\r')) StatusLine.chop(1);
    const qsizetype afterVersion = StatusLine.indexOf(' ');
    const qsizetype afterCode = afterVersion < 0 ? -1 : StatusLine.indexOf(' ', afterVersion + 1);
    QByteArray reason = afterCode < 0 ? QByteArray() : StatusLine.mid(afterCode + 1);
    for (char& ch : reason)
        if (uchar(ch) < 0x20 || uchar(ch) == 0x7F) ch = ' ';
    return QString::fromUtf8(reason);
}

// libcurl's own reading of a URL, as it reads the one it is given.
class CurlURL {
public:
    explicit CurlURL(const QByteArray& Encoded) : handle_(curl_url(), &curl_url_cleanup) {
        read_ = handle_ && curl_url_set(handle_.get(), CURLUPART_URL, Encoded.constData(), 0) == CURLUE_OK;
    }
    explicit operator bool() const { return read_; }

    // A part of the URL, encoded as it stands; nothing when the URL has none ("?" alone is an
    // empty query).
    std::optional<QByteArray> part(CURLUPart Part) const {
        char* text = nullptr;
        if (curl_url_get(handle_.get(), Part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
        const QByteArray out(text);
        curl_free(text);
        return out;
    }

private:
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle_;
    bool read_ = false;
};

bool namedIn(const QList<std::pair<QByteArray, QByteArray>>& Headers, const QByteArray& Name) {
    return std::any_of(Headers.begin(), Headers.end(),
                       [&](const auto& header) { return header.first.compare(Name, Qt::CaseInsensitive) == 0; });
}

// The request's line and headers exactly as they go out. Every header line is ours: each that
// libcurl would add of its own (Host, a Basic "Authorization" for a login in the URL, "Accept",
// and for a body "Content-Length" and "Content-Type") is given to it, so it adds none, and an
// empty "Expect" keeps it from asking for "100 Continue". The target and the host are those of
// libcurl's own reading of the URL it is given (dot segments resolved), which it sends; a URL it
// cannot read it refuses before connecting.
struct RequestHead {
    QByteArray url;              // for libcurl: without login and fragment
    QByteArray requestLine;      // "POST /path?query HTTP/1.1"
    QList<QByteArray> headers;   // as given to libcurl, in order

    // The bytes that go out (kHTTPMaxRequestHead): each line with its CR LF, a header given
    // without a value (libcurl sends none of those) not at all, and the blank line.
    qsizetype size() const {
        qsizetype bytes = requestLine.size() + 2;
        for (const QByteArray& line : headers)
            if (!line.mid(line.indexOf(':') + 1).trimmed().isEmpty()) bytes += line.size() + 2;
        return bytes + 2;
    }
};

RequestHead requestHead(const THTTPRequest& Request) {
    const QUrl& url = Request.URL;
    RequestHead head;
    head.url = url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    QByteArray target;
    QByteArray host;
    if (const CurlURL read(head.url); read) {
        target = read.part(CURLUPART_PATH).value_or(QByteArray());
        if (const auto query = read.part(CURLUPART_QUERY)) target += '?' + *query;
        host = read.part(CURLUPART_HOST).value_or(QByteArray());
        // The port only where it is not the scheme's own.
        const auto port = read.part(CURLUPART_PORT);
        if (port && *port != (url.scheme() == QLatin1String("https") ? "443" : "80")) host += ':' + *port;
    } else {
        // libcurl refuses it before connecting, whatever the count.
        target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        host = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                             QUrl::RemoveFragment)
                   .mid(2);  // "//host:port" without its slashes
    }
    if (!target.startsWith('/')) target.prepend('/');
    head.requestLine = Request.Method + ' ' + target + " HTTP/1.1";

    const auto& given = Request.Headers;
    const bool body = Request.Method != "GET";
    if (!namedIn(given, "Host")) head.headers.append("Host: " + host);
    // A login in the URL goes as Basic authentication, its two parts decoded to their bytes.
    if (!url.userInfo().isEmpty() && !namedIn(given, "Authorization"))
        head.headers.append("Authorization: Basic " +
                            (QByteArray::fromPercentEncoding(url.userName(QUrl::FullyEncoded).toLatin1()) + ':' +
                             QByteArray::fromPercentEncoding(url.password(QUrl::FullyEncoded).toLatin1()))
                                .toBase64());
    if (!namedIn(given, "Accept")) head.headers.append("Accept: */*");
    for (const auto& [name, value] : given) head.headers.append(name + ": " + value);
    if (body && !namedIn(given, "Content-Length"))
        head.headers.append("Content-Length: " + QByteArray::number(Request.Body.size()));
    if (body && !namedIn(given, "Content-Type")) head.headers.append("Content-Type: application/x-www-form-urlencoded");
    // The body goes with the request, not after a wait for "100 Continue".
    head.headers.append("Expect:");
    return head;
}

struct WaitingFlag {
    WaitingFlag() { waiting = true; }
    ~WaitingFlag() { waiting = false; }
};

// One exchange through libcurl: its handles, the reply as it comes, and the end. run() goes on
// the worker thread; everything else on the caller's, before run() starts or after it has ended,
// except cancel(), which may come at any time.
class Transfer {
public:
    enum class Bound { None, Body, Headers };

    Transfer(const THTTPRequest& Request, const RequestHead& Head)
        : easy_(curl_easy_init()), multi_(curl_multi_init()) {
        error_[0] = '\0';
        if (!easy_ || !multi_) return;
        configure(Request, Head);
        added_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    }
    ~Transfer() {
        if (added_) curl_multi_remove_handle(multi_, easy_);
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
        curl_slist_free_all(headers_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool ready() const { return added_ && configured_; }

    void run() {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi_, &running);
        while (code == CURLM_OK && running > 0 && !cancelled_) {
            code = curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
            if (code == CURLM_OK && !cancelled_) code = curl_multi_perform(multi_, &running);
        }
        if (code != CURLM_OK) {
            multiError_ = QString::fromUtf8(curl_multi_strerror(code));
            return;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE) {
                result_ = message->data.result;
                done_ = true;
            }
    }

    // Ends run() soon, from any thread.
    void cancel() {
        cancelled_ = true;
        curl_multi_wakeup(multi_);
    }

    // After run(): the reply, or why there is none.
    void answer(THTTPReply& Reply, const THTTPRequest& Request) const {
        if (done_ && result_ == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
            const char* contentType = nullptr;
            curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &contentType);
            Reply.Answered = status > 0;
            Reply.Status = int(status);
            Reply.Reason = reasonOf(statusLine_);
            Reply.ContentType = contentType ? QByteArray(contentType) : QByteArray();
            Reply.Body = body_;
            if (Reply.Answered) return;
        }
        Reply.ErrorText = withoutQuery(failureText(Request.TimeOut), Request.URL);
    }

private:
    template <typename T>
    void set(CURLoption Option, T Value) {
        configured_ = configured_ && curl_easy_setopt(easy_, Option, Value) == CURLE_OK;
    }

    void configure(const THTTPRequest& Request, const RequestHead& Head) {
        set(CURLOPT_URL, Head.url.constData());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        // A connection of its own, closed at the end: nothing is ever sent on it again.
        set(CURLOPT_FRESH_CONNECT, 1L);
        set(CURLOPT_FORBID_REUSE, 1L);
        // Straight to the server, as the configured URL says; no proxy from the environment.
        set(CURLOPT_PROXY, "");
        set(CURLOPT_NOSIGNAL, 1L);
        if (Request.TimeOut > 0) set(CURLOPT_TIMEOUT_MS, long(Request.TimeOut));
        set(CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!trustedRoots().isEmpty()) {
            caFile_ = trustedRoots().toLocal8Bit();
            set(CURLOPT_CAINFO, caFile_.constData());
            set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
        set(CURLOPT_ERRORBUFFER, error_);
        set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kHTTPMaxBody));
        set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        set(CURLOPT_HEADERDATA, this);

        if (Request.Method == "GET") {
            set(CURLOPT_HTTPGET, 1L);
        } else {
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Request.Body.size()));
            set(CURLOPT_POSTFIELDS, Request.Body.constData());
            if (Request.Method != "POST") {
                method_ = Request.Method;
                set(CURLOPT_CUSTOMREQUEST, method_.constData());
            }
        }
        for (const QByteArray& line : Head.headers) header(line);
        set(CURLOPT_HTTPHEADER, headers_);
    }

    void header(const QByteArray& Line) {
        curl_slist* list = curl_slist_append(headers_, Line.constData());
        if (list) headers_ = list;
        configured_ = configured_ && list;
    }

    QString failureText(int TimeOut) const {
        if (bound_ == Bound::Body || (done_ && result_ == CURLE_FILESIZE_EXCEEDED))
            return QStringLiteral("The reply is larger than 1 MiB");
        // libcurl holds a header line of 100 KiB at the most, the status line too, and fails a
        // longer one as too large (out of memory in older versions) before it reaches the header
        // bound. It fails so as well on a request it cannot build, before sending any of it: the
        // reply's headers are to blame only when the request has gone out, so that what overflowed
        // was the reply's, and its headers had not ended.
        if (bound_ == Bound::Headers || (done_ && tooLarge(result_) && requestSent() && !headersEnded_))
            return QStringLiteral("The reply's headers are larger than 64 KiB");
        const QString late = QStringLiteral("No reply within %1 ms").arg(TimeOut);
        if (!done_) {
            if (cancelled_) return late;
            return multiError_.isEmpty() ? QStringLiteral("The exchange ended without a reply") : multiError_;
        }
        if (result_ == CURLE_OPERATION_TIMEDOUT) return late;
        const QString detail = error_[0] ? QString::fromUtf8(error_) : QString::fromUtf8(curl_easy_strerror(result_));
        switch (result_) {
        case CURLE_COULDNT_CONNECT: {
            long osError = 0;
            curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osError);
            return osError ? QString::fromStdString(std::generic_category().message(int(osError))) : detail;
        }
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return QStringLiteral("SSL handshake failed: ") + detail;
        default:
            return detail;
        }
    }

    static bool tooLarge(CURLcode Result) {
#if LIBCURL_VERSION_NUM >= 0x080600
        if (Result == CURLE_TOO_LARGE) return true;
#endif
        return Result == CURLE_OUT_OF_MEMORY;
    }

    // Some of the request has been sent.
    bool requestSent() const {
        long bytes = 0;
        return curl_easy_getinfo(easy_, CURLINFO_REQUEST_SIZE, &bytes) == CURLE_OK && bytes > 0;
    }

    static size_t onBody(char* Data, size_t Size, size_t Count, void* User) {
        auto* transfer = static_cast<Transfer*>(User);
        const size_t bytes = Size * Count;
        if (qsizetype(bytes) > kHTTPMaxBody - transfer->body_.size()) {
            transfer->bound_ = Bound::Body;
            return 0;  // anything but the bytes given ends the transfer
        }
        transfer->body_.append(Data, qsizetype(bytes));
        return bytes;
    }

    static size_t onHeader(char* Data, size_t Size, size_t Count, void* User) {
        auto* transfer = static_cast<Transfer*>(User);
        const size_t bytes = Size * Count;
        transfer->headerBytes_ += qsizetype(bytes);
        if (transfer->headerBytes_ > kHTTPMaxHeaders) {
            transfer->bound_ = Bound::Headers;
            return 0;
        }
        // The last status line is the reply's (an interim "100 Continue" comes before it).
        const QByteArrayView line(Data, qsizetype(bytes));
        if (line.startsWith("HTTP/")) {
            transfer->statusLine_ = line.toByteArray();
            transfer->headersEnded_ = false;
        } else if (line == "\r\n" || line == "\n") {
            transfer->headersEnded_ = true;
        }
        return bytes;
    }

    CURL* easy_;
    CURLM* multi_;
    curl_slist* headers_ = nullptr;
    bool configured_ = true;
    bool added_ = false;
    QByteArray caFile_;
    QByteArray method_;
    char error_[CURL_ERROR_SIZE];

    std::atomic<bool> cancelled_ = false;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
    QString multiError_;
    Bound bound_ = Bound::None;
    qsizetype headerBytes_ = 0;
    bool headersEnded_ = false;
    QByteArray statusLine_;
    QByteArray body_;
};

// The worker thread of one exchange, whose end finishes Wait; leaving the scope ends the
// transfer and waits for the thread.
class Worker {
public:
    Worker(Transfer& Exchange, TLocalWait& Wait)
        : transfer_(Exchange), thread_(QThread::create([&Exchange] { Exchange.run(); })) {
        // The context lives on this thread: the word of the end comes through its event queue.
        QObject::connect(thread_.get(), &QThread::finished, &context_, [&Wait] { Wait.finish(); });
        thread_->start();
    }
    ~Worker() {
        transfer_.cancel();
        thread_->wait();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    Transfer& transfer_;
    QObject context_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace

bool http_Waiting() { return waiting; }

void http_SetWaitTimer(WaitTimerFactory Timer) { waitTimer() = std::move(Timer); }

void http_SetTrustedRoots(const QString& CAFile) { trustedRoots() = CAFile; }

QString http_TrustedRoots() { return trustedRoots(); }

QString http_URLText(const QUrl& URL) {
    return URL.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

QString http_ParseURL(const QByteArray& Encoded, QUrl& URL, const QString& Setting) {
    URL = QUrl::fromEncoded(Encoded, QUrl::StrictMode);
    if (usable(URL)) return QString();
    const QString scheme = URL.scheme();
    if (URL.isValid() && !scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return problemText(http_URLText(URL));
    return QStringLiteral("Invalid URL: the configured URL is not valid (%1)").arg(Setting);
}

QString http_ReplyExcerpt(const QString& Reply) {
    if (Reply.size() <= kHTTPShownReply) return Reply;
    return Reply.left(Reply.at(kHTTPShownReply - 1).isHighSurrogate() ? kHTTPShownReply - 1 : kHTTPShownReply);
}

THTTPReply http_Exchange(const THTTPRequest& Request) {
    THTTPReply out;
    if (waiting) {
        out.ErrorText = QStringLiteral("Another HTTP request is still waiting for its reply");
        return out;
    }
    if (!usable(Request.URL)) {
        out.ErrorText = problemText(http_URLText(Request.URL));
        return out;
    }
    const RequestHead head = requestHead(Request);
    if (head.size() > kHTTPMaxRequestHead) {
        out.TooLong = true;
        out.ErrorText = tooLongText();
        return out;
    }
    const WaitingFlag flag;
    if (!curlReady()) {
        out.ErrorText = QStringLiteral("The HTTP client could not be started");
        return out;
    }
    Transfer transfer(Request, head);
    if (!transfer.ready()) {
        out.ErrorText = QStringLiteral("The HTTP request could not be prepared");
        return out;
    }
    out.Sent = true;
    {
        TLocalWait wait(waitTimer());
        const Worker worker(transfer, wait);
        wait.exec(Request.TimeOut);
    }
    transfer.answer(out, Request);
    return out;
}
