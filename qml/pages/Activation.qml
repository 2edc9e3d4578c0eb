import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15
import Qt.labs.settings 1.1
import com.Brindle.lib 1.0
import "../common"

Page {
    id: page

    objectName: "Activation"

    property var _error
    readonly property bool rightToLeft: appLayoutDirection === Qt.RightToLeft

    function logIn() {
        loginButton.requestSending = true
        AppCore.settingsContr.auth(codeField.textField.text)
    }

    component ActivationCheckBox: CheckBox {
        id: box

        property string tip

        padding: 0
        spacing: 8

        indicator: TarnCheckIndicator {
            x: box.mirrored ? box.width - width - box.leftPadding : box.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            checked: box.checked
        }

        contentItem: Text {
            leftPadding: box.mirrored ? 0 : box.indicator.width + box.spacing
            rightPadding: box.mirrored ? box.indicator.width + box.spacing : 0
            text: box.text
            font.family: "Roboto"
            font.pixelSize: 14
            verticalAlignment: Text.AlignVCenter
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.PointingHandCursor
        }

        ToolTip {
            visible: box.hovered
            delay: 1000
            padding: 10
            width: Math.min(implicitWidth, 300)
            background: FormBackground {}
            contentItem: Text {
                text: box.tip
                font.family: FontHelper.lato
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }

    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true

    background: Rectangle { color: "#F2F2F2" }

    // The code goes through setValue rather than a property so each keystroke is stored at once.
    Settings {
        id: store
        property alias remember: rememberBox.checked
    }

    Connections {
        target: AppCore.settingsContr

        function onAuthErrorOccured(error) {
            loginButton.requestSending = false
            // Plain texts (empty or expired code) are shown as well, so a failed login always says why.
            if (typeof error === "string")
                codeField.errorText = error
            else if (error && error.message !== undefined)
                codeField.errorText = error.message
        }

        function onIsAuthChanged() {
            if (AppCore.settingsContr.isAuth) {
                page.StackView.view.push(Qt.resolvedUrl("connect/Connect.qml"))
                if (!rememberBox.checked) {
                    store.setValue("code", "")
                    codeField.textField.text = ""
                }
            } else {
                loginButton.requestSending = false
                if (!rememberBox.checked)
                    store.setValue("code", "")
            }
        }
    }

    Component.onCompleted: {
        if (rememberBox.checked)
            codeField.textField.text = store.value("code", "")
        if (_error && _error.errorReason === "connections_limit")
            codeField.errorText = _error.message
        card.state = "shown"
    }

    DropShadow {
        anchors.fill: card
        source: card
        verticalOffset: 10
        radius: 20
        samples: 41
        color: Qt.rgba(170 / 255, 170 / 255, 170 / 255, 0.25)
    }

    // Its top edge lies above the page so only the lower corners show round.
    Rectangle {
        id: card

        objectName: "card"

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.top
        anchors.topMargin: -30
        height: 405
        radius: 30
        color: "white"

        states: State {
            name: "shown"
            AnchorChanges {
                target: card
                anchors.bottom: undefined
                anchors.top: card.parent.top
            }
        }

        transitions: Transition {
            AnchorAnimation { easing.type: Easing.InOutQuad }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 30
            anchors.bottomMargin: 30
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
                Layout.preferredHeight: 16
            }

            Item {
                Layout.fillHeight: true
                Layout.preferredHeight: 52
                Layout.minimumHeight: 6
            }

            TarnTextField {
                id: codeField

                objectName: "codeField"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 280
                pText: qsTr("Activation code")
                textField.horizontalAlignment: TextInput.AlignHCenter
                textField.maximumLength: 15
                textField.inputMethodHints: Qt.ImhDigitsOnly
                textField.validator: RegularExpressionValidator { regularExpression: /\d{15}/ }
                textField.onTextChanged: {
                    if (rememberBox.checked)
                        store.setValue("code", textField.text)
                }
                onReturnPressed: page.logIn()
            }

            Item {
                Layout.fillHeight: true
                Layout.preferredHeight: 16
                Layout.minimumHeight: 6
            }

            TarnButton {
                id: loginButton

                objectName: "loginButton"
                property bool requestSending: false

                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Log in")
                padding: 7
                enabled: !requestSending && codeField.textField.text.length > 0
                opacity: enabled ? 1 : 0.75

                Behavior on opacity { NumberAnimation { duration: 100 } }

                contentItem: Item {
                    implicitWidth: label.implicitWidth
                    implicitHeight: label.implicitHeight

                    Text {
                        id: label
                        anchors.fill: parent
                        visible: !loginButton.requestSending
                        text: loginButton.text
                        font: loginButton.font
                        color: loginButton.textColor
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }

                    TarnProgressBar {
                        objectName: "loginSpinner"
                        anchors.centerIn: parent
                        width: Math.min(parent.width, parent.height)
                        height: width
                        visible: loginButton.requestSending
                    }
                }

                onClicked: {
                    if (!requestSending)
                        page.logIn()
                }
            }

            Item {
                Layout.fillHeight: true
                Layout.preferredHeight: 32
                Layout.minimumHeight: 6
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 32

                ActivationCheckBox {
                    id: rememberBox
                    objectName: "rememberBox"
                    text: qsTr("Remember")
                    tip: qsTr("Remember me: your access code will be stored safely on your computer. You won't have to enter it again while logging in.")
                    onToggled: {
                        if (!checked)
                            store.setValue("code", "")
                        else if (codeField.textField.text !== "")
                            store.setValue("code", codeField.textField.text)
                    }
                }

                ActivationCheckBox {
                    id: autorunBox
                    objectName: "autorunBox"
                    text: qsTr("Autorun")
                    tip: qsTr("Auto-launch: the app will run automatically at startup.")
                    Component.onCompleted: checked = AppSettings.autostart()
                    onToggled: AppSettings.setAutostart(checked)
                }
            }
        }
    }

    ColumnLayout {
        anchors {
            top: card.bottom
            bottom: parent.bottom
            left: parent.left
            right: parent.right
        }
        spacing: 0

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 42
            Layout.minimumHeight: 6
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 280
            text: qsTr("Enter your code to start.")
            font.family: FontHelper.lato
            font.weight: Font.Medium
            font.pixelSize: 12
            color: "#0149FC"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 280
            Layout.topMargin: 22
            text: qsTr("")
            font.family: FontHelper.lato
            font.weight: Font.Medium
            font.pixelSize: 12
            color: "#0149FC"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: 18
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 31
            Layout.minimumHeight: 6
        }

        TarnButton {
            objectName: "buyButton"
            Layout.alignment: Qt.AlignHCenter
            color: "#0149FC"
            text: qsTr("Buy") + " VPN"
            onClicked: AppCore.settingsContr.openSubscriptionPage()
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 60
            Layout.minimumHeight: 6
        }
    }
}
