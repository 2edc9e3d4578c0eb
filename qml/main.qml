import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import com.Brindle.lib 1.0
import "common"

ApplicationWindow {
    id: window

    readonly property bool hiddenOrMinimised: !visible || visibility === Window.Hidden
                                              || visibility === Window.Minimized
    property alias pageStack: stack

    function bringToFront() {
        window.show()
        window.raise()
        window.requestActivate()
    }

    function raiseAndShow() {
        window.raise()
        window.requestActivate()
        window.show()
    }

    function showSettings() {
        var settings = stack.find(function(item) { return item.objectName === "Settings" })
        if (settings)
            stack.pop(settings)
        else
            stack.push(Qt.resolvedUrl("pages/settings/Settings.qml"))
    }

    width: 387
    height: 656
    minimumWidth: 387
    maximumWidth: 387
    minimumHeight: 656
    maximumHeight: 656
    color: "#EFF3F6"
    flags: Qt.Window | Qt.MSWindowsFixedSizeDialogHint | Qt.WindowTitleHint
           | Qt.WindowSystemMenuHint | Qt.WindowMinimizeButtonHint | Qt.WindowCloseButtonHint

    // A tray click right after the window lost activation (to the tray itself) still counts as
    // a click on an active window, so it hides the window instead of raising it again.
    Timer {
        id: wasActiveTimer
        interval: 500
        repeat: false
        running: !window.active
    }

    StackView {
        id: stack

        anchors.fill: parent
        LayoutMirroring.enabled: appLayoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        initialItem: Qt.resolvedUrl("pages/LoadingSplashScreen.qml")
    }

    TarnDialog {
        id: offlineDialog

        objectName: "offlineDialog"
        visible: !AppCore.settingsContr.isOnline
        message: qsTr("Lost Internet connection. Please check your connection settings and reconnect.")
        buttons: [{ role: DialogButtonBox.AcceptRole, name: "OK" }]
    }

    Connections {
        target: SystemTray

        function onIconActivated(reason) {
            if (reason === 3) {
                if (window.hiddenOrMinimised || (!window.active && !wasActiveTimer.running))
                    window.bringToFront()
                else
                    window.hide()
            } else if (reason === 1) {
                SystemTray.windowActive = !window.hiddenOrMinimised
                        && (window.active || wasActiveTimer.running)
            }
        }

        function onShowTriggered() {
            if (!SystemTray.windowActive)
                window.bringToFront()
            else
                window.hide()
        }

        function onSettingsTriggered() {
            window.raiseAndShow()
            window.showSettings()
        }

        function onBuyTriggered() {
            AppCore.settingsContr.openSubscriptionPage()
        }

        function onSupportTriggered() {
            AppCore.settingsContr.openSupportPage()
        }

        function onMessageClicked() {
            window.raiseAndShow()
        }

        // When logged in the tray connects by itself; otherwise the user has to log in first.
        function onConnectTriggered() {
            if (!AppCore.settingsContr.isAuth)
                window.raiseAndShow()
        }

        function onServerTriggered(id) {
            if (!AppCore.settingsContr.isAuth)
                window.raiseAndShow()
        }
    }

    Connections {
        target: SingleInstance

        function onActivateWindow() {
            window.raise()
            window.requestActivate()
            window.visible = true
            window.show()
        }
    }

    onClosing: function(close) {
        // The program lives on in the tray; only the tray's Quit ends it.
        close.accepted = false
        window.hide()
    }

    Component.onCompleted: {
        window.raiseAndShow()
        SystemTray.windowActive = !window.hiddenOrMinimised && window.active
        AppCore.init()
        Notifier.parent = window.overlay
    }
}
