#pragma once

#include "api/CodeInfo.h"
#include "api/IpInfo.h"
#include "api/Requests.h"
#include "api/TokenInfo.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QTranslator>
#include <QVariant>
#include <functional>

// The user's session with the VPN service: tokens, login with an access code, the public IP,
// the service clock, the server list's arrival and the online flag.
class SettingsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(CodeInfo* currentCode READ currentCode NOTIFY currentCodeChanged)
    Q_PROPERTY(IpInfo* ipInfo READ ipInfo NOTIFY ipInfoChanged)
    Q_PROPERTY(bool isAuth READ isAuth WRITE setIsAuth NOTIFY isAuthChanged)
    Q_PROPERTY(bool isOnline READ isOnline WRITE setIsOnline NOTIFY isOnlineChanged)

public:
    static constexpr int updateIntervalMs = 300000;
    static constexpr int onlineIntervalMs = 2500;
    // Tries of a login with the stored code (at start, or back online) that fail without a
    // reason from the service, before the session goes on without it.
    static constexpr int logonAttempts = 3;

    explicit SettingsController(QObject* parent = nullptr);

    QDateTime currentTime() const { return m_currentTime; }
    void setCurrentTime(const QDateTime& time);
    CodeInfo* currentCode() const { return m_currentCode; }
    IpInfo* ipInfo() const { return m_ipInfo; }
    bool isAuth() const { return m_isAuth; }
    void setIsAuth(bool isAuth);
    bool isOnline() const { return m_isOnline; }
    void setIsOnline(bool isOnline);

    Requests::PostRequest& connectRequest() { return m_connectRequest; }
    TokenInfo& tokenInfo() { return m_tokenInfo; }

    // The device description sent with every token request.
    static QJsonObject deviceObject();

    static const QStringList supportedLanguages;
    // Applies the stored interface language; called once the window exists.
    void loadLanguage();
    // The supported language closest to the system's.
    static QString derivedLanguage();
    // The supported language for one UI language of a locale, such as "es-AR"; "en" when none.
    static QString languageFor(const QString& uiLanguage);
    QString subscriptionPageUrl();
    QString supportPageUrl();
    QString applicationLink();

    // Replaces the system's connectivity probe, so tests can take the machine offline.
    static void setConnectivityProbe(std::function<bool()> probe);
    // How long later exchanges may go without a byte; tests use it to reach time-outs quickly.
    void setRequestTimeout(int ms);

Q_SIGNALS:
    void currentTimeChanged();
    void authErrorOccured(QVariant error);
    void currentCodeChanged();
    void ipInfoChanged();
    void isAuthChanged();
    void connectErrorOccured(QVariantMap error);
    void isOnlineChanged();

public Q_SLOTS:
    void logout();
    void auth(const QString& code = QString());
    void check();
    void setLanguage(const QString& name);
    QString language();
    void copyToClipboard(const QString& text);
    void shareApplicationLink();
    void openLink(const QString& link);
    void openSubscriptionPage();
    void openSupportPage();
    bool checkInternetConnection();

private Q_SLOTS:
    void onIpInfoReceived();
    void onServerListReceived();
    void onServerTimeReceived();
    void onObtainTokenReceived();
    void onObtainKeyReceived();
    void onCodeInfoRequestErrorOccured();
    void onCodeInfoResponceReceived();
    void onRefreshTokenReceived();
    void onConnectInfoErrorOccured();
    void refreshToken();

private:
    void onOnlineChanged();
    void startSession();
    void logOn(const QString& code);
    void onLogonFailedWithoutReason(const Requests::Request* failed);
    void endLogon();

    QTranslator m_translator;
    Requests::GetRequest m_ipInfoRequest;
    Requests::GetRequest m_serverListRequest;
    Requests::GetRequest m_serverTimeRequest;
    Requests::GetRequest m_keyInfoRequest;
    Requests::PostRequest m_obtainTokenRequest;
    Requests::PostRequest m_obtainKeyRequest;
    Requests::PostRequest m_refreshTokenRequest;
    Requests::PostRequest m_connectRequest;
    QDateTime m_currentTime;
    QTimer m_updateTimer;
    QTimer m_onlineTimer;
    TokenInfo m_tokenInfo;
    CodeInfo* m_currentCode;
    IpInfo* m_ipInfo;
    bool m_isAuth = false;
    bool m_isOnline = true;
    // Failures without a reason in the login with the stored code; -1 when none is under way.
    int m_logonFailures = -1;
    QTimer m_logonRetryTimer;
};
