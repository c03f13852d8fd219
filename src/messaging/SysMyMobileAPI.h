#pragma once

// The client of the text-message provider's REST API: signs in with the account's login to get
// an API key, checks the key, reads the balance and sends one message or a batch, all as JSON
// over HTTP (TLS for https). Nothing raises for a failed request: each operation returns False
// and leaves the reason in LastErrorMessage. Every step can be logged into a list the user hands
// over; no log line holds a password, the API key or a message's text.

#include "core/SysDataModel.h"
#include "messaging/SysHTTPExchange.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QJsonObject;
class QJsonValue;

class TMyMobileMessage {
public:
    TMyMobileMessage(const QString& ATo, const QString& ABody, const QString& AMessageId)
        : zTo(ATo), zBody(ABody), zMessageId(AMessageId) {}

    QString ToMessage() const { return zTo; }
    void setToMessage(const QString& Value) { zTo = Value; }
    QString Body() const { return zBody; }
    void setBody(const QString& Value) { zBody = Value; }
    QString MessageId() const { return zMessageId; }  // empty: none
    void setMessageId(const QString& Value) { zMessageId = Value; }

private:
    QString zTo;
    QString zBody;
    QString zMessageId;
};

enum TLogMessageType { lmtInformation, lmtWarning, lmtError };
enum TLogDirection { ldNone, ldIn, ldOut };  // ldIn: a response, ldOut: a request

class TSysMyMobileAPI : public QObject {
public:
    explicit TSysMyMobileAPI(QObject* AOwner = nullptr);
    ~TSysMyMobileAPI() override;

    QString BaseURL() const { return zBaseURL; }
    void setBaseURL(const QString& Value);  // stored ending in "/"
    // Where the base URL is configured, named by the text for one that cannot be read.
    QString BaseURLSetting() const { return zBaseURLSetting; }
    void setBaseURLSetting(const QString& Value) { zBaseURLSetting = Value; }
    int ReponseTimeOut() const { return zReponseTimeOut; }
    void setReponseTimeOut(int Value) { zReponseTimeOut = Value; }
    QString Username() const { return zUsername; }
    void setUsername(const QString& Value) { zUsername = Value; }
    QString Password() const { return zPassword; }
    void setPassword(const QString& Value) { zPassword = Value; }
    QStringList* LogMessages() const { return zLogMessages; }
    void setLogMessages(QStringList* Value) { zLogMessages = Value; }  // not owned; null: no log
    OwningList<TMyMobileMessage>& BulkMessages() { return zBulkMessages; }
    bool IsAuthenticated() const { return zIsAuthenticated; }
    QString APIKey() const { return zAPIKey; }
    QString LastResponse() const { return zLastResponse; }
    QString LastErrorMessage() const { return zLastErrorMessage; }
    double LastBalance() const { return zLastBalance; }
    bool LastAuthCheck() const { return zLastAuthCheck; }

    bool Authenticate();
    bool CheckAPIKeyValid();
    bool GetBalance();
    bool SendSingleMessage(const QString& xTo, const QString& xBody, const QString& xMessageId);
    bool SendBulkMessages();  // the list stays as it is

    void WriteLog(const QString& xMessage, TLogMessageType LogMessageType, TLogDirection LogDirection);

private:
    // Rebuilds the request for URL with the login (False) or the API key (True); throws
    // std::runtime_error for a URL that cannot be used or when there is no API key yet.
    void ConfigureRequest(bool UseAPIKey, const QString& URL);
    // ShownBody is the body as the log shows it.
    bool DoRequest(const QString& Method, const QString& Path, const QByteArray* Body, const QString& ShownBody,
                   QString& Response);
    // Sends zRequest; on a failure with no status sets LastErrorMessage and logs it under
    // Prefix ("Authenticate" or "DoRequest").
    THTTPReply send(const QString& Prefix);
    bool sendMessages(const QList<const TMyMobileMessage*>& Messages);
    void setupFailed(const QString& Prefix, const QString& Reason);
    QString httpError(const THTTPReply& Reply) const;

    static bool GetJSONString(const QJsonObject* Obj, const QString& Name, const QString& Default, QString& Value);
    static bool GetJSONBool(const QJsonObject* Obj, const QString& Name, bool Default, bool& Value);

    THTTPRequest zRequest;
    QString zBaseURL;
    QString zBaseURLSetting = QStringLiteral("BaseURL");
    int zReponseTimeOut = 30000;
    QString zUsername;
    QString zPassword;
    QStringList* zLogMessages = nullptr;
    QString zLastResponse;
    QString zLastErrorMessage;
    QString zAPIKey;
    bool zIsAuthenticated = false;
    OwningList<TMyMobileMessage> zBulkMessages;
    double zLastBalance = 0;
    bool zLastAuthCheck = false;
};

// A JSON value as text: a string's characters, a number as written in its shortest form, true
// and false as "True" and "False"; False for null, an object or an array.
bool mma_JSONText(const QJsonValue& Value, QString& Text);
// Compact JSON in pure ASCII: every character below 32 or above 127 as a \u escape.
QByteArray mma_ASCIIJSON(const QJsonObject& Object);
