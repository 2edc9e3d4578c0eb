#include "app/AppCore.h"

#include "api/SettingsController.h"
#include "app/SystemTray.h"
#include "connect/ConnectionController.h"
#include "platform/OwnProcesses.h"
#include "platform/RuntimeFolder.h"
#include "servers/IsDefaultFilterModel.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"
#include "settings/QmlSingleton.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlEngine>

AppCore::AppCore()
    : m_settingsContr(new SettingsController(this))
    , m_servContr(new ServersController(this))
    , m_connectContr(new ConnectionController(this)) {
    stopLeftoverOpenvpn();
    // Every location that joins the catalogue gets its tray entry.
    connect(m_servContr->serverModel(), &ServerModel::serverAdded, SystemTray::instance(),
            &SystemTray::addServer);
}

AppCore* AppCore::instance() {
    static AppCore core;
    return &core;
}

// This process holds the single-instance lock, so an openvpn that names our private runtime
// folder's profile or management socket was started by an earlier run that did not end in order
// (killed, crashed): it still holds a tunnel and routes, and a new one would fight it for them.
void AppCore::stopLeftoverOpenvpn() {
    const QString profile = AppSettings::configFileName();
    if (profile.isEmpty())
        return;
    const QString socket = Platform::runtimeFile(QStringLiteral("management.sock"));
    const auto valueOf = [](const QStringList& arguments, const QString& option) {
        const int at = arguments.indexOf(option);
        return at >= 0 ? arguments.value(at + 1) : QString();
    };
    const QList<Platform::OwnProcess> running =
        Platform::ownProcessesNamed(QStringLiteral("openvpn"));
    for (const Platform::OwnProcess& process : running) {
        if (valueOf(process.arguments, "--config") != profile &&
            valueOf(process.arguments, "--management") != socket)
            continue;
        LogsWriter::write(QString("OpenVPN (process %1) was left running by an earlier run of the "
                                  "program; stopping it")
                              .arg(process.pid));
        if (!Platform::endOwnProcess(process.pid, leftoverGraceMs))
            LogsWriter::write(
                QString("OpenVPN (process %1) could not be stopped").arg(process.pid));
    }
    // It holds the private key, and no tunnel of ours uses it now.
    if (QFile::exists(profile) && QFile::remove(profile))
        LogsWriter::write("Removed the connection profile left by an earlier run");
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
    return registerQmlSingleton<AppCore>("AppCore");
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
