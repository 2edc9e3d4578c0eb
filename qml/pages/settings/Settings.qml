import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.settings 1.1 as Labs
import com.Brindle.lib 1.0
import "../../common"

Page {
    id: page

    objectName: "Settings"

    // Display names stay in their own language whatever the interface language is.
    readonly property var languageNames: ["English", "Русский", "اللغة العربية", "Deutsch",
        "Español (España)", "Español (México)", "Filipino", "Français", "bahasa Indonesia",
        "Melayu", "Portuguesa", "Kiswahili", "ภาษาไทย", "Tiếng việt"]
    readonly property var languageCodes: ["en", "ru", "ar", "de", "es-ES", "es-MX", "fil", "fr",
        "id", "ms", "pt-PT", "sw", "th", "vi"]

    readonly property var entries: [
        { "name": qsTr("Language"), "options": languageNames, "codes": languageCodes },
        { "name": qsTr("Connection type"), "options": ["OpenVPN"], "codes": [] },
        { "name": qsTr("Сonnection log"), "options": [], "codes": [] }
    ]

    // Current option of each entry, kept here so that retranslation, which rebuilds the
    // entry list, does not lose them.
    property var currentOptions: [initialLanguageOption(), stored.way, 0]

    readonly property alias list: list

    LayoutMirroring.enabled: appLayoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    background: Rectangle { color: "#F2F2F2" }

    function initialLanguageOption() {
        var code = AppCore.settingsContr.language()
        return code === "" ? 0 : languageCodes.indexOf(code)
    }

    function optionText(entryIndex) {
        var options = entries[entryIndex].options
        var option = currentOptions[entryIndex]
        if (options.length === 0)
            return ""
        if (!option)
            return options[0]
        return option < 0 || option >= options.length ? "" : options[option]
    }

    function open(entryIndex) {
        var view = page.StackView.view
        if (entryIndex === 0) {
            var chooser = view.push(Qt.resolvedUrl("SettingsPopup.qml"), {
                "title": qsTr("Change language"),
                "options": entries[0].options,
                "currentOption": currentOptions[0]
            })
            chooser.activated.connect(page.activated)
        } else if (entryIndex === 2) {
            view.push(Qt.resolvedUrl("Logs.qml"))
        }
    }

    function activated(settingIndex, index) {
        if (settingIndex !== 0)
            return
        var options = currentOptions.slice()
        options[0] = index
        currentOptions = options
        AppCore.settingsContr.setLanguage(languageCodes[index])
    }

    Labs.Settings {
        id: stored

        property int way: 0
    }

    HeaderWithBackButton {
        id: header

        objectName: "header"
        text: qsTr("Settings")
        onBackPressed: page.StackView.view.pop()
    }

    ColumnLayout {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 0

        Item { Layout.fillHeight: true; Layout.maximumHeight: 12; Layout.minimumHeight: 6 }

        ListView {
            id: list

            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            spacing: 0
            clip: true
            interactive: false
            model: page.entries

            delegate: Item {
                id: entry

                objectName: "entry" + index
                readonly property int optionCount: modelData.options.length
                readonly property string optionText: page.optionText(index)

                width: ListView.view.width
                height: 78

                RowLayout {
                    anchors.fill: parent
                    spacing: 8

                    Text {
                        font.family: FontHelper.lato
                        font.weight: Font.Medium
                        font.pixelSize: 16
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 16
                        text: modelData.name
                    }

                    Item { Layout.fillWidth: true }

                    Text {
                        objectName: "option"
                        font.family: FontHelper.lato
                        font.pixelSize: 16
                        color: entry.optionCount > 1 ? "black" : "#A6B3D3"
                        text: entry.optionText
                    }

                    SvgImage {
                        visible: entry.optionCount > 1
                        source: "qrc:/assets/right.svg"
                        mirror: appLayoutDirection === Qt.RightToLeft
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                    }
                }

                Line {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: page.open(index)
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.maximumHeight: 12; Layout.minimumHeight: 6 }

        Item { Layout.fillHeight: true }
    }
}
