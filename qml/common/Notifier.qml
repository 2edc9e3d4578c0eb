pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15

// The main window makes its overlay the parent once it is complete.
ToolTip {
    id: toast

    opacity: 0
    timeout: 4000
    contentItem: Text {
        text: toast.text
        textFormat: Text.PlainText
        // The module's own FontHelper cannot be imported from inside the module; it loads Lato.
        font.family: "Lato"
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        color: "white"
        radius: 6
        border.color: "#0149FC"
    }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0 } }

    function showCoords(x, y, message) {
        console.log(message)
        text = message
        toast.x = x - toast.width / 2
        toast.y = y + 20
        open()
    }

    function show(message) {
        text = message
        open()
    }
}
