import QtQuick 2.15
import QtQuick.Window 2.15
import com.Brindle.lib 1.0

Window {
    id: window

    width: 387
    height: 656
    minimumWidth: 387
    maximumWidth: 387
    minimumHeight: 656
    maximumHeight: 656
    color: "#EFF3F6"
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.WindowCloseButtonHint

    Component.onCompleted: {
        window.raise()
        window.requestActivate()
        window.show()
        AppCore.init()
    }
}
