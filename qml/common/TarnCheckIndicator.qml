import QtQuick 2.15

Rectangle {
    id: indicator

    property bool checked: false

    implicitWidth: 16
    implicitHeight: 16
    radius: width / 2
    color: "transparent"
    border.width: 2
    border.color: checked ? "#0149FC" : "#BBCAD7"

    Behavior on border.color { ColorAnimation { duration: 150 } }

    Rectangle {
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: "#0149FC"
        opacity: indicator.checked ? 1 : 0

        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
