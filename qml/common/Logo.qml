import QtQuick 2.15
import QtGraphicalEffects 1.15

Item {
    implicitWidth: 96
    implicitHeight: 96

    DropShadow {
        anchors.fill: logo
        source: logo
        verticalOffset: 8
        radius: 10
        samples: 21
        color: Qt.rgba(127 / 255, 127 / 255, 127 / 255, 0.35)
    }

    // Drawn above its shadow rather than hidden behind the effect, so renderers without
    // shader effects still show the logo.
    SvgImage {
        id: logo
        anchors.fill: parent
        source: "qrc:/assets/logo.svg"
    }
}
