import QtQuick 2.15
import QtQuick.Controls 2.15
import com.Brindle.lib 1.0

Item {
    id: root

    property alias value: bar.value
    readonly property alias caption: caption.text

    implicitWidth: bar.implicitWidth
    implicitHeight: bar.implicitHeight + 6 + caption.implicitHeight

    function stepName(step) {
        switch (step) {
        case OVPNConnection.Preparing: return qsTr("Preparing")
        case OVPNConnection.Connecting: return qsTr("Connecting")
        case OVPNConnection.Authenticating: return qsTr("Authenticating")
        case OVPNConnection.Configurating: return qsTr("Configurating")
        }
        return ""
    }

    ProgressBar {
        id: bar

        anchors.horizontalCenter: parent.horizontalCenter
        from: 0
        to: OVPNConnection.Configurating
        value: AppCore.connectContr.openvpn ? AppCore.connectContr.openvpn.status : 0

        background: Rectangle {
            implicitWidth: 148
            implicitHeight: 6
            radius: height / 2
            color: "#BFD0F4"
        }

        contentItem: Item {
            implicitWidth: 148
            implicitHeight: 6

            Rectangle {
                objectName: "progressFill"
                anchors.verticalCenter: parent.verticalCenter
                width: bar.visualPosition * parent.width
                height: 5
                radius: height / 2
                color: "#004AFB"

                Behavior on width { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            }
        }
    }

    Text {
        id: caption

        anchors.top: bar.bottom
        anchors.topMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        font.family: FontHelper.lato
        font.pixelSize: 12
        text: {
            var word = root.stepName(bar.value)
            return word === "" ? "" : "%1/%2 ".arg(bar.value).arg(OVPNConnection.Configurating) + word
        }
    }
}
