import QtQuick 2.15

Image {
    source: "qrc:/assets/Tarn VPN.png"
    mipmap: true
    fillMode: Image.PreserveAspectFit
}
