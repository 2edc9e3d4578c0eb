import QtQuick 2.15
import QtQuick.Layouts 1.15
import com.Brindle.lib 1.0
import "../../common"

// One server location in the list. Reads the row's roles through `model`, so a favourite
// toggle is written back into whichever model the row came from.
Item {
    id: root

    required property var model
    required property int index

    readonly property bool recommended: model.isDefault
    readonly property int signalLevel: model.ping ? model.ping.signal : 0

    signal chosen(int serverId)

    width: ListView.view ? ListView.view.width : implicitWidth
    height: 42

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.chosen(root.model.id)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        // One slot for either icon, so the names line up.
        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24

            SvgImage {
                objectName: "thunderIcon"
                anchors.centerIn: parent
                width: 15
                height: 24
                visible: root.recommended
                source: "qrc:/assets/icon-thunder.svg"
            }

            Image {
                id: flag

                objectName: "flagIcon"
                anchors.centerIn: parent
                width: 24
                height: 18
                visible: !root.recommended
                source: visible ? "image://flag/" + root.model.icon : ""
                sourceSize: Qt.size(24, 18)
                cache: true

                TarnProgressBar {
                    objectName: "flagSpinner"
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    dashThickness: 2
                    visible: flag.status === Image.Loading
                }
            }
        }

        Text {
            objectName: "serverName"
            Layout.fillWidth: true
            font.family: FontHelper.lato
            font.weight: Font.Medium
            font.pixelSize: 14
            elide: Text.ElideRight
            textFormat: root.recommended ? Text.RichText : Text.PlainText
            text: root.recommended
                  ? qsTr("Recommended") + "&nbsp;<font color=\"#0149FC\">(" + qsTr("Optimal") + ")</font>"
                  : root.model.city
        }

        SvgImage {
            objectName: "signalIcon"
            source: "qrc:/assets/Signal_" + root.signalLevel + ".svg"
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
        }

        // The place stays empty on the recommended row, so the signal icons line up.
        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24

            SvgImage {
                objectName: "star"
                anchors.fill: parent
                visible: !root.recommended
                source: root.model.isFavourite ? "qrc:/assets/star.svg" : "qrc:/assets/star_outlined.svg"

                // Above the row's own area, so a star click never chooses the server.
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.model.isFavourite = !root.model.isFavourite
                }
            }
        }
    }

    Line {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
