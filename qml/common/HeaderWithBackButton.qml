import QtQuick 2.15
import QtGraphicalEffects 1.15
import com.Brindle.lib 1.0

Item {
    id: header

    property alias text: title.text
    readonly property bool rightToLeft: appLayoutDirection === Qt.RightToLeft

    signal backPressed()

    width: parent ? parent.width : implicitWidth
    implicitHeight: 86

    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true

    DropShadow {
        anchors.fill: card
        source: card
        verticalOffset: 10
        radius: 20
        samples: 41
        transparentBorder: true
        color: Qt.rgba(127 / 255, 127 / 255, 127 / 255, 0.25)
    }

    // Starts above the top edge so only the lower corners show round.
    Rectangle {
        id: card
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            topMargin: -30
            bottom: parent.bottom
        }
        radius: 30
        color: "white"
    }

    Row {
        anchors {
            left: parent.left
            leftMargin: 20
            right: parent.right
            rightMargin: 20
            verticalCenter: parent.verticalCenter
        }
        spacing: 9

        SvgImage {
            id: arrow
            objectName: "backArrow"
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/u_arrow-left.svg"
            mirror: header.rightToLeft

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onPressed: header.backPressed()
            }
        }

        Text {
            id: title
            textFormat: Text.PlainText
            width: parent.width - arrow.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            font.family: FontHelper.lato
            font.weight: Font.Medium
            font.pixelSize: 24
            elide: Text.ElideRight
        }
    }
}
