import QtQuick 2.15
import QtTest 1.15
import com.Brindle.lib 1.0

TestCase {
    name: "LogsWriterFromQml"

    SignalSpy { id: spy; target: LogsWriter; signalName: "savedLogsChanged" }

    function test_settingsWritesAreSeenLive() {
        var before = LogsWriter.savedLogs.length
        AppSettings.removeParam("nothing")
        compare(spy.count, 1)
        var logs = LogsWriter.savedLogs
        compare(logs.length, before + 1)
        verify(logs[logs.length - 1].indexOf(" => Removing param:nothing\r\n") > 0)
    }

    function test_openvpnLogsIsWritable() {
        LogsWriter.openvpnLogs = ["a"]
        compare(LogsWriter.openvpnLogs, ["a"])
    }

    function test_fontsAndToastLoad() {
        compare(FontHelper.lato, "Lato")
        verify(Notifier !== null)
    }
}
