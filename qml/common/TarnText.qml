import QtQuick 2.15

Text {
    lineHeightMode: Text.FixedHeight
    // A fixed line height of the default 1 px would stack every line on the first.
    lineHeight: Math.ceil(font.pixelSize * 1.2)
    wrapMode: Text.Wrap
}
