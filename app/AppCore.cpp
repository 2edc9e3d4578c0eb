#include "app/AppCore.h"

#include "api/SettingsController.h"
#include "app/SystemTray.h"
#include "connect/ConnectionController.h"
#include "servers/IsDefaultFilterModel.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"

#include <QCoreApplication>
#include <QQmlEngine>

AppCore::AppCore()
    : m_settingsContr(new SettingsController(this))
    , m_servContr(new ServersController(this))
    , m_connectContr(new ConnectionController(this)) {
    // Every location that joins the catalogue gets its tray entry.
    connect(m_servContr->serverModel(), &ServerModel::serverAdded, SystemTray::instance(),
            &SystemTray::addServer);
}

AppCore* AppCore::instance() {
    static AppCore core;
    return &core;
}

int AppCore::registerQmlType() {
    // QML reaches the controllers only through the properties below.
    qmlRegisterAnonymousType<SettingsController>("com.Brindle.lib", 1);
    qmlRegisterAnonymousType<ServersController>("com.Brindle.lib", 1);
    qmlRegisterAnonymousType<CodeInfo>("com.Brindle.lib", 1);
    qmlRegisterAnonymousType<IpInfo>("com.Brindle.lib", 1);
    qmlRegisterAnonymousType<ServerModel>("com.Brindle.lib", 1);
    qmlRegisterAnonymousType<IsDefaultFilterModel>("com.Brindle.lib", 1);
    qmlRegisterAnonymousType<VpnServer>("com.Brindle.lib", 1);
    return qmlRegisterSingletonType<AppCore>(
        "com.Brindle.lib", 1, 0, "AppCore", [](QQmlEngine*, QJSEngine*) -> QObject* {
            QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
            return instance();
        });
}

void AppCore::setConnectContr(ConnectionController* controller) {
    if (controller == m_connectContr)
        return;
    m_connectContr = controller;
    Q_EMIT connectContrChanged();
}

void AppCore::init() {
    m_settingsContr->loadLanguage();
    connect(m_connectContr, &ConnectionController::stateChanged, this,
            &AppCore::onConnectionStateChanged);
    SystemTray* tray = SystemTray::instance();
    connect(tray, &SystemTray::quitTriggered, this, &AppCore::quitApplication);
    tray->retranslate();
}

void AppCore::onConnectionStateChanged() {
    // The public address shown in the UI follows the tunnel.
    const auto state = m_connectContr->state();
    if (state == ConnectionController::Disconnected || state == ConnectionController::Connected)
        m_settingsContr->check();
    SystemTray::instance()->onConnectionStateChanged(state);
}

void AppCore::quitApplication() {
    const auto state = m_connectContr->state();
    if (state == ConnectionController::Connected || state == ConnectionController::Connecting) {
        connect(m_connectContr, &ConnectionController::stateChanged, this, [this] {
            if (m_connectContr->state() == ConnectionController::Disconnected)
                QCoreApplication::quit();
        });
        m_connectContr->disconnect();
        return;
    }
    QCoreApplication::quit();
}

void AppCore::connectWhenReady() {
    auto* attempt = new QObject(this);
    auto tryNow = [this, attempt] {
        if (attempt->property("done").toBool() || !m_settingsContr->isAuth() ||
            !m_servContr->selectedServer())
            return;
        attempt->setProperty("done", true); // once only
        attempt->deleteLater();
        m_connectContr->connect();
    };
    connect(m_settingsContr, &SettingsController::isAuthChanged, attempt, tryNow);
    connect(m_servContr, &ServersController::selectedServerChanged, attempt, tryNow);
    QMetaObject::invokeMethod(attempt, tryNow, Qt::QueuedConnection);
}
