import QtQuick 2.15
import QtQuick.Shapes 1.15

Shape {
    id: shape

    property color color: "white"

    ShapePath {
        strokeWidth: -1
        fillColor: shape.color
        startX: 0
        startY: shape.height

        PathLine { x: shape.width / 2; y: 0 }
        PathLine { x: shape.width; y: shape.height }
        PathLine { x: 0; y: shape.height }
    }
}
