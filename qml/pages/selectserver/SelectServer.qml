import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import com.Brindle.lib 1.0
import "../../common"

Page {
    id: page

    objectName: "SelectServer"

    readonly property alias mode: mode
    readonly property alias list: list

    LayoutMirroring.enabled: appLayoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    background: Rectangle { color: "#F2F2F2" }

    function choose(serverId) {
        AppCore.servContr.selectServer(serverId)
        AppCore.connectContr.connect()
        page.StackView.view.pop()
    }

    HeaderWithBackButton {
        id: header

        objectName: "header"
        text: qsTr("Select server")
        onBackPressed: page.StackView.view.pop()
    }

    ColumnLayout {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 0

        SelectMode {
            id: mode

            Layout.topMargin: 25
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
        }

        ListView {
            id: list

            Layout.topMargin: 15
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            Layout.preferredHeight: 492
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: mode.currentSelectedMode === mode.favouriteServers
                   ? AppCore.servContr.serverModel.filterModel
                   : AppCore.servContr.serverModel

            delegate: ServerDelegate {
                onChosen: page.choose(serverId)
            }

            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: 100; easing.type: Easing.InOutQuad }
            }

            removeDisplaced: Transition {
                NumberAnimation { property: "y"; duration: 100; easing.type: Easing.InOutQuad }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
