/*
 * Sends one configured exchange with the service and keeps its outcome. Each subclass's send()
 * builds the request through prepareRequest, makes a fresh network manager and hands the reply to
 * watchReply, which arms an overall deadline and a size cap. gettedRequest then copies status,
 * error and body into members and lets a JSON error body override the network's error text. It
 * emits responceReceived or errorOccured, may schedule a resend, and releases the reply and
 * manager. Only one exchange runs per object: send() returns while the current reply is running.
 */
#include "api/Requests.h"

#include "api/ApiConfig.h"
#include "api/Replies.h"
#include "settings/Secrets.h"

#include <QAuthenticator>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

namespace Requests {
namespace {
Q_LOGGING_CATEGORY(lcApi, "tarn.api")
}

Request::Request(QObject* parent)
    : QObject(parent) {}

Request::~Request() {
    // The owner is going away too: its handlers must not hear of the aborted exchange.
    if (m_reply) {
        // Disconnected before abort(), because abort() finishes the reply and its finished signal
        // could otherwise run gettedRequest during destruction.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // Schedules deletion of the reply and manager and emits cleaned one last time.
    clean();
}

QUrl Request::fullUrl() const {
    // Parameters come out in the map's key order, with values inserted as their text.
    QStringList query;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        query << QString("%1=%2").arg(it.key(), it.value().toString());

    const QString base = Api::baseUrl();
    QString path = m_url;
    // remove() drops every occurrence of the base text, so a URL given with the base in front is
    // cut back to its path before the base is added once.
    path.remove(base);
    if (!path.startsWith('/'))
        path.prepend('/');
    const QString suffix = query.isEmpty() ? QString() : '?' + query.join('&');
    return QUrl(base + path + suffix, QUrl::TolerantMode);
}

QNetworkRequest Request::prepareRequest() const {
    QNetworkRequest request(fullUrl());
    // Peer verification stays on: the tokens and profiles that come back are run by a
    // privileged openvpn, so they must come from the service and nobody else.
    QSslConfiguration tls = request.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // The CA list is replaced only when the extra file gave certificates; otherwise the request
    // keeps its default list.
    if (!Api::extraCaCertificates().isEmpty())
        tls.setCaCertificates(Api::trustedCaCertificates());
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, m_contentType);
    if (!m_token.isEmpty())
        request.setRawHeader("Authorization", QString("Bearer %1").arg(m_token).toUtf8());
    return request;
}

QNetworkAccessManager* Request::createManager() {
    // Each send gets its own manager, parented to this object. The transfer timeout is fixed here,
    // so setTransferTimeout affects later sends only.
    auto* manager = new QNetworkAccessManager(this);
    manager->setTransferTimeout(m_transferTimeout);
    m_manager = manager;
    return manager;
}

void Request::watchReply(QNetworkReply* reply) {
    m_reply = reply;
    // Reset for each exchange, since the object is reused.
    m_oversized = false;
    m_timedOut = false;
    // Owned by the reply, so it goes with the exchange however that ends.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, reply] {
        // A reply that finished before the timer fired is left alone.
        if (reply->isFinished())
            return;
        m_timedOut = true;
        reply->abort();
    });
    deadline->start(m_exchangeDeadline);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        // received counts the bytes so far, regardless of the announced total. The flag stops
        // later progress signals from aborting the reply again.
        if (received > Api::maxReplyBytes && !m_oversized) {
            m_oversized = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &Request::gettedRequest);
}

void Request::gettedRequest() {
    // Read from m_reply, a QPointer: a reply already deleted reads as null and nothing is
    // reported.
    QNetworkReply* finished = m_reply;
    if (!finished)
        return;
    // Kept now, because a handler emitted below may replace m_manager.
    QNetworkAccessManager* finishedManager = m_manager;

    m_errorReason.clear();
    m_errorCode = finished->error();
    m_httpCode = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_errorString = finished->errorString();
    m_data = finished->readAll();
    // Oversize and time-out replace the aborted reply's error text; only a time-out also replaces
    // the code, with TimeoutError.
    if (m_oversized) {
        m_errorString = QString("The reply is larger than %1 bytes").arg(Api::maxReplyBytes);
        m_data.clear();
    }
    if (m_timedOut) {
        m_errorCode = QNetworkReply::TimeoutError;
        m_errorString = QString("No complete reply within %1 ms").arg(m_exchangeDeadline);
    }

    // An oversized reply counts as a failure even if its code reads NoError.
    if (m_errorCode == QNetworkReply::NoError && !m_oversized) {
        qCDebug(lcApi) << "COMPLETE REQUEST" << Secrets::redactUrl(finished->request().url());
        m_cookies = finished->header(QNetworkRequest::SetCookieHeader);
        Q_EMIT responceReceived();
    } else if (m_errorCode == QNetworkReply::HostNotFoundError) {
        Q_EMIT errorOccured();
        scheduleRepeat();
    } else {
        qCDebug(lcApi) << "ERROR"
                       << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(m_errorCode)
                       << Secrets::redactKeyPaths(m_errorString)
                       << Secrets::redactJson(m_data).left(1024);
        // Read after the first log, so the second log shows what the service's error body put in
        // place of the network's text.
        readErrorBody();
        qCDebug(lcApi) << Secrets::redactKeyPaths(m_errorString);
        Q_EMIT errorOccured();
        scheduleRepeat();
    }

    // A handler may have started a new exchange on this object; only the finished one goes.
    if (m_reply == finished) {
        clean();
    } else {
        finished->deleteLater();
        if (finishedManager && finishedManager != m_manager)
            finishedManager->deleteLater();
    }
}

void Request::readErrorBody() {
    const Replies::ErrorReply error = Replies::ErrorReply::fromJson(Replies::bodyOf(m_data));
    if (error.code)
        m_errorCode = *error.code;
    if (error.detail)
        m_errorString = *error.detail;
    if (error.hasErrors) {
        m_errorString = error.message;
        m_errorReason = error.reason;
    }
}

void Request::scheduleRepeat() {
    // Resends after repeatDelayMs. send() skips the resend if an exchange is running by then.
    if (m_repeatOnError)
        QTimer::singleShot(repeatDelayMs, Qt::CoarseTimer, this, &Request::send);
}

void Request::clean() {
    if (m_reply)
        m_reply->deleteLater();
    if (m_manager)
        m_manager->deleteLater();
    // Null after this, which is what isRunning() reports.
    m_reply = nullptr;
    m_manager = nullptr;
    Q_EMIT cleaned();
}

void Request::abort() {
    // m_reply stays set: abort() finishes the reply, and its finished signal leads to
    // gettedRequest, which reports and releases it.
    if (m_reply)
        m_reply->abort();
    qCDebug(lcApi) << "Aborted Request";
    if (m_manager) {
        m_manager->deleteLater();
        m_manager = nullptr;
    }
}

void GetRequest::send() {
    // A send while a reply is running is dropped, and so is a scheduled repeat that arrives during
    // an exchange.
    if (m_reply && m_reply->isRunning())
        return;
    const QNetworkRequest request = prepareRequest();
    qCDebug(lcApi) << "SENDING GET REQUEST:" << Secrets::redactUrl(request.url());
    QNetworkAccessManager* manager = createManager();
    qCDebug(lcApi) << "IP ADDRESS" << request.url().host(QUrl::FullyDecoded);
    // Errors are only logged. Nothing ignores them, so a certificate error fails the exchange.
    connect(manager, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>& errors) {
                qCWarning(lcApi) << "SSL ERROR OCCURED DURING GET REQUEST:" << reply->errorString();
                for (const QSslError& error : errors)
                    qCWarning(lcApi)
                        << error.certificate().subjectDisplayName() << error.errorString();
            });
    watchReply(manager->get(request));
}

void PostRequest::setBodyMember(const QString& name, const QJsonValue& value) {
    // QJsonDocument has no in-place member access, so the object is copied out, changed and stored
    // back.
    QJsonObject object = m_body.object();
    object.insert(name, value);
    m_body.setObject(object);
}

void PostRequest::send() {
    if (m_reply && m_reply->isRunning())
        return;
    QNetworkRequest request = prepareRequest();
    qCDebug(lcApi) << "SENDING GET REQUEST:" << Secrets::redactUrl(request.url());
    const QByteArray text = m_body.toJson(QJsonDocument::Indented);
    request.setHeader(QNetworkRequest::UserAgentHeader, "2.3.6");
    // The length of this exact serialized text.
    request.setHeader(QNetworkRequest::ContentLengthHeader, text.size());
    if (!m_cookie.isEmpty())
        request.setRawHeader("Cookie", m_cookie.toLocal8Bit());
    qCDebug(lcApi) << Secrets::redactAuthorization(request.rawHeader("Authorization"));
    qCInfo(lcApi) << metaObject()->className() << "sended.";

    QNetworkAccessManager* manager = createManager();
    connect(manager, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>& errors) {
                qCCritical(lcApi) << reply->errorString() << errors;
            });
    // Only POST exchanges forward authentication challenges, through authRequired.
    connect(manager, &QNetworkAccessManager::authenticationRequired, this, &Request::authRequired);
    watchReply(manager->post(request, text));
}

} // namespace Requests
