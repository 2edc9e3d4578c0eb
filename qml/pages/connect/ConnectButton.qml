import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15
import com.Brindle.lib 1.0
import "../../common"

Item {
    id: root

    // Side of the square area the rings fill; the button and its shadows scale with it.
    property real size: 118

    readonly property int connectionState: AppCore.connectContr.state
    readonly property bool disconnected: connectionState === ConnectionController.Disconnected
    readonly property bool connecting: connectionState === ConnectionController.Connecting
    readonly property alias offlineDialog: offlineDialog

    implicitWidth: size
    // The items below the ring take layout room only while shown, so the rows under the
    // button follow them.
    implicitHeight: size + (tip.visible ? tip.implicitHeight
                                        : progress.visible ? 6 + progress.implicitHeight : 0)

    function press() {
        if (!AppCore.settingsContr.isOnline) {
            offlineDialog.open()
            return
        }
        if (disconnected)
            AppCore.connectContr.connect()
        else if (connectionState === ConnectionController.Connected || connecting)
            AppCore.connectContr.disconnect()
    }

    Item {
        id: area

        width: root.size
        height: root.size
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top

        Button {
            id: button

            objectName: "connectButton"
            anchors.centerIn: parent
            width: root.size * 96 / 118
            height: width
            padding: 20
            enabled: root.connectionState !== ConnectionController.Disconnecting
            onClicked: root.press()

            background: Item {
                DropShadow {
                    anchors.fill: parent
                    source: face
                    horizontalOffset: -5
                    verticalOffset: -5
                    radius: 10
                    samples: 21
                    transparentBorder: true
                    color: "white"
                }

                DropShadow {
                    anchors.fill: parent
                    source: face
                    horizontalOffset: 5
                    verticalOffset: 5
                    radius: 10
                    samples: 21
                    transparentBorder: true
                    color: Qt.rgba(127 / 255, 127 / 255, 127 / 255, 0.5)
                }

                Rectangle {
                    id: face

                    anchors.fill: parent
                    radius: width / 2
                    color: "#EFF2F9"
                    border.color: Qt.rgba(1, 1, 1, 0.3)
                }
            }

            contentItem: Item {
                SvgImage {
                    id: onIcon

                    objectName: "onIcon"
                    anchors.fill: parent
                    source: "qrc:/assets/on.svg"
                    visible: !root.disconnected
                    opacity: button.enabled ? 1 : 0.5

                    Behavior on opacity { NumberAnimation { duration: 150 } }
                }

                SvgImage {
                    id: offIcon

                    objectName: "offIcon"
                    anchors.fill: parent
                    source: "qrc:/assets/off.svg"
                    visible: root.disconnected
                    // Hidden at once, but faded in when it comes back.
                    opacity: visible ? 1 : 0

                    Behavior on opacity { NumberAnimation { duration: 150 } }
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                acceptedButtons: Qt.NoButton
            }
        }

        SvgImage {
            id: spinningRing

            objectName: "spinningRing"
            anchors.fill: parent
            source: "qrc:/assets/Round_spinning_circle.svg"
            visible: !root.disconnected

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1500
                loops: Animation.Infinite
                running: spinningRing.visible
            }
        }

        SvgImage {
            anchors.fill: parent
            source: "qrc:/assets/Round_circle.svg"
        }
    }

    ConnectTip {
        id: tip

        objectName: "tip"
        anchors.top: area.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.disconnected
    }

    ConnectProgressBar {
        id: progress

        objectName: "progress"
        anchors.top: area.bottom
        anchors.topMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        opacity: root.connecting ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    TarnDialog {
        id: offlineDialog

        modal: true
        visible: !AppCore.settingsContr.isOnline
        message: qsTr("Lost Internet connection. Please check your connection settings and reconnect.")
        buttons: [{ "role": DialogButtonBox.AcceptRole, "name": "OK" }]
    }
}
