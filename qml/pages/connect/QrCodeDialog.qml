import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15
import com.Brindle.lib 1.0

// The access code as a large QR code, growing out of the point that opened it and shrinking
// back into it.
Dialog {
    id: root

    property string code
    // Where the opening press happened, in overlay coordinates.
    property point origin: Qt.point(0, 0)
    readonly property real fullSize: parent ? parent.width - 30 : 0

    parent: Overlay.overlay
    x: parent ? (parent.width - fullSize) / 2 : 0
    y: parent ? (parent.height - fullSize) / 2 : 0
    width: fullSize
    height: fullSize
    padding: 23
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function toggle(point) {
        // Still visible while it shrinks: a press that lands then must not reopen it.
        if (visible) {
            close()
        } else {
            origin = point
            open()
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: root.origin.x; to: (root.parent.width - root.fullSize) / 2; duration: 150; easing.type: Easing.InOutQuad }
            NumberAnimation { property: "y"; from: root.origin.y; to: (root.parent.height - root.fullSize) / 2; duration: 150; easing.type: Easing.InOutQuad }
            NumberAnimation { property: "width"; from: 0; to: root.fullSize; duration: 150; easing.type: Easing.InOutQuad }
            NumberAnimation { property: "height"; from: 0; to: root.fullSize; duration: 150; easing.type: Easing.InOutQuad }
        }
    }

    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; to: root.origin.x; duration: 150; easing.type: Easing.InOutQuad }
            NumberAnimation { property: "y"; to: root.origin.y; duration: 150; easing.type: Easing.InOutQuad }
            NumberAnimation { property: "width"; to: 0; duration: 150; easing.type: Easing.InOutQuad }
            NumberAnimation { property: "height"; to: 0; duration: 150; easing.type: Easing.InOutQuad }
        }
    }

    background: Item {
        DropShadow {
            anchors.fill: parent
            source: card
            radius: 20
            samples: 41
            transparentBorder: true
            color: Qt.rgba(127 / 255, 127 / 255, 127 / 255, 0.25)
        }

        Rectangle {
            id: card

            anchors.fill: parent
            radius: 12
            color: "white"
        }
    }

    // The header takes no room, so the code stays square; the close glyph sits in the padding.
    header: Item {
        implicitHeight: 0

        Text {
            objectName: "qrClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 7
            // The glyph stays in the corner whatever the reading direction.
            LayoutMirroring.enabled: false
            font.family: FontHelper.awesome
            font.pixelSize: 18
            color: "#0149FC"
            text: "\uf00d"

            MouseArea {
                anchors.fill: parent
                anchors.margins: -4
                cursorShape: Qt.PointingHandCursor
                onClicked: root.close()
            }
        }
    }

    Image {
        objectName: "qrImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        smooth: false
        sourceSize: Qt.size(512, 512)
        source: root.code === "" ? "" : "image://QZXing/encode/" + root.code
    }
}
