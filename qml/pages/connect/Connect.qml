import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15
import Qt.labs.settings 1.1
import com.Brindle.lib 1.0
import "../../common"

Page {
    id: page

    objectName: "Connect"

    readonly property var settingsContr: AppCore.settingsContr
    readonly property int connectionState: AppCore.connectContr.state
    readonly property bool secure: connectionState === ConnectionController.Connected
                                   || connectionState === ConnectionController.Disconnecting
    readonly property string code: settingsContr.currentCode ? settingsContr.currentCode.code : ""
    readonly property var ipInfo: settingsContr.ipInfo

    readonly property string selectServerPage: Qt.resolvedUrl("../selectserver/SelectServer.qml")
    readonly property string settingsPage: Qt.resolvedUrl("../settings/Settings.qml")
    readonly property string activationPage: Qt.resolvedUrl("../Activation.qml")

    // Rows only glide once the page has its first layout, not while it is being built.
    property bool settled: false

    LayoutMirroring.enabled: appLayoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    clip: true
    background: Rectangle { color: "#F2F2F2" }

    Component.onCompleted: Qt.callLater(function () { page.settled = true })

    function toast(point, text) {
        Notifier.showCoords(point.x, point.y, text)
    }

    function leaveAfterLogout() {
        var view = page.StackView.view
        if (!view)
            return
        if (view.depth > 1) {
            view.pop()
            return
        }
        console.log("resetting auth code")
        if (!loginStore.remember)
            loginStore.code = ""
        view.replace(page, activationPage)
    }

    // The keys the Activation page keeps its remembered code under.
    Settings {
        id: loginStore

        property bool remember: false
        property string code: ""
    }

    Connections {
        target: page.settingsContr

        function onIsAuthChanged() {
            if (!page.settingsContr.isAuth)
                page.leaveAfterLogout()
        }

        function onConnectErrorOccured(error) {
            errorDialog.message = error.message !== undefined ? error.message : ""
            errorDialog.open()
        }
    }

    component IconButton: SvgImage {
        id: icon

        // The press point in window coordinates, where toasts appear.
        signal activated(point pressPoint)

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: icon.activated(mapToItem(null, mouse.x, mouse.y))
        }
    }

    component Glide: Behavior {
        enabled: page.settled

        NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        id: card

        y: -30
        width: parent.width
        height: 198
        radius: 30
        color: "white"
    }

    DropShadow {
        anchors.fill: card
        source: card
        verticalOffset: 10
        radius: 20
        samples: 41
        transparentBorder: true
        color: Qt.rgba(127 / 255, 127 / 255, 127 / 255, 0.25)
        z: -1
    }

    ColumnLayout {
        id: top

        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 69
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 8

            IconButton {
                objectName: "shareIcon"
                source: "qrc:/assets/u_share-alt.svg"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                onActivated: {
                    page.settingsContr.shareApplicationLink()
                    page.toast(pressPoint, qsTr("App link") + " " + qsTr("copied to clipboard"))
                }
            }

            Item { Layout.fillWidth: true }

            Logo {
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }

            LogoText {
                Layout.preferredWidth: 70
                Layout.preferredHeight: 15
            }

            Item { Layout.fillWidth: true }

            IconButton {
                objectName: "exitIcon"
                source: "qrc:/assets/u_exit.svg"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                onActivated: logoutDialog.open()
            }
        }

        Item {
            id: band

            objectName: "statusBand"
            Layout.fillWidth: true
            Layout.preferredHeight: 40

            // What the text and icon show; switched halfway through the bar exchange.
            property bool showsSecure: false
            readonly property alias text: statusText.text
            readonly property alias icon: statusIcon.source

            Rectangle {
                id: redBar

                objectName: "redBar"
                width: band.width + 60
                height: band.height
                radius: 30
                color: "#EE6060"
            }

            Rectangle {
                id: greenBar

                objectName: "greenBar"
                width: band.width + 60
                height: band.height
                radius: 30
                color: "#30B479"
            }

            Row {
                anchors.centerIn: parent
                spacing: 8

                SvgImage {
                    id: statusIcon

                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    source: band.showsSecure ? "qrc:/assets/u_padlock.svg"
                                             : "qrc:/assets/u_lock-open-alt.svg"
                }

                Text {
                    id: statusText

                    anchors.verticalCenter: parent.verticalCenter
                    font.family: FontHelper.lato
                    font.weight: Font.Medium
                    font.pixelSize: 20
                    color: "white"
                    text: qsTr("Connection") + " " + (band.showsSecure ? qsTr("is secure")
                                                                        : qsTr("is not secure"))
                }
            }

            // Puts the bars where the current state wants them, without animation.
            function place() {
                redBar.x = page.secure ? band.width : -30
                greenBar.x = page.secure ? -30 : -greenBar.width
                showsSecure = page.secure
            }

            function exchange() {
                toSecure.stop()
                toInsecure.stop()
                if (page.secure)
                    toSecure.start()
                else
                    toInsecure.start()
            }

            Component.onCompleted: place()
            onWidthChanged: if (!toSecure.running && !toInsecure.running) place()

            Connections {
                target: page

                function onSecureChanged() { band.exchange() }
            }

            // The leaving bar slides out, the text changes, then the other bar slides in.
            SequentialAnimation {
                id: toSecure

                NumberAnimation { target: redBar; property: "x"; to: band.width; duration: 350 }
                PropertyAction { target: band; property: "showsSecure"; value: true }
                NumberAnimation { target: greenBar; property: "x"; to: -30; duration: 350 }
            }

            SequentialAnimation {
                id: toInsecure

                NumberAnimation { target: greenBar; property: "x"; to: -greenBar.width; duration: 350 }
                PropertyAction { target: band; property: "showsSecure"; value: false }
                NumberAnimation { target: redBar; property: "x"; to: -30; duration: 350 }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 59
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 8

            Text {
                font.family: FontHelper.lato
                font.weight: Font.DemiBold
                font.pixelSize: 14
                color: "#B5C0DC"
                text: qsTr("Your code") + ":"
            }

            Text {
                objectName: "codeText"
                textFormat: Text.PlainText
                font.family: FontHelper.latoBold
                font.bold: true
                font.pixelSize: 16
                text: page.code
            }

            IconButton {
                objectName: "copyCodeIcon"
                source: "qrc:/assets/u_copy.svg"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                onActivated: {
                    page.settingsContr.copyToClipboard(page.code)
                    page.toast(pressPoint, qsTr("Code copied to clipboard"))
                }
            }

            Item { Layout.fillWidth: true }

            Image {
                id: qrThumbnail

                objectName: "qrThumbnail"
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                sourceSize: Qt.size(36, 36)
                smooth: false
                source: page.code === "" ? "" : "image://QZXing/encode/" + page.code

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    // On press, not click: a press outside the open dialog already starts
                    // closing it, and the toggle must see it still visible.
                    onPressed: qrDialog.toggle(mapToItem(null, mouse.x, mouse.y))
                }
            }
        }
    }

    ColumnLayout {
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 0

        Item { Layout.fillHeight: true; Layout.preferredHeight: 41; Layout.minimumHeight: 6 }

        Text {
            Layout.alignment: Qt.AlignHCenter
            font.family: FontHelper.latoBold
            font.bold: true
            font.pixelSize: 15
            color: "#A7B3D3"
            text: qsTr("Select location") + ":"

            Glide on y {}
        }

        CurrentServer {
            id: currentServer

            objectName: "currentServer"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: 40
            onActivated: page.StackView.view.push(page.selectServerPage)

            Glide on y {}
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 39; Layout.minimumHeight: 6 }

        ConnectButton {
            id: connectButton

            objectName: "connectButtonArea"
            size: 118
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight

            Glide on y {}
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 15; Layout.minimumHeight: 6 }

        Text {
            Layout.alignment: Qt.AlignHCenter
            font.family: FontHelper.lato
            font.weight: Font.DemiBold
            font.pixelSize: 14
            color: "#A7B3D3"
            text: qsTr("Your location") + ":"

            Glide on y {}
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            spacing: 8

            Image {
                objectName: "locationFlag"
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 18
                sourceSize: Qt.size(24, 18)
                visible: page.ipInfo.currentCountryIcon !== ""
                source: visible ? "image://flag/" + page.ipInfo.currentCountryIcon : ""
            }

            Text {
                objectName: "locationText"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                font.family: FontHelper.latoBold
                font.bold: true
                font.pixelSize: 14
                text: page.ipInfo.currentCountry + ", " + page.ipInfo.currentCity
            }

            Glide on y {}
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 20; Layout.minimumHeight: 6 }

        Text {
            Layout.alignment: Qt.AlignHCenter
            font.family: FontHelper.lato
            font.weight: Font.DemiBold
            font.pixelSize: 14
            color: "#A7B3D3"
            text: qsTr("Your IP address") + ":"

            Glide on y {}
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            spacing: 4

            Text {
                objectName: "ipText"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                font.family: FontHelper.lato
                font.weight: Font.DemiBold
                font.pixelSize: 14
                text: page.ipInfo.currentIP
            }

            IconButton {
                objectName: "copyIpIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                source: "qrc:/assets/u_copy.svg"
                onActivated: {
                    page.settingsContr.copyToClipboard(page.ipInfo.currentIP)
                    page.toast(pressPoint, qsTr("IP address copied to clipboard"))
                }
            }

            Glide on y {}
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 56; Layout.minimumHeight: 6 }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 8

            SvgImage {
                source: "qrc:/assets/time.svg"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
            }

            Text {
                objectName: "remainingText"
                textFormat: Text.PlainText
                Layout.fillWidth: true
                font.family: FontHelper.lato
                font.weight: Font.DemiBold
                font.pixelSize: 14
                color: "#7B7B7B"
                elide: Text.ElideRight
                text: qsTr("Remaining") + ": "
                      + (page.settingsContr.currentCode ? page.settingsContr.currentCode.validTill : "")
            }

            IconButton {
                objectName: "buyIcon"
                source: "qrc:/assets/Handbag.svg"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                onActivated: page.settingsContr.openSubscriptionPage()
            }

            IconButton {
                objectName: "settingsIcon"
                source: "qrc:/assets/u_setting.svg"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                onActivated: page.StackView.view.push(page.settingsPage)
            }

            Glide on y {}
        }
    }

    QrCodeDialog {
        id: qrDialog

        objectName: "qrDialog"
        code: page.code
    }

    TarnDialog {
        id: logoutDialog

        objectName: "logoutDialog"
        modal: true
        message: qsTr("Do you really want to log out?")
        onAccepted: page.settingsContr.logout()
    }

    TarnDialog {
        id: errorDialog

        objectName: "connectErrorDialog"
        modal: true
        buttons: [{ "role": DialogButtonBox.AcceptRole, "name": "OK" }]
    }
}
