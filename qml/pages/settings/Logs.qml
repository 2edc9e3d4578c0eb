import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.platform 1.1 as Platform
import com.Brindle.lib 1.0
import "../../common"

Page {
    id: page

    objectName: "Logs"

    readonly property alias list: list
    readonly property alias saveDialog: saveDialog

    LayoutMirroring.enabled: appLayoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    background: Rectangle { color: "#F2F2F2" }

    // The dialog hands over a URL; the log writer wants a local path.
    function localPath(url) {
        var text = url.toString()
        if (text.indexOf("file://") !== 0)
            return text
        text = decodeURIComponent(text.substring("file://".length))
        // "file:///C:/x" names the Windows path "C:/x".
        if (/^\/[A-Za-z]:\//.test(text))
            text = text.substring(1)
        return text
    }

    // Where the export button was last pressed, in window coordinates.
    property point exportPoint: Qt.point(0, 0)

    function centreToastOn(point) {
        Notifier.x = point.x - Notifier.width / 2
        Notifier.y = point.y - Notifier.height / 2
    }

    function exportTo(url) {
        LogsWriter.exportLogs(localPath(url))
        // The new text changes the toast's size; keep it centred on the press.
        Notifier.text = qsTr("Connection log") + " " + qsTr("exported to a text file")
        centreToastOn(exportPoint)
        Notifier.show(Notifier.text)
    }

    // The documents folder when there is one, else the home folder.
    function proposedFolder() {
        var paths = Platform.StandardPaths
        var documents = paths.locate(paths.DocumentsLocation, ".", paths.LocateDirectory)
        return paths.writableLocation(String(documents) !== "" ? paths.DocumentsLocation
                                                              : paths.HomeLocation)
    }

    function proposedFile() {
        var name = "log_" + Qt.formatDateTime(new Date(), "dd_MM_yy_hh_mm_ss") + ".txt"
        return String(proposedFolder()) + "/" + name
    }

    HeaderWithBackButton {
        id: header

        objectName: "header"
        text: qsTr("Connection Log")
        onBackPressed: page.StackView.view.pop()
    }

    ListView {
        id: list

        // Sticks to the newest entry while the view is at the end; a reader who scrolled up
        // keeps his place.
        property bool followEnd: true

        anchors.top: header.bottom
        anchors.topMargin: 28
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: buttons.top
        anchors.bottomMargin: 20
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: LogsWriter.savedLogs

        // Log lines quote the service; they are never read as markup.
        delegate: Text {
            width: ListView.view.width
            textFormat: Text.PlainText
            font.family: FontHelper.lato
            font.weight: Font.Medium
            font.pixelSize: 12
            wrapMode: Text.WrapAnywhere
            // The stored line end would show as an empty last line.
            text: modelData.replace(/\r?\n$/, "")
        }

        onMovementEnded: followEnd = atYEnd
        onCountChanged: if (followEnd) Qt.callLater(positionViewAtEnd)
        Component.onCompleted: positionViewAtEnd()

        ScrollBar.vertical: ScrollBar {}
    }

    Row {
        id: buttons

        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        spacing: 12

        Button {
            id: copyButton

            objectName: "copyButton"
            width: 24
            height: 24
            padding: 0
            background: Item {}
            contentItem: Text {
                font.family: FontHelper.awesome
                font.pixelSize: 20
                color: "#0149FC"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "\uf0c5"
            }
            onClicked: {
                LogsWriter.copy()
                var point = mapToItem(null, pressX, pressY)
                Notifier.showCoords(point.x, point.y,
                                    qsTr("Connection log") + " " + qsTr("copied to clipboard"))
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                acceptedButtons: Qt.NoButton
            }
        }

        Button {
            id: exportButton

            objectName: "exportButton"
            width: 24
            height: 24
            padding: 2
            background: Item {}
            contentItem: SvgImage { source: "qrc:/assets/u_export.svg" }
            onClicked: {
                // The toast waits at the press point for the outcome of the dialog.
                page.exportPoint = mapToItem(null, pressX, pressY)
                page.centreToastOn(page.exportPoint)
                saveDialog.folder = page.proposedFolder()
                saveDialog.proposal = page.proposedFile()
                saveDialog.currentFile = saveDialog.proposal
                saveDialog.open()
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                acceptedButtons: Qt.NoButton
            }
        }
    }

    Platform.FileDialog {
        id: saveDialog

        fileMode: Platform.FileDialog.SaveFile
        defaultSuffix: "txt"
        nameFilters: [qsTr("Text file (.txt)")]
        property url proposal

        // The widget dialog used where the desktop offers none drops the proposed name when it
        // shows, so it is given again once the dialog is up.
        onVisibleChanged: if (visible) currentFile = proposal
        onAccepted: page.exportTo(file)
    }
}
