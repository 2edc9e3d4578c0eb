/*
 * Runs the client's session with the service. It owns one reusable request per endpoint, handles
 * their replies, and publishes the access code, IP details, server time, and online and logged-in
 * state. At construction it sets each request's URL, body and repeat policy and wires replies to
 * handlers. If the connectivity probe finds a route, it then starts the checks, the server list
 * and the session. Logging on takes two steps: a stored code is traded for tokens, then the code's
 * details are fetched; without a code, device tokens are obtained. It also picks the interface
 * language and builds the website and help links from it.
 */
#include "api/SettingsController.h"

#include "api/Replies.h"
#include "app/AppCore.h"
#include "app/SystemTray.h"
#include "connect/ConnectionController.h"
#include "platform/Connectivity.h"
#include "platform/SystemInfo.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"
#include "settings/Secrets.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QSysInfo>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcSession, "tarn.session")

std::function<bool()>& connectivityProbe() {
    // A function-local static, so setConnectivityProbe can replace the check used by every later
    // checkInternetConnection call.
    static std::function<bool()> probe = Platform::hasInternetRoute;
    return probe;
}

// The request's last reply body, unwrapped from "data".
QJsonObject dataOf(const Requests::Request& request) {
    return Replies::dataOf(request.data());
}
} // namespace

QJsonObject SettingsController::deviceObject() {
    const QByteArray id = QSysInfo::machineUniqueId();
    // Only the bytes before the first NUL, if any, become the key; with no NUL the whole id is
    // used.
    const QString key =
        QString::fromUtf8(id.left(id.indexOf('\0') < 0 ? id.size() : id.indexOf('\0')));
    qCDebug(lcSession) << key;
    const QString os = Platform::deviceOsName();
    // The same device object is the body of both token requests; auth() later adds "key" beside
    // "device" in the key request.
    return QJsonObject{
        {"device",
         QJsonObject{{"key", key}, {"os", os}, {"application_type", "native-application"}}}};
}

SettingsController::SettingsController(QObject* parent)
    : QObject(parent)
    , m_currentCode(new CodeInfo(this))
    , m_ipInfo(new IpInfo(this)) {
    m_ipInfoRequest.setUrl("/api/v2/service-info/ip/detector/");
    m_serverListRequest.setUrl("/api/v2/servers/list/");
    // Sent as the query "ways=openvpn", so the list is asked for that protocol only.
    m_serverListRequest.setQueryParam("ways", "openvpn");
    m_serverTimeRequest.setUrl("/api/v2/service-info/timer/now/");
    m_keyInfoRequest.setUrlTemplate("/api/v2/keys/%1/retrieve/");
    m_keyInfoRequest.setContentType("application/x-www-form-urlencoded");
    const QJsonObject device = deviceObject();
    m_obtainTokenRequest.setUrl("/api/v2/token/obtain/device/");
    m_obtainTokenRequest.body().setObject(device);
    m_obtainKeyRequest.setUrl("/api/v2/token/obtain/key/");
    m_obtainKeyRequest.body().setObject(device);
    m_obtainKeyRequest.setRepeatOnError(false);
    m_refreshTokenRequest.setUrl("/api/v2/token/refresh/");
    m_refreshTokenRequest.body().setObject(QJsonObject());
    m_connectRequest.setUrlTemplate("/api/v2/keys/own/%1/connect/openvpn/");
    m_connectRequest.body().setObject(QJsonObject());
    m_connectRequest.setRepeatOnError(false);

    m_updateTimer.setInterval(updateIntervalMs);
    // Every tick repeats the IP and time checks and refreshes the tokens, once a refresh token
    // exists.
    connect(&m_updateTimer, &QTimer::timeout, this, [this] {
        check();
        refreshToken();
    });
    m_onlineTimer.setInterval(onlineIntervalMs);
    connect(&m_onlineTimer, &QTimer::timeout, this, &SettingsController::checkInternetConnection);
    // The login request itself never repeats (a refused code must not be sent again and again);
    // at logon a failure that gives no reason is retried at the request layer's pace.
    m_logonRetryTimer.setSingleShot(true);
    m_logonRetryTimer.setInterval(Requests::Request::repeatDelayMs);
    // Resends the key request with the body it last had, so the retry uses the same "key".
    connect(&m_logonRetryTimer, &QTimer::timeout, &m_obtainKeyRequest,
            &Requests::PostRequest::send);

    using Requests::Request;
    connect(&m_ipInfoRequest, &Request::responceReceived, this,
            &SettingsController::onIpInfoReceived);
    connect(&m_serverListRequest, &Request::responceReceived, this,
            &SettingsController::onServerListReceived);
    connect(&m_serverTimeRequest, &Request::responceReceived, this,
            &SettingsController::onServerTimeReceived);
    connect(&m_obtainTokenRequest, &Request::responceReceived, this,
            &SettingsController::onObtainTokenReceived);
    connect(&m_keyInfoRequest, &Request::errorOccured, this,
            &SettingsController::onCodeInfoRequestErrorOccured);
    connect(&m_keyInfoRequest, &Request::responceReceived, this,
            &SettingsController::onCodeInfoResponceReceived);
    connect(&m_obtainKeyRequest, &Request::responceReceived, this,
            &SettingsController::onObtainKeyReceived);
    connect(&m_obtainKeyRequest, &Request::errorOccured, this,
            &SettingsController::onCodeInfoRequestErrorOccured);
    connect(&m_refreshTokenRequest, &Request::responceReceived, this,
            &SettingsController::onRefreshTokenReceived);
    connect(&m_connectRequest, &Request::errorOccured, this,
            &SettingsController::onConnectInfoErrorOccured);
    // Direct, so onOnlineChanged runs inside setIsOnline before it returns, including during the
    // first probe below.
    connect(this, &SettingsController::isOnlineChanged, this, &SettingsController::onOnlineChanged,
            Qt::DirectConnection);

    // All the first requests wait for a route; without one, the online timer's first positive
    // probe starts them through onOnlineChanged.
    if (checkInternetConnection()) {
        check();
        m_serverListRequest.send();
        startSession();
    }
    m_onlineTimer.start();
}

void SettingsController::startSession() {
    const QString code = m_currentCode->code();
    // A stored code logs on; otherwise the session runs on device tokens.
    if (!code.isEmpty())
        logOn(code);
    else
        m_obtainTokenRequest.send();
    m_updateTimer.start();
}

// The splash waits for this login: it has to end, one way or the other, even when the service
// cannot be reached.
void SettingsController::logOn(const QString& code) {
    // Resets the count of failures without a reason. endLogon sets it to -1, which error handling
    // reads as no logon in progress.
    m_logonRetryTimer.stop();
    m_logonFailures = 0;
    auth(code);
}

void SettingsController::onLogonFailedWithoutReason(const Requests::Request* failed) {
    // The failure that brings the count up to logonAttempts ends the logon; earlier ones only
    // retry.
    if (++m_logonFailures < logonAttempts) {
        // Key info repeats by itself.
        if (failed == &m_obtainKeyRequest)
            m_logonRetryTimer.start();
        return;
    }
    endLogon();
    LogsWriter::write(QString("Login with the stored code failed %1 times, going on without it")
                          .arg(logonAttempts));
    // A text, like this object's other messages; the splash shows it on the way to the login.
    Q_EMIT authErrorOccured(
        tr("Could not reach the service to log in. Please check your connection and try again."));
    // Without the login's tokens the session goes on like one without a stored code. The code
    // stays stored, so the next start or return online tries it again.
    if (m_tokenInfo.kind != TokenInfo::AccessCode)
        m_obtainTokenRequest.send();
}

void SettingsController::endLogon() {
    m_logonFailures = -1;
    m_logonRetryTimer.stop();
}

void SettingsController::setRequestTimeout(int ms) {
    // Takes effect from each request's next send, since every send creates a manager with the
    // timeout.
    for (Requests::Request* request : std::initializer_list<Requests::Request*>{
             &m_ipInfoRequest, &m_serverListRequest, &m_serverTimeRequest, &m_keyInfoRequest,
             &m_obtainTokenRequest, &m_obtainKeyRequest, &m_refreshTokenRequest, &m_connectRequest})
        request->setTransferTimeout(ms);
}

void SettingsController::setCurrentTime(const QDateTime& time) {
    // Equal times, including two null ones, emit nothing.
    if (time == m_currentTime)
        return;
    m_currentTime = time;
    Q_EMIT currentTimeChanged();
}

void SettingsController::setIsAuth(bool isAuth) {
    if (isAuth == m_isAuth)
        return;
    m_isAuth = isAuth;
    Q_EMIT isAuthChanged();
}

void SettingsController::setIsOnline(bool isOnline) {
    if (isOnline == m_isOnline)
        return;
    m_isOnline = isOnline;
    Q_EMIT isOnlineChanged();
}

void SettingsController::check() {
    // Each send is skipped if that request's previous exchange is still running.
    m_ipInfoRequest.send();
    m_serverTimeRequest.send();
    LogsWriter::write("Sending ip info request");
    LogsWriter::write("Sending server time request");
}

void SettingsController::auth(const QString& code) {
    LogsWriter::write("Authenticating");
    if (code.isEmpty()) {
        Q_EMIT authErrorOccured(tr("Auth code is empty"));
        return;
    }
    // Only "key" changes; the "device" member set at construction stays.
    m_obtainKeyRequest.setBodyMember("key", code);
    qCDebug(lcSession).noquote() << Secrets::redactJson(m_obtainKeyRequest.body().toJson());
    m_obtainKeyRequest.send();
}

void SettingsController::onObtainKeyReceived() {
    const auto tokens = Replies::TokenReply::fromJson(dataOf(m_obtainKeyRequest));
    // Refused only when "data" is empty; a reply missing one token still replaces both.
    if (!tokens)
        return;
    // The kind switches before infoChanged is emitted, so listeners see access-code tokens.
    m_tokenInfo.kind = TokenInfo::AccessCode;
    m_tokenInfo.access = tokens->access;
    m_tokenInfo.refresh = tokens->refresh;
    LogsWriter::write("Access and refresh token received through obtain key request");
    Q_EMIT m_tokenInfo.infoChanged();

    // The code's details are fetched only while logged out; otherwise the reply just renews the
    // tokens.
    if (!m_isAuth) {
        // The code is read back from the body, i.e. the one last sent.
        const QString code = m_obtainKeyRequest.body().object().value("key").toString();
        m_keyInfoRequest.setUrl(m_keyInfoRequest.urlTemplate().arg(code));
        m_keyInfoRequest.send();
        LogsWriter::write("Authenticated");
    }
}

void SettingsController::onCodeInfoResponceReceived() {
    const auto code = Replies::CodeReply::fromJson(dataOf(m_keyInfoRequest));
    // Both an active parsed code and status 200 are needed. Any other reply ends the logon with an
    // error, and the stored code is left unchanged.
    if (code && m_keyInfoRequest.httpCode() == 200) {
        m_currentCode->setCode(code->key);
        m_currentCode->setId(code->id);
        m_currentCode->setCanActivate(code->canActivate);
        m_currentCode->setValidTill(code->activeTill);
        m_currentCode->setIsActive(true);
        endLogon();
        setIsAuth(true);
        LogsWriter::write("Key info received");
        return;
    }
    endLogon();
    Q_EMIT authErrorOccured(tr("The code is incorrect or has expired"));
}

void SettingsController::onCodeInfoRequestErrorOccured() {
    // Shared by the key request and the key info request, so the sender says which one failed.
    auto* request = qobject_cast<Requests::Request*>(sender());
    if (!request)
        return;
    // A reason means the service refused the code. It is reported as a map, while a failure
    // without one is counted as unreachable.
    const bool reasonGiven = !request->errorReason().isEmpty();
    if (reasonGiven) {
        Q_EMIT authErrorOccured(QVariantMap{{"message", request->errorString()},
                                            {"responceCode", request->httpCode()},
                                            {"errorReason", request->errorReason()}});
    }
    LogsWriter::write("Auth error occured");
    setIsAuth(false);
    // Below zero no logon is running, e.g. after success, a refusal or logout, so nothing is
    // counted.
    if (m_logonFailures < 0)
        return;
    if (reasonGiven)
        endLogon();
    else
        onLogonFailedWithoutReason(request);
}

void SettingsController::onObtainTokenReceived() {
    const auto tokens = Replies::TokenReply::fromJson(dataOf(m_obtainTokenRequest));
    if (!tokens) {
        // Without device tokens the splash never ends: a reply that holds none counts as a
        // failed exchange and is asked again, as those are.
        LogsWriter::write("The device token reply holds no tokens; asking again");
        QTimer::singleShot(Requests::Request::repeatDelayMs, this, [this] {
            // The retry goes out only if no tokens of any kind have arrived meanwhile.
            if (m_tokenInfo.kind == TokenInfo::None)
                m_obtainTokenRequest.send();
        });
        return;
    }
    // Only the first device tokens emit loaded; later renewals just update the pair.
    const bool first = m_tokenInfo.kind == TokenInfo::None;
    m_tokenInfo.kind = TokenInfo::Device;
    m_tokenInfo.access = tokens->access;
    m_tokenInfo.refresh = tokens->refresh;
    if (first)
        Q_EMIT AppCore::instance()->loaded();
    Q_EMIT m_tokenInfo.infoChanged();
    LogsWriter::write("Access and refresh token received through obtain token request");
}

void SettingsController::refreshToken() {
    // Nothing is sent before any tokens have arrived.
    if (m_tokenInfo.refresh.isEmpty())
        return;
    LogsWriter::write("Sending refresh token request");
    m_refreshTokenRequest.setBodyMember("refresh", m_tokenInfo.refresh);
    qCDebug(lcSession).noquote() << Secrets::redactJson(m_refreshTokenRequest.body().toJson());
    m_refreshTokenRequest.send();
}

void SettingsController::onRefreshTokenReceived() {
    // The only reply without a "data" wrapper.
    const auto tokens =
        Replies::TokenReply::fromJson(Replies::bodyOf(m_refreshTokenRequest.data()));
    if (!tokens)
        return;
    // The kind is not changed: refreshed tokens stay device or access-code ones.
    m_tokenInfo.access = tokens->access;
    m_tokenInfo.refresh = tokens->refresh;
    LogsWriter::write("Access and refresh token received through refresh key request");
}

void SettingsController::logout() {
    LogsWriter::write("Logout");
    ConnectionController* connection = AppCore::instance()->connectContr();
    // Disconnects only while connected or connecting.
    if (connection->state() == ConnectionController::Connected ||
        connection->state() == ConnectionController::Connecting)
        connection->disconnect();
    m_tokenInfo.kind = TokenInfo::Device;
    endLogon();
    check();
    setIsAuth(false);
    // Clearing the stored code sends the next start or return online down the device-token path.
    m_currentCode->setCode(QString());
}

void SettingsController::onOnlineChanged() {
    // Only a change to online acts; going offline leaves the timers running.
    if (!m_isOnline)
        return;
    check();
    // A start while offline has no list yet; one that has it asks again for new locations.
    m_serverListRequest.send();
    const QString code = m_currentCode->code();
    // Already logged in, a return online only renews device tokens; with a stored code but no
    // login, it logs on again.
    if (code.isEmpty() || m_isAuth)
        m_obtainTokenRequest.send();
    else
        logOn(code);
    m_updateTimer.start();
}

void SettingsController::onIpInfoReceived() {
    qCDebug(lcSession) << m_ipInfoRequest.data().left(4096) << m_ipInfoRequest.httpCode();
    // Only 200 is read; any other status that reaches this handler is dropped.
    if (m_ipInfoRequest.httpCode() != 200) {
        // Dropped: the next check() asks again.
        qCDebug(lcSession) << "ip info reply dropped, status" << m_ipInfoRequest.httpCode();
        return;
    }
    const Replies::IpReply ip = Replies::IpReply::fromJson(dataOf(m_ipInfoRequest));
    m_ipInfo->setCurrentIP(ip.ip);
    m_ipInfo->setCurrentCountry(ip.country);
    m_ipInfo->setCurrentCity(ip.city);
    m_ipInfo->setCurrentCountryIcon(ip.countryIcon);
    LogsWriter::write("Ip info received");
}

void SettingsController::onServerListReceived() {
    qCDebug(lcSession) << m_serverListRequest.data().left(4096);
    ServersController* servers = AppCore::instance()->servContr();
    const auto list = Replies::ServerListReply::fromJson(dataOf(m_serverListRequest));
    // Items come in reply order, so a duplicate id later in the same list is skipped by
    // contains().
    for (const Replies::ServerItem& item : list.items) {
        // Every return online brings the whole list again: a record for a location already held
        // would only measure, read its mark and go.
        if (servers->serverModel()->contains(item.id))
            continue;
        auto* server = new VpnServer(item);
        if (!servers->serverModel()->addServer(server))
            delete server;
    }
    LogsWriter::write("Server list received");
    // Reselects the saved server after every list, with -1 when none was saved.
    servers->selectServer(AppSettings::getParam<int>("currentServer", -1));
}

void SettingsController::onServerTimeReceived() {
    qCDebug(lcSession) << m_serverTimeRequest.data().left(4096);
    if (m_serverTimeRequest.httpCode() != 200) {
        qCDebug(lcSession) << "server time reply dropped, status" << m_serverTimeRequest.httpCode();
        return;
    }
    // An unreadable "now" sets a null time.
    setCurrentTime(Replies::TimeReply::fromJson(dataOf(m_serverTimeRequest)).now);
    LogsWriter::write("Server time received");
}

void SettingsController::onConnectInfoErrorOccured() {
    if (VpnServer* server = AppCore::instance()->servContr()->selectedServer()) {
        LogsWriter::write(QString("Internal server error [%1, %2], interrupting connecting...")
                              .arg(server->countryCode(), server->city()));
    }
    // The same keys as the code error map, so the interface can show both alike.
    Q_EMIT connectErrorOccured(QVariantMap{{"responceCode", m_connectRequest.httpCode()},
                                           {"errorReason", m_connectRequest.errorReason()},
                                           {"message", m_connectRequest.errorString()}});
    AppCore::instance()->connectContr()->disconnect();
}

void SettingsController::copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void SettingsController::setConnectivityProbe(std::function<bool()> probe) {
    // An empty probe restores the platform check.
    connectivityProbe() = probe ? std::move(probe) : Platform::hasInternetRoute;
}

bool SettingsController::checkInternetConnection() {
    const bool online = connectivityProbe()();
    setIsOnline(online);
    return online;
}

namespace {
// Path segment of the product website and locale of the help centre, per interface language.
const QMap<QString, QString>& websiteSegments() {
    static const QMap<QString, QString> segments{
        {"ru", "ru"},    {"fr", "fr"},   {"ar", "ar"},       {"de", "de"},    {"en", ""},
        {"pt-PT", "pt"}, {"fil", "fil"}, {"es-MX", "es-mx"}, {"es-ES", "es"}, {"sw", "sw"},
        {"ms", "ms"},    {"th", "th"},   {"vi", "vi"},       {"id", "id"}};
    return segments;
}

// The help centre uses "en-us" for English and one "es" locale for both Spanish variants. Other
// languages use the website segment, and an unknown one gives an empty segment.
QString supportSegment(const QString& language) {
    if (language == "en")
        return "en-us";
    if (language == "es-MX")
        return "es";
    return websiteSegments().value(language);
}
} // namespace

const QStringList SettingsController::supportedLanguages{
    "ru", "fr", "ar", "de", "en", "pt-PT", "fil", "es-MX", "es-ES", "sw", "ms", "th", "vi", "id"};

void SettingsController::loadLanguage() {
    setLanguage(AppSettings::getParam<QString>("language", QString()));
}

void SettingsController::setLanguage(const QString& requested) {
    // With no choice yet, the system's language picks one of ours first: loading by the system
    // locale itself would find no file for, say, es-AR or pt-BR, although es-MX and pt-PT exist.
    const QString name = requested.isEmpty() ? derivedLanguage() : requested;
    const QLocale locale(name);
    // A loaded translator is removed before loading the next, so at most one of these is
    // installed.
    if (!m_translator.isEmpty())
        QCoreApplication::removeTranslator(&m_translator);
    qCDebug(lcSession) << locale.uiLanguages();
    // On failure the previous translator stays removed, and the language is neither saved nor
    // applied to the interface.
    if (!m_translator.load(locale, "tarnvpn", "_", ":/translations"))
        return;
    qCDebug(lcSession) << "translation file loaded:" << m_translator.filePath();
    QCoreApplication::installTranslator(&m_translator);

    AppSettings::setParam<QString>("Language", name);

    if (QQmlEngine* engine = AppCore::instance()->engine())
        engine->retranslate();
    SystemTray::instance()->retranslate();
    // Arabic is the only supported right-to-left language here.
    QGuiApplication::setLayoutDirection(name == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
}

QString SettingsController::derivedLanguage() {
    return languageFor(QLocale::system().uiLanguages().value(0));
}

QString SettingsController::languageFor(const QString& uiLanguage) {
    // "es-AR" gives "es": there is no plain "es", so the first entry starting with "es-", "es-MX",
    // is chosen. "pt-BR" likewise gives "pt-PT".
    const QString language = uiLanguage.split('-', Qt::SkipEmptyParts).value(0);
    if (language.isEmpty())
        return QStringLiteral("en");
    // Whole language subtags only: Finnish "fi" must not pick Filipino "fil".
    for (const QString& code : supportedLanguages) {
        if (code == language || code.startsWith(language + '-'))
            return code;
    }
    return QStringLiteral("en");
}

QString SettingsController::language() {
    return AppSettings::getParam<QString>("language", QString());
}

QString SettingsController::applicationLink() {
    // A language without a segment, including an unset one, gives the site's root with a trailing
    // slash.
    return QStringLiteral(TARN_WEBSITE_URL) + '/' + websiteSegments().value(language());
}

QString SettingsController::subscriptionPageUrl() {
    const QString lang = language();
    QString url = QStringLiteral(TARN_WEBSITE_URL) + "/%1subscription/";
    // An unknown or unset language uses the English page, and so does "en", whose segment is
    // empty; "de" gives "/de/subscription/".
    if (!websiteSegments().contains(lang))
        return url.arg("en/");
    const QString segment = websiteSegments().value(lang);
    return url.arg(segment.isEmpty() ? QString() : segment + '/');
}

QString SettingsController::supportPageUrl() {
    // Unknown languages give an empty locale segment.
    return QString(TARN_HELP_URL "/hc/%1/categories/6014274951197-Tarn-VPN")
        .arg(supportSegment(language()));
}

void SettingsController::shareApplicationLink() {
    copyToClipboard(applicationLink());
}

void SettingsController::openLink(const QString& link) {
    // TolerantMode accepts the link as given rather than rejecting small syntax faults.
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}

void SettingsController::openSubscriptionPage() {
    openLink(subscriptionPageUrl());
}

void SettingsController::openSupportPage() {
    openLink(supportPageUrl());
}
