#include "messaging/SysSMSGateway.h"

#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "messaging/SysHTTPExchange.h"
#include "messaging/SysMyMobileAPI.h"

#include <QStringDecoder>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

TSmsSend SmsSend;

namespace {

const char* const kInvalidNumber = "CANNOT SEND SMS\rInvalid Cellphone Number Format";

// The number pattern, compiled once for the run. The third character of each class is U+25CF.
class CellNoPattern {
public:
    CellNoPattern() {
        static const char pattern[] = "^\\(?([0-9]{3})\\)?[-.\xE2\x97\x8F]?([0-9]{3})[-.\xE2\x97\x8F]?([0-9]{4})$";
        int error = 0;
        PCRE2_SIZE offset = 0;
        // $ matches only at the very end: a trailing line break is something after the number.
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                              PCRE2_UTF | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
    }
    ~CellNoPattern() { pcre2_code_free(code_); }
    CellNoPattern(const CellNoPattern&) = delete;
    CellNoPattern& operator=(const CellNoPattern&) = delete;

    bool matches(const QString& Text) const {
        if (!code_) return false;
        const QByteArray subject = Text.toUtf8();
        pcre2_match_data* match = pcre2_match_data_create_from_pattern(code_, nullptr);
        if (!match) return false;
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.constData()), PCRE2_SIZE(subject.size()),
                                   0, PCRE2_NOTEMPTY, match, nullptr);
        pcre2_match_data_free(match);
        return rc > 0;
    }

private:
    pcre2_code* code_ = nullptr;
};

// A send begun while another waits for its reply (only a timer's slot could begin one) is
// refused at once.
bool sending = false;

class Sending {
public:
    Sending() : refused_(sending) { sending = true; }
    ~Sending() {
        if (!refused_) sending = false;
    }
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

    // True (with the reason in ErrorText) when another send is under way.
    bool refused() const {
        if (refused_) SmsSend.ErrorText = QStringLiteral("CANNOT SEND SMS\rAnother text message is still being sent");
        return refused_;
    }

private:
    bool refused_;
};

// Neither another send under way nor a number of the wrong format lets a send start.
bool mayStart(const Sending& Guard) {
    if (Guard.refused()) return false;
    if (smsgw_CheckCellNo(SmsSend.To)) return true;
    SmsSend.ErrorText = QLatin1String(kInvalidNumber);
    return false;
}

QString sysParam(int Number) { return sfvel_GetParam(QStringLiteral("SYS"), Number); }

QByteArray encoded(const QString& Value) { return Value.toUtf8().toPercentEncoding(); }

// The body in the reply's charset; UTF-8 when it names none (or one unknown here).
QString decodedReply(const QByteArray& Body, const QByteArray& ContentType) {
    QByteArray charset;
    for (const QByteArray& part : ContentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset=")) charset = item.mid(8).trimmed().replace('"', "");
    }
    QStringDecoder decoder(charset.isEmpty() ? QByteArray("UTF-8") : charset);
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(Body);
}

}  // namespace

void smsgw_ClearSend() { SmsSend = TSmsSend{}; }

bool smsgw_CheckCellNo(const QString& CellNo) {
    static const CellNoPattern pattern;
    return pattern.matches(CellNo);
}

bool smsgw_SendFormPost() {
    const Sending guard;
    if (!mayStart(guard)) return false;
    if (sg_Trim(SmsSend.From).isEmpty() && !sg_Trim(sysParam(99)).isEmpty()) SmsSend.From = sysParam(99);
    // What goes out is fixed before anything else may run.
    const TSmsSend send = SmsSend;
    sg_ProcessPendingMessages();

    const QByteArray start = sysParam(104).toUtf8();
    const QByteArray url = start + "action=message_send&username=" + encoded(sysParam(105)) +
                           "&password=" + encoded(sysParam(106)) + "&to=" + encoded(send.To) + "&text=" +
                           encoded(send.Text) + "&from=" + encoded(send.From);
    const QString failed = QStringLiteral("Error Sending Text Message\r");
    THTTPRequest request;
    request.Method = "POST";
    request.Headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.TimeOut = kFormPostTimeOut;
    const QString setting = QStringLiteral("SYS parameter 104");
    const QString problem = http_ParseURL(url, request.URL, setting);
    if (!problem.isEmpty()) {
        // The text shows what the parameter holds, never the values after it: a start without
        // its "?" takes them into the path. Where the start itself can be used, the whole URL's
        // text names the parameter only.
        QUrl startURL;
        const QString startProblem = http_ParseURL(start, startURL, setting);
        SmsSend.ErrorText = failed + (startProblem.isEmpty() ? problem : startProblem);
        return false;
    }
    const THTTPReply reply = http_Exchange(request);
    if (!reply.Answered) {
        SmsSend.ErrorText = failed + reply.ErrorText;
        return false;
    }
    // Only a 2xx reply is the gateway's answer; a redirect is not followed.
    if (reply.Status < 200 || reply.Status > 299) {
        SmsSend.ErrorText = failed + QStringLiteral("HTTP Error: %1 - %2").arg(reply.Status).arg(reply.Reason);
        return false;
    }
    const QString text = decodedReply(reply.Body, reply.ContentType);

    sg_ProcessPendingMessages();
    const QString status = smsgw_GetJSONValue(text, QStringLiteral("status"));
    if (status == QLatin1String("1")) return true;
    const QString message = smsgw_GetJSONValue(text, QStringLiteral("message"));
    const QString details = smsgw_GetJSONValue(text, QStringLiteral("details"));
    SmsSend.ErrorText = QStringLiteral("SMS Not Sent\r\rResponse Status = ") + http_ReplyExcerpt(status) +
                        QStringLiteral("\rMessage = ") + http_ReplyExcerpt(message) + QStringLiteral("\rDetail = ") +
                        http_ReplyExcerpt(details);
    return false;
}

bool smsgw_SendREST() {
    const Sending guard;
    if (!mayStart(guard)) return false;
    const TSmsSend send = SmsSend;
    const QString messageId = QStringLiteral("single-id-") + sg_TimeStamp();

    TSysMyMobileAPI api(nullptr);
    api.setBaseURL(sysParam(239));
    api.setBaseURLSetting(QStringLiteral("SYS parameter 239"));
    api.setUsername(sysParam(240));
    api.setPassword(sysParam(241));
    if (!api.Authenticate()) {
        SmsSend.ErrorText = QStringLiteral("Authentication Failed:\r\n") + api.LastErrorMessage();
        return false;
    }
    if (!api.SendSingleMessage(send.To, send.Text, messageId)) {
        SmsSend.ErrorText = QStringLiteral("SMS Not Sent\r\n") + api.LastErrorMessage();
        return false;
    }
    return true;
}

bool smsgw_Send() {
    return sfvel_GetParam(QStringLiteral("SYS"), 238) == QLatin1String("C") ? smsgw_SendREST() : smsgw_SendFormPost();
}
