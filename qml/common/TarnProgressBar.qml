import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

ProgressBar {
    id: control

    property color color: "#1976D2"
    property real dashThickness: 3

    indeterminate: true
    implicitWidth: 24
    implicitHeight: 24
    padding: 0

    Behavior on opacity { NumberAnimation { duration: 800 } }

    background: null

    contentItem: Item {
        id: spinner

        implicitWidth: 24
        implicitHeight: 24

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 3000
            loops: Animation.Infinite
            running: control.visible
        }

        // Painted at device resolution and scaled back, so the arc stays crisp on high-DPI screens.
        Canvas {
            id: canvas

            readonly property real ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
            property real startAngle: 0
            property real endAngle: 0

            width: spinner.width * ratio
            height: spinner.height * ratio
            scale: 1 / ratio
            transformOrigin: Item.TopLeft

            Connections {
                target: control
                function onColorChanged() { canvas.requestPaint() }
                function onDashThicknessChanged() { canvas.requestPaint() }
            }

            onStartAngleChanged: requestPaint()
            onEndAngleChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()

            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                var lineWidth = control.dashThickness * ratio
                var r = Math.min(width, height) / 2 - lineWidth
                if (r <= 0)
                    return
                ctx.lineWidth = lineWidth
                ctx.lineCap = "butt"
                ctx.strokeStyle = control.color
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, startAngle, endAngle, false)
                ctx.stroke()
            }

            SequentialAnimation {
                running: control.visible
                loops: Animation.Infinite

                ParallelAnimation {
                    NumberAnimation {
                        target: canvas; property: "endAngle"
                        from: 0; to: 3 * Math.PI / 2
                        duration: 800; easing.type: Easing.InOutCubic
                    }
                    NumberAnimation {
                        target: canvas; property: "startAngle"
                        from: 19 * Math.PI / 10; to: 2 * Math.PI - 0.001
                        duration: 800; easing.type: Easing.InOutCubic
                    }
                }
                ParallelAnimation {
                    NumberAnimation {
                        target: canvas; property: "endAngle"
                        from: 3 * Math.PI / 2; to: 2 * Math.PI - 0.001
                        duration: 800; easing.type: Easing.InOutCubic
                    }
                    NumberAnimation {
                        target: canvas; property: "startAngle"
                        from: 0; to: 19 * Math.PI / 10
                        duration: 800; easing.type: Easing.InOutCubic
                    }
                }
            }
        }
    }
}
