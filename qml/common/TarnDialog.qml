import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import com.Brindle.lib 1.0

Dialog {
    id: dialog

    property string message
    property var buttons: [
        { role: DialogButtonBox.AcceptRole, name: "OK" },
        { role: DialogButtonBox.RejectRole, name: qsTr("Cancel") }
    ]

    parent: Overlay.overlay
    modal: true
    dim: true
    width: parent ? parent.width - 40 : 0
    anchors.centerIn: parent

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0 } }

    background: FormBackground {}

    // Messages may be the service's own words: never read as markup.
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        visible: text !== ""
        font.family: FontHelper.balooBhai
        font.weight: Font.Bold
        font.pixelSize: 20
        horizontalAlignment: Text.AlignHCenter
        lineHeightMode: Text.FixedHeight
        lineHeight: 16
        wrapMode: Text.Wrap
        leftPadding: 20
        rightPadding: 20
        topPadding: -8
    }

    contentItem: ColumnLayout {
        spacing: 0

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 15
            Layout.minimumHeight: 6
        }

        Text {
            objectName: "dialogMessage"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: dialog.message
            textFormat: Text.PlainText
            font.family: FontHelper.lato
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillHeight: true
            Layout.preferredHeight: 15
            Layout.minimumHeight: 6
        }
    }

    footer: DialogButtonBox {
        id: buttonBox
        visible: count > 0
        alignment: Qt.AlignHCenter
        spacing: count > 0 ? 20 : 0
        background: null

        Repeater {
            model: dialog.buttons

            TarnButton {
                text: modelData.name
                color: "#0149FC"
                padding: 10
                font.family: FontHelper.lato
                font.weight: Font.Normal
                font.pixelSize: 18
                implicitWidth: Math.max(40, contentItem.implicitWidth + leftPadding + rightPadding)
                DialogButtonBox.buttonRole: modelData.role
            }
        }
    }
}
