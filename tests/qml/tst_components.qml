import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import com.Brindle.lib 1.0
import "../../qml/common"

Item {
    id: root

    width: 387
    height: 656

    // Somewhere to move the keyboard focus to, away from the field under test.
    TextInput {
        id: elsewhere
        width: 10
        height: 10
    }

    Component {
        id: textFieldComponent

        TarnTextField {
            pText: "Label"
            y: 100
        }
    }

    Component {
        id: dialogComponent

        TarnDialog {
            message: "Are you sure?"
        }
    }

    Component {
        id: indicatorComponent

        TarnCheckIndicator {}
    }

    Component {
        id: buttonComponent

        TarnButton {
            text: "Press"
        }
    }

    Component {
        id: headerComponent

        HeaderWithBackButton {}
    }

    Component {
        id: imageComponent

        SvgImage {}
    }

    Component {
        id: logoTextComponent

        LogoText {}
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    TestCase {
        name: "Components"
        when: windowShown

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
        }

        function createField() {
            var field = createTemporaryObject(textFieldComponent, root)
            verify(field)
            return field
        }

        function test_labelPosition_data() {
            return [
                { tag: "empty, unfocused", focused: false, text: "", raised: false },
                { tag: "empty, focused", focused: true, text: "", raised: true },
                { tag: "text, unfocused", focused: false, text: "12", raised: true },
                { tag: "text, focused", focused: true, text: "12", raised: true }
            ]
        }

        function test_labelPosition(data) {
            var field = createField()
            var input = field.textField
            var label = findChild(field, "floatingLabel")
            input.text = data.text
            if (data.focused)
                input.forceActiveFocus()
            else
                elsewhere.forceActiveFocus()
            compare(input.activeFocus, data.focused)

            if (data.raised) {
                // Centred on the top border, 15 px in from the leading edge, smaller.
                tryCompare(label.font, "pixelSize", 14, 1000)
                tryCompare(label, "x", 15, 1000)
                tryCompare(label, "y", -label.height / 2, 1000)
            } else {
                tryCompare(label.font, "pixelSize", 20, 1000)
                tryCompare(label, "y", (input.height - label.height) / 2, 1000)
                tryCompare(label, "x", (input.width - label.width) / 2, 1000)
            }
            tryVerify(function() { return String(label.color) === (data.focused ? "#0149fc" : "#d3d3d3") }, 1000)
        }

        function test_fieldTakesFocusWhenCreated() {
            var field = createField()
            verify(field.textField.activeFocus)
        }

        function test_firstKeystrokeClearsError() {
            var field = createField()
            var errorLine = findChild(field, "errorLine")
            field.textField.forceActiveFocus()
            field.errorText = "Wrong code"
            tryCompare(errorLine, "opacity", 1, 1000)
            keyClick(Qt.Key_5)
            compare(field.textField.text, "5")
            compare(field.errorText, "")
            tryCompare(errorLine, "opacity", 0, 1000)
        }

        function test_returnIsReportedWhateverTheInput() {
            var field = createField()
            field.textField.validator = Qt.createQmlObject(
                        "import QtQuick 2.15; RegularExpressionValidator { regularExpression: /\\d{15}/ }", field)
            var spy = spyOn(field, "returnPressed")
            field.textField.forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_Enter)
            compare(spy.count, 2)
        }

        function test_contextMenuCopyFollowsText_data() {
            return [
                { tag: "empty", text: "", copyEnabled: false },
                { tag: "with text", text: "123", copyEnabled: true }
            ]
        }

        function test_contextMenuCopyFollowsText(data) {
            var field = createField()
            elsewhere.forceActiveFocus()
            field.textField.text = data.text
            var menu = findChild(field, "contextMenu")
            mouseClick(field.textField, 40, field.textField.height / 2, Qt.RightButton)
            verify(field.textField.activeFocus || menu.activeFocus)
            tryCompare(menu, "opened", true, 1000)
            compare(menu.itemAt(0).text, "Copy")
            compare(menu.itemAt(0).enabled, data.copyEnabled)
            compare(menu.itemAt(1).text, "Paste")
            menu.close()
        }

        function test_copyAndPasteThroughTheMenu() {
            var source = createField()
            source.textField.text = "4242"
            source.textField.selectAll()
            var menu = findChild(source, "contextMenu")
            menu.popup(0, 0)
            tryCompare(menu, "opened", true, 1000)
            mouseClick(menu.itemAt(0))

            var target = createField()
            var targetMenu = findChild(target, "contextMenu")
            targetMenu.popup(0, 0)
            tryCompare(targetMenu, "opened", true, 1000)
            verify(targetMenu.itemAt(1).enabled)
            mouseClick(targetMenu.itemAt(1))
            compare(target.textField.text, "4242")
        }

        function test_dialogButtons_data() {
            return [
                { tag: "default", buttons: undefined, names: ["OK", "Cancel"] },
                { tag: "one", buttons: [{ role: DialogButtonBox.AcceptRole, name: "OK" }], names: ["OK"] },
                { tag: "none", buttons: [], names: [] }
            ]
        }

        function test_dialogButtons(data) {
            var dialog = createTemporaryObject(dialogComponent, root)
            if (data.buttons !== undefined)
                dialog.buttons = data.buttons
            dialog.open()
            tryCompare(dialog, "opened", true, 1000)
            var box = dialog.footer
            compare(box.count, data.names.length)
            for (var i = 0; i < data.names.length; ++i)
                compare(box.itemAt(i).text, data.names[i])
            compare(box.visible, data.names.length > 0)
            compare(box.spacing, data.names.length > 0 ? 20 : 0)
            if (data.names.length === 1) {
                // A lone button sits in the middle.
                var button = box.itemAt(0)
                var centre = button.mapToItem(dialog.contentItem, button.width / 2, 0).x
                verify(Math.abs(centre - dialog.contentItem.width / 2) <= 1, "button centre at " + centre)
            }
            dialog.close()
        }

        function test_dialogRoles_data() {
            return [
                { tag: "accept", index: 0, accepted: 1, rejected: 0 },
                { tag: "reject", index: 1, accepted: 0, rejected: 1 }
            ]
        }

        function test_dialogRoles(data) {
            var dialog = createTemporaryObject(dialogComponent, root)
            var accepted = spyOn(dialog, "accepted")
            var rejected = spyOn(dialog, "rejected")
            dialog.open()
            tryCompare(dialog, "opened", true, 1000)
            mouseClick(dialog.footer.itemAt(data.index))
            compare(accepted.count, data.accepted)
            compare(rejected.count, data.rejected)
            tryCompare(dialog, "visible", false, 1000)
        }

        function test_dialogSitsCentredOnTheOverlay() {
            var dialog = createTemporaryObject(dialogComponent, root)
            dialog.open()
            tryCompare(dialog, "opened", true, 1000)
            compare(dialog.width, root.width - 40)
            fuzzyCompare(dialog.x, 20, 1)
            verify(dialog.modal)
            dialog.close()
        }

        function test_checkIndicator_data() {
            return [
                { tag: "checked", checked: true, ring: "#0149fc", dot: 1 },
                { tag: "unchecked", checked: false, ring: "#bbcad7", dot: 0 }
            ]
        }

        function test_checkIndicator(data) {
            var indicator = createTemporaryObject(indicatorComponent, root, { checked: !data.checked })
            indicator.checked = data.checked
            var dot = indicator.children[0]
            tryVerify(function() { return String(indicator.border.color) === data.ring }, 1000)
            tryCompare(dot, "opacity", data.dot, 1000)
            compare(indicator.width, 16)
            compare(dot.width, 8)
        }

        function test_buttonCursorAreaLetsPressesThrough() {
            var button = createTemporaryObject(buttonComponent, root)
            var clicked = spyOn(button, "clicked")
            mouseClick(button)
            compare(clicked.count, 1)
            compare(button.width, 280)
            compare(button.height, 48)
        }

        function test_headerBackArrow() {
            var header = createTemporaryObject(headerComponent, root, { text: "Settings" })
            var pressed = spyOn(header, "backPressed")
            compare(header.width, root.width)
            compare(header.height, 86)
            mousePress(findChild(header, "backArrow"))
            compare(pressed.count, 1)
        }

        function test_imagesLoadFromResources_data() {
            return [
                { tag: "logo", source: "qrc:/assets/logo.svg", width: 96, height: 96 },
                { tag: "illustration", source: "qrc:/assets/onboarding-1.svg", width: 280, height: 210 },
                { tag: "back arrow", source: "qrc:/assets/u_arrow-left.svg", width: 24, height: 24 }
            ]
        }

        function test_imagesLoadFromResources(data) {
            var image = createTemporaryObject(imageComponent, root,
                                              { source: data.source, width: data.width * 2, height: data.height * 2 })
            tryCompare(image, "status", Image.Ready, 2000)
            // Rendered at the displayed size rather than scaled up from the file's own size.
            compare(image.sourceSize.width, data.width * 2)
            compare(image.paintedWidth, data.width * 2)
        }

        function test_wordMarkLoads() {
            var image = createTemporaryObject(logoTextComponent, root)
            tryCompare(image, "status", Image.Ready, 2000)
        }

        function test_toastPlacedBelowThePoint() {
            Notifier.parent = root
            Notifier.showCoords(200, 100, "Copied")
            tryCompare(Notifier, "opened", true, 2000)
            compare(Notifier.text, "Copied")
            compare(Notifier.x, 200 - Notifier.width / 2)
            compare(Notifier.y, 120)
            Notifier.close()
            tryCompare(Notifier, "visible", false, 2000)
        }
    }
}
