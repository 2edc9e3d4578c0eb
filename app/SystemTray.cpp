/*
 * Builds the process-wide tray icon. Its menu drives connecting and server choice through
 * AppCore's controllers and re-emits its actions as signals for QML. The icon is redrawn for each
 * connection state, and the menu texts follow retranslate and windowActive. Server entries arrive
 * asynchronously from the "flag" image provider and go above m_serverSeparator. The menu and icon
 * are deleted on aboutToQuit or at destruction, and the slots shown that touch them afterwards
 * check them for null.
 */
#include "app/SystemTray.h"

#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/QmlSingleton.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickTextureFactory>
#include <QStyle>

// The actions are children of this object. The menu has no parent, so releaseWidgets deletes it
// explicitly.
SystemTray::SystemTray()
    : m_trayIcon(new QSystemTrayIcon(this))
    , m_menu(new QMenu)
    , m_connectAction(new QAction(this))
    , m_buyAction(new QAction(this))
    , m_supportAction(new QAction(this))
    , m_settingsAction(new QAction(this))
    , m_showHideAction(new QAction(this))
    , m_quitAction(new QAction(this)) {
    connect(m_connectAction, &QAction::triggered, this, &SystemTray::onConnectTriggered);
    connect(m_buyAction, &QAction::triggered, this, &SystemTray::buyTriggered);
    connect(m_supportAction, &QAction::triggered, this, &SystemTray::supportTriggered);
    connect(m_settingsAction, &QAction::triggered, this, &SystemTray::settingsTriggered);
    connect(m_showHideAction, &QAction::triggered, this, &SystemTray::showTriggered);
    connect(m_quitAction, &QAction::triggered, this, &SystemTray::quitTriggered);

    m_menu->addAction(m_connectAction);
    // The separator is the insertion point for server entries, which land between Connect and Buy.
    m_serverSeparator = m_menu->addSeparator();
    m_menu->addAction(m_buyAction);
    m_menu->addAction(m_supportAction);
    m_menu->addAction(m_settingsAction);
    m_menu->addSeparator();
    m_menu->addAction(m_showHideAction);
    m_menu->addAction(m_quitAction);

    m_trayIcon->setContextMenu(m_menu);
    m_trayIcon->setIcon(QIcon(":/assets/logo.svg"));
    m_trayIcon->setVisible(true);
    m_trayIcon->setToolTip("Tarn VPN");

    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { Q_EMIT iconActivated(reason); });
    connect(m_trayIcon, &QSystemTrayIcon::messageClicked, this, &SystemTray::messageClicked);
    // windowActive passes through as an int, so true reads as "Hide".
    connect(this, &SystemTray::windowActiveChanged, this,
            [this] { changeHideShowText(m_windowActive); });

    // The icon and the menu are widgets: they must go while the application still exists,
    // not with this process-wide object after it.
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, &SystemTray::releaseWidgets);
}

SystemTray::~SystemTray() {
    releaseWidgets();
}

// Nulling after delete makes the second call a no-op, whether it comes from aboutToQuit or from
// the destructor.
void SystemTray::releaseWidgets() {
    delete m_trayIcon;
    m_trayIcon = nullptr;
    delete m_menu;
    m_menu = nullptr;
}

SystemTray* SystemTray::instance() {
    static SystemTray tray;
    return &tray;
}

int SystemTray::registerQmlType() {
    return registerQmlSingleton<SystemTray>("SystemTray");
}

void SystemTray::setWindowActive(bool active) {
    if (active == m_windowActive)
        return;
    m_windowActive = active;
    Q_EMIT windowActiveChanged();
}

void SystemTray::retranslate() {
    // The real state, not a default: a language change must not make the menu lie.
    onConnectionStateChanged(AppCore::instance()->connectContr()->state());
    m_buyAction->setText(tr("Buy"));
    m_supportAction->setText(tr("Support"));
    m_settingsAction->setText(tr("Settings"));
    m_quitAction->setText(tr("Quit"));
    changeHideShowText(m_windowActive);
}

void SystemTray::changeHideShowText(int reason) {
    // Any non-zero value counts as active.
    m_showHideAction->setText(reason != 0 ? tr("Hide") : tr("Show"));
}

QImage SystemTray::stateIcon(ConnectionController::State state) {
    const QImage logo(":/assets/logo.svg");
    const int w = logo.width();
    const int h = logo.height();
    // A 100×100 logo gives a 120×120 canvas. The logo is drawn at (10,10), and the state dot spans
    // 70×70 from (50,50), reaching the canvas edge.
    QImage canvas(int(w * 1.2), int(h * 1.2), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(QPoint(int(w * 0.1), int(h * 0.1)), logo);
    QColor fill;
    switch (state) {
    case ConnectionController::Disconnected:
        fill = QColor(255, 0, 0);
        break;
    case ConnectionController::Disconnecting:
        fill = QColor(192, 192, 192);
        break;
    case ConnectionController::Connected:
        fill = QColor(0, 255, 0);
        break;
    case ConnectionController::Connecting:
        fill = QColor(250, 162, 30);
        break;
    }
    painter.setBrush(fill);
    painter.drawEllipse(QRect(int(w * 0.5), int(h * 0.5), int(w * 0.7), int(h * 0.7)));
    painter.end();
    return canvas;
}

void SystemTray::onConnectionStateChanged(ConnectionController::State state) {
    // Only Disconnecting disables the entry. Connecting already offers Disconnect, so an attempt
    // under way can be cancelled.
    m_connectAction->setEnabled(state != ConnectionController::Disconnecting);
    m_connectAction->setText(state == ConnectionController::Disconnected ? tr("Connect")
                                                                         : tr("Disconnect"));
    if (m_trayIcon)
        m_trayIcon->setIcon(QIcon(QPixmap::fromImage(stateIcon(state))));
}

void SystemTray::onConnectTriggered() {
    // The signal goes out before the login check, so listeners hear every click, even when logged
    // out.
    Q_EMIT connectTriggered();
    AppCore* core = AppCore::instance();
    if (!core->settingsContr()->isAuth())
        return;
    const auto state = core->connectContr()->state();
    if (state == ConnectionController::Connected || state == ConnectionController::Connecting)
        core->connectContr()->disconnect();
    else
        core->connectContr()->connect();
}

void SystemTray::onServerTriggered(VpnServer* server) {
    Q_EMIT serverTriggered(server->id());
    AppCore* core = AppCore::instance();
    if (!core->settingsContr()->isAuth())
        return;
    // A click on the selected server while connected does nothing. Otherwise, even the same server
    // while disconnected is reselected and connected.
    if (core->servContr()->selectedServer() == server &&
        core->connectContr()->state() == ConnectionController::Connected)
        return;
    core->servContr()->selectServer(server->id());
    core->connectContr()->connect();
}

void SystemTray::addServer(VpnServer* serv) {
    QQmlEngine* engine = AppCore::instance()->engine();
    auto* provider =
        engine ? dynamic_cast<QQuickAsyncImageProvider*>(engine->imageProvider("flag")) : nullptr;
    // Without an asynchronous "flag" provider, the server gets no menu entry at all.
    if (!provider)
        return;
    // Only as large as a menu icon on this screen, in the flags' 4:3 shape: each entry keeps
    // its icon for the whole run.
    const int side = qRound(QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize) *
                            qApp->devicePixelRatio());
    QQuickImageResponse* response =
        provider->requestImageResponse(serv->countryIcon(), QSize(side, side * 3 / 4));
    // The server may be deleted before the flag arrives; the guard then drops the entry.
    QPointer<VpnServer> server(serv);
    connect(
        response, &QQuickImageResponse::finished, this,
        [this, response, server] {
            // deleteLater, because this runs inside the response's own finished signal.
            response->deleteLater();
            if (!server)
                return;
            QImage image;
            // The factory is deleted once its image is copied. A missing factory leaves a null
            // image and an empty icon.
            if (QQuickTextureFactory* factory = response->textureFactory()) {
                image = factory->image();
                delete factory;
            }
            auto* action = new QAction(QIcon(QPixmap::fromImage(image)), server->city(), this);
            VpnServer* target = server;
            connect(action, &QAction::triggered, this,
                    [this, target] { onServerTriggered(target); });
            // After releaseWidgets the menu is gone, but the action is still recorded in
            // m_serverActions.
            if (m_menu)
                m_menu->insertAction(m_serverSeparator, action);
            m_serverActions.append(action);
        },
        Qt::QueuedConnection);
}
