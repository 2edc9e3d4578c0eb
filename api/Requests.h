#pragma once

#include <QJsonDocument>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkRequest;

namespace Requests {

// A reusable exchange with the service: configured once, sent as often as needed; it keeps the
// result of its last exchange for the owner to read inside responceReceived/errorOccured.
class Request : public QObject {
    Q_OBJECT

public:
    static constexpr int repeatDelayMs = 2000;
    // The longest one exchange may take from sending to the last byte of the reply. The
    // transfer time-out alone restarts with every byte, so a server that trickles its reply
    // would otherwise hold the exchange, and everything waiting on it, for ever.
    static constexpr int exchangeDeadlineMs = 30000;

    explicit Request(QObject* parent = nullptr);
    ~Request() override;

    void setUrl(const QString& url) { m_url = url; }
    QString url() const { return m_url; }
    void setUrlTemplate(const QString& urlTemplate) { m_urlTemplate = urlTemplate; }
    QString urlTemplate() const { return m_urlTemplate; }
    void setQueryParam(const QString& key, const QVariant& value) { m_params.insert(key, value); }
    void clearQueryParams() { m_params.clear(); }
    void setToken(const QString& token) { m_token = token; }
    QString token() const { return m_token; }
    void setRepeatOnError(bool repeat) { m_repeatOnError = repeat; }
    bool repeatOnError() const { return m_repeatOnError; }
    void setTransferTimeout(int ms) { m_transferTimeout = ms; }
    // For later sends; an exchange still running past it fails with a time-out error.
    void setExchangeDeadline(int ms) { m_exchangeDeadline = ms; }
    int exchangeDeadline() const { return m_exchangeDeadline; }
    void setContentType(const QString& contentType) { m_contentType = contentType; }

    QByteArray data() const { return m_data; }
    int httpCode() const { return m_httpCode; }
    int errorCode() const { return m_errorCode; }
    QString errorString() const { return m_errorString; }
    QString errorReason() const { return m_errorReason; }
    QVariant cookies() const { return m_cookies; }
    bool isRunning() const { return m_reply != nullptr; }

    // The absolute URL of the next exchange.
    QUrl fullUrl() const;

Q_SIGNALS:
    void cleaned();
    void responceReceived();
    void errorOccured();
    void authRequired(QNetworkReply* reply, QAuthenticator* authenticator);

protected Q_SLOTS:
    void gettedRequest();

public Q_SLOTS:
    void clean();
    void abort();
    virtual void send() = 0;

protected:
    // Shared by both kinds: the URL, TLS, content type and bearer token.
    QNetworkRequest prepareRequest() const;
    QNetworkAccessManager* createManager();
    void watchReply(QNetworkReply* reply);

    QByteArray m_data;
    QVariant m_cookies;
    int m_httpCode = 0;
    int m_errorCode = 0;
    bool m_repeatOnError = true;
    QString m_urlTemplate;
    QPointer<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_url;
    QString m_contentType = QStringLiteral("application/json");
    QString m_errorString;
    QString m_errorReason;
    QString m_token;
    int m_transferTimeout = 30000;
    QMap<QString, QVariant> m_params;

private:
    void scheduleRepeat();
    void readErrorBody();
    bool m_oversized = false;
    bool m_timedOut = false;
    int m_exchangeDeadline = exchangeDeadlineMs;
};

class GetRequest : public Request {
    Q_OBJECT

public:
    using Request::Request;

public Q_SLOTS:
    void send() override;
};

class PostRequest : public Request {
    Q_OBJECT

public:
    using Request::Request;

    void setCookie(const QString& cookie) { m_cookie = cookie; }
    QJsonDocument& body() { return m_body; }

    // Replaces one top-level member of the body, keeping the others.
    void setBodyMember(const QString& name, const QJsonValue& value);

public Q_SLOTS:
    void send() override;

private:
    QString m_cookie;
    QJsonDocument m_body;
};

} // namespace Requests
