import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15
import com.Brindle.lib 1.0
import "../../common"

// Chooser for one setting: a header and a sheet of options that slides up from below.
Page {
    id: page

    objectName: "SettingsPopup"

    // The header shows the page's own title.
    property var options: []
    property int currentOption: 0
    // Set once the sheet starts to leave; later presses of Set or back are ignored.
    property bool closing: false

    readonly property alias panel: panel
    readonly property alias optionList: optionList

    signal activated(int settingIndex, int index)

    LayoutMirroring.enabled: appLayoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    background: Rectangle { color: "#F2F2F2" }

    Component.onCompleted: panel.open()

    function apply() {
        if (closing)
            return
        closing = true
        activated(0, currentOption)
        panel.close()
    }

    function leave() {
        closing = true
        var view = page.StackView.view
        if (view && view.currentItem === page)
            view.pop()
    }

    HeaderWithBackButton {
        id: header

        objectName: "header"
        text: page.title
        onBackPressed: panel.close()
    }

    Popup {
        id: panel

        objectName: "settingsPanel"
        parent: Overlay.overlay
        x: 0
        y: parent ? parent.height - height : 0
        width: parent ? parent.width : 0
        height: parent ? parent.height - 86 - 22 : 0
        padding: 0
        closePolicy: Popup.NoAutoClose
        onAboutToHide: page.leave()

        enter: Transition {
            NumberAnimation {
                property: "y"
                from: panel.parent.height
                to: panel.parent.height - panel.height
                easing.type: Easing.InOutQuad
            }
        }

        exit: Transition {
            NumberAnimation {
                property: "y"
                to: panel.parent.height
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }

        background: Item {
            DropShadow {
                anchors.fill: sheet
                source: sheet
                radius: 10
                samples: 21
                transparentBorder: true
                color: Qt.rgba(196 / 255, 196 / 255, 196 / 255, 0.5)
            }

            Rectangle {
                id: sheet

                // Runs on below the window, so only the top corners are round.
                width: parent.width
                height: parent.height + 30
                radius: 30
                color: "white"
            }
        }

        contentItem: ColumnLayout {
            // The sheet lives on the overlay, outside the page, so it mirrors by itself.
            LayoutMirroring.enabled: appLayoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 0

            Item { Layout.preferredHeight: 6 }

            ListView {
                id: optionList

                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: 162
                spacing: 9
                clip: true
                model: page.options
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

                delegate: Item {
                    objectName: "option" + index
                    width: ListView.view.width
                    height: 48

                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 20
                        anchors.right: indicator.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: FontHelper.lato
                        font.pixelSize: 17
                        // Every name starts at the leading edge, whatever its own script.
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        text: modelData
                    }

                    TarnCheckIndicator {
                        id: indicator

                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        checked: index === page.currentOption
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.currentOption = index
                    }
                }
            }

            Item { Layout.preferredHeight: 31 }

            TarnButton {
                objectName: "setButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Set")
                onClicked: page.apply()
            }

            Item { Layout.preferredHeight: 33 }
        }
    }
}
