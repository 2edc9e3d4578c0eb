import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import com.Brindle.lib 1.0
import "../common"

Item {
    id: splash

    objectName: "LoadingSplashScreen"

    property var lastAuthError

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    function withFirstBold(text, words) {
        var result = escaped(text)
        for (var i = 0; i < words.length; ++i)
            result = result.replace(words[i], "<b>" + words[i] + "</b>")
        return result
    }

    // Every event adds its page change and restarts the wait; when the timer fires all of them
    // run in order, so the page for the latest event is the one left standing.
    function addLoadHandler(handler) {
        loadTimer.handlers.push(handler)
        loadTimer.restart()
    }

    Timer {
        id: loadTimer

        property var handlers: []

        interval: 3000
        repeat: false
        onTriggered: {
            var view = splash.StackView.view
            for (var i = 0; i < handlers.length; ++i)
                handlers[i](view)
        }
    }

    Connections {
        target: AppCore

        function onLoaded() {
            splash.addLoadHandler(function(view) {
                view.replace(Qt.resolvedUrl("Activation.qml"))
            })
        }
    }

    Connections {
        target: AppCore.settingsContr

        function onIsAuthChanged() {
            if (!AppCore.settingsContr.isAuth)
                return
            splash.addLoadHandler(function(view) {
                view.replace(Qt.resolvedUrl("connect/Connect.qml"))
            })
        }

        function onAuthErrorOccured(error) {
            splash.lastAuthError = error
            if (splash.StackView.status !== StackView.Active)
                return
            splash.addLoadHandler(function(view) {
                var error = splash.lastAuthError
                view.replace(Qt.resolvedUrl("Activation.qml"), { "_error": error })
                // The page shows a handed-over device limit only. The session's own texts (the
                // service out of reach at logon, an expired stored code) would go unseen: they
                // are shown here.
                if (typeof error === "string")
                    Notifier.showCoords(view.width / 2, view.height / 2, error)
            })
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 26
            Layout.minimumHeight: 6
        }

        Logo {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 24
            Layout.minimumHeight: 6
        }

        LogoText {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 84
            Layout.preferredHeight: 15
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 18
            Layout.minimumHeight: 6
        }

        SvgImage {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 280
            Layout.preferredHeight: 210
            source: "qrc:/assets/onboarding-1.svg"
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 25
            Layout.minimumHeight: 6
        }

        Text {
            objectName: "headline"
            Layout.fillWidth: true
            Layout.leftMargin: 53
            Layout.rightMargin: 53
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            font.family: FontHelper.latoBold
            font.weight: Font.Bold
            font.pixelSize: 24
            text: splash.escaped(qsTr("Surf the web")) + " <font color=\"#0149FC\">"
                  + splash.escaped(qsTr("securily")) + "</font>"
        }

        Text {
            objectName: "subline"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 280
            Layout.topMargin: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            font.family: FontHelper.lato
            font.pixelSize: 14
            text: splash.withFirstBold(
                      qsTr("Enjoy no ads or time limits, and connect securely to 100+ locations with Premium"),
                      ["100", "Premium"])
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 71
            Layout.minimumHeight: 6
        }
    }
}
