import QtQuick 2.15
import QtQuick.Controls 2.15
import com.Brindle.lib 1.0

Button {
    id: control

    property color color: "#30B479"
    property real radius: 12
    property color textColor: "white"
    property int cursorShape: Qt.PointingHandCursor

    implicitWidth: 280
    implicitHeight: 48

    font.family: FontHelper.latoBold
    font.weight: Font.Bold
    font.pixelSize: 20

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        color: control.color
        radius: control.radius
    }

    // Only shapes the cursor: presses must reach the button underneath.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: control.cursorShape
    }
}
