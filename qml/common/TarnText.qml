import QtQuick 2.15

// Plain text unless a user of it asks for markup: what it shows may come from the service.
Text {
    textFormat: Text.PlainText
    lineHeightMode: Text.FixedHeight
    // A fixed line height of the default 1 px would stack every line on the first.
    lineHeight: Math.ceil(font.pixelSize * 1.2)
    wrapMode: Text.Wrap
}
