import QtQuick 2.15
import com.Brindle.lib 1.0
import "../../common"

// Two tabs: every server, or the favourites only.
Rectangle {
    id: root

    readonly property int freeServers: 0
    readonly property int favouriteServers: 1
    property alias currentSelectedMode: tabs.currentIndex

    implicitWidth: 347
    implicitHeight: 29
    radius: 10
    color: "transparent"
    border.color: "#B5C0DC"

    ListView {
        id: tabs

        anchors.fill: parent
        orientation: ListView.Horizontal
        interactive: false
        currentIndex: root.freeServers
        model: [qsTr("Free"), qsTr("Favourite")]

        highlight: FormBackground {
            width: root.width / 2
            height: root.height
        }

        delegate: Item {
            id: tab

            objectName: "tab" + index
            readonly property bool current: ListView.isCurrentItem

            width: root.width / 2
            height: root.height

            Text {
                anchors.centerIn: parent
                font.family: FontHelper.lato
                font.weight: tab.current ? Font.DemiBold : Font.Medium
                font.pixelSize: 12
                color: tab.current ? "#0149FC" : "#B5C0DC"
                text: modelData

                Behavior on color { ColorAnimation {} }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: tabs.currentIndex = index
            }
        }
    }
}
