import QtQuick 2.15

Image {
    id: image

    // Rasterise at the displayed size so vector art stays sharp at any scale.
    sourceSize.width: width
    sourceSize.height: height
    fillMode: Image.PreserveAspectFit

    // Keeps the picture in the pixmap cache while the sized copy is re-rendered.
    Image {
        width: 0
        height: 0
        visible: false
        source: image.source
    }
}
