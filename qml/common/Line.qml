import QtQuick 2.15

Rectangle {
    implicitHeight: 1
    height: 1
    color: "#E0E1E3"
}
