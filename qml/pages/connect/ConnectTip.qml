import QtQuick 2.15
import QtGraphicalEffects 1.15
import com.Brindle.lib 1.0
import "../../common"

// A speech bubble pointing up at the connect button.
Item {
    id: root

    readonly property alias text: label.text

    implicitWidth: pill.width
    implicitHeight: pill.height + arrow.height

    Item {
        id: bubble

        anchors.fill: parent

        Triangle {
            id: arrow

            width: 12
            height: 6
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            color: "white"
        }

        Rectangle {
            id: pill

            anchors.top: arrow.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: label.implicitWidth + 20
            height: 30
            radius: 100
            color: "white"

            Text {
                id: label

                anchors.centerIn: parent
                font.family: FontHelper.lato
                font.weight: Font.Medium
                font.pixelSize: 12
                text: qsTr("Tap to connect")
            }
        }
    }

    DropShadow {
        anchors.fill: bubble
        source: bubble
        verticalOffset: 10
        radius: 20
        samples: 41
        transparentBorder: true
        color: Qt.rgba(127 / 255, 127 / 255, 127 / 255, 0.25)
        z: -1
    }
}
