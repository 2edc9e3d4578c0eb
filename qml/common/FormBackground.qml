import QtQuick 2.15

Rectangle {
    implicitWidth: 280
    implicitHeight: 48
    color: "white"
    radius: 12
    border.width: 1
    border.color: "#0149FC"
}
