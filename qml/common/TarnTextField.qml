import QtQuick 2.15
import QtQuick.Controls 2.15
import com.Brindle.lib 1.0

Column {
    id: root

    property alias errorText: error.text
    property alias textField: field
    property alias pText: label.text
    readonly property bool rightToLeft: appLayoutDirection === Qt.RightToLeft

    // Return or Enter in the field, whether or not the input is complete yet.
    signal returnPressed()

    width: 280
    spacing: 10

    // The service's error messages land here: never read as markup.
    Text {
        id: error
        objectName: "errorLine"
        textFormat: Text.PlainText
        x: 16
        width: root.width - 32
        font.family: FontHelper.lato
        font.pixelSize: 14
        color: "red"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        opacity: text !== "" ? 1 : 0

        Behavior on opacity { NumberAnimation {} }
    }

    TextField {
        id: field

        width: root.width
        focus: true
        font.family: FontHelper.latoBold
        font.weight: Font.Bold
        font.pixelSize: 20
        selectionColor: "#0149FC"
        selectedTextColor: "white"
        selectByMouse: true
        // Keeps the selection while the context menu has the focus, so Copy still has something to copy.
        persistentSelection: true
        placeholderText: ""

        background: FormBackground {
            implicitWidth: 280
            border.color: field.activeFocus ? "#0149FC" : "lightgray"

            Behavior on border.color { ColorAnimation { duration: 150 } }
        }

        onTextChanged: root.errorText = ""
        Keys.onReturnPressed: function(event) { event.accepted = false; root.returnPressed() }
        Keys.onEnterPressed: function(event) { event.accepted = false; root.returnPressed() }
        Component.onCompleted: forceActiveFocus()

        // Hides the border behind the raised label.
        Rectangle {
            color: "white"
            visible: label.raised
            x: label.x - 5
            width: label.width + 10
            height: label.height
            y: label.y
        }

        Text {
            id: label

            objectName: "floatingLabel"
            readonly property bool raised: field.activeFocus || field.text.length > 0

            textFormat: Text.PlainText

            font.family: FontHelper.lato
            font.pixelSize: 20
            color: field.activeFocus ? "#0149FC" : "lightgray"
            x: (field.width - width) / 2
            y: (field.height - height) / 2

            Behavior on color { ColorAnimation { duration: 100 } }

            states: State {
                name: "raised"
                when: label.raised
                PropertyChanges {
                    target: label
                    font.pixelSize: 14
                    x: root.rightToLeft ? field.width - 15 - label.width : 15
                    y: -label.height / 2
                }
            }

            transitions: Transition {
                NumberAnimation {
                    properties: "x,y,font.pixelSize"
                    duration: 180
                    easing.type: Easing.InOutQuad
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            cursorShape: Qt.IBeamCursor
            onPressed: function(mouse) {
                field.forceActiveFocus()
                contextMenu.popup(mouse.x, mouse.y)
            }
        }

        Menu {
            id: contextMenu
            objectName: "contextMenu"

            padding: 5
            enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1 } }
            exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0 } }

            background: Rectangle {
                implicitWidth: 200
                implicitHeight: 40
                color: "white"
                radius: 5
                border.color: "lightgray"
            }

            delegate: MenuItem {
                id: menuItem
                implicitWidth: 200
                implicitHeight: 30
                contentItem: Text {
                    text: menuItem.text
                    textFormat: Text.PlainText
                    font.family: FontHelper.lato
                    font.pixelSize: 14
                    color: "#2D424D"
                    opacity: menuItem.enabled ? 1 : 0.4
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: 8
                    rightPadding: 8
                }
                background: Rectangle {
                    color: menuItem.highlighted ? "#D9D9D9" : "transparent"
                }
            }

            Action {
                objectName: "copyAction"
                text: qsTr("Copy")
                enabled: field.text.length > 0
                onTriggered: field.copy()
            }
            Action {
                objectName: "pasteAction"
                text: qsTr("Paste")
                enabled: field.canPaste
                onTriggered: field.paste()
            }
        }
    }
}
