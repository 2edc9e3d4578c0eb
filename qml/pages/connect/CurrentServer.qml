import QtQuick 2.15
import QtQuick.Layouts 1.15
import com.Brindle.lib 1.0
import "../../common"

FormBackground {
    id: root

    readonly property var server: AppCore.servContr.selectedServer
    readonly property bool recommended: server !== null && server.isDefault
    readonly property alias name: name.text
    readonly property alias flag: flag

    signal activated()

    height: 40

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 17
        anchors.rightMargin: 20
        spacing: 11

        SvgImage {
            objectName: "thunderIcon"
            visible: root.recommended
            source: "qrc:/assets/icon-thunder.svg"
            Layout.preferredWidth: 15
            Layout.preferredHeight: 24
        }

        Image {
            id: flag

            objectName: "flagIcon"
            visible: root.server !== null && !root.recommended
            // No request at all for the recommended server, which shows no flag.
            source: visible ? "image://flag/" + root.server.countryIcon : ""
            sourceSize: Qt.size(24, 18)
            Layout.preferredWidth: 24
            Layout.preferredHeight: 18

            TarnProgressBar {
                anchors.centerIn: parent
                width: 18
                height: 18
                dashThickness: 2
                visible: flag.status === Image.Loading
            }
        }

        Text {
            id: name

            textFormat: Text.PlainText
            font.family: FontHelper.lato
            font.weight: Font.DemiBold
            font.pixelSize: 14
            text: root.server === null ? "" : root.recommended ? qsTr("Recommended") : root.server.city
        }

        Item { Layout.fillWidth: true }

        SvgImage {
            source: "qrc:/assets/update.svg"
            mirror: appLayoutDirection === Qt.RightToLeft
            Layout.preferredWidth: 9
            Layout.preferredHeight: 18
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
