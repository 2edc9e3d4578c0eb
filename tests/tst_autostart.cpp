/*
 * Tests the Windows and Linux autostart pieces and the autostart setting in AppSettings: the XML
 * task definition, the runner that hands it to schtasks, the XDG desktop entry, and the setting
 * that drives them. A fixture script copied into a temporary tools folder answers as schtasks, and
 * that folder is put first on PATH before every test. The script keeps its state as files under
 * m_state: a registered marker, forced exit codes, a log of calls and a copy of the definition it
 * received. init() clears that state, the desktop entries and the saved logs, so each test starts
 * with nothing registered. flatten turns a definition into path=value strings, so a whole document
 * can be compared as one list.
 */
#include "platform/common/SchtasksRunner.h"
#include "platform/common/TaskDefinition.h"
#include "platform/linux/XdgAutostart.h"
#include "settings/AppSettings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThreadPool>
#include <QXmlStreamReader>
#include <QtTest>

using Platform::SchtasksRunner;
namespace TaskDefinition = Platform::TaskDefinition;

namespace {
// The expected schtasks calls below pass this name, space included, as a single argument.
const QString taskName = "Tarn VPN";

// Parent folders are created first. The result is true only when the file opens and every byte is
// written, so a short write also counts as a failure.
bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

// A missing or unreadable file gives an empty array, so recordedCalls on a freshly reset state
// folder yields no calls.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document as a flat list in document order: "path=text" for elements holding text and
// "path@attribute=value" for attributes. Whitespace between elements shows up as an entry too.
QStringList flatten(const QString& xml, QString* error) {
    QStringList entries;
    // Stack of open element names. Joining it with '/' gives the path prefix of every entry.
    QStringList path;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The name is pushed before attributes are read, so attributes carry their own
            // element's path, as in "Task@version=1.3".
            path.append(reader.name().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                entries.append(path.join('/') + '@' + attribute.qualifiedName().toString() + '=' +
                               attribute.value().toString());
            // QXmlStreamReader reports namespace declarations apart from attributes. They are
            // listed under a fixed "@xmlns" key so the namespace URI can be compared too.
            for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations())
                entries.append(path.join('/') + "@xmlns=" + ns.namespaceUri().toString());
            break;
        case QXmlStreamReader::EndElement:
            // Popping on each end tag gives sibling elements their parent's path rather than a
            // nested one.
            path.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Any whitespace between elements would also land here. The expected list in
            // taskDefinitionLayout has no such entries, so build must emit none.
            entries.append(path.join('/') + '=' + reader.text().toString());
            break;
        default:
            break;
        }
    }
    // The error text is set only on a parse failure. The entries read up to that point are still
    // returned, so callers check the error on its own.
    if (reader.hasError())
        *error = reader.errorString();
    return entries;
}

// Returns the text of the first entry whose path matches exactly. Because '=' is part of the
// prefix, attribute entries ("path@...") and longer paths never match. Parse errors are ignored
// here, and a missing element gives an empty string.
QString elementText(const QString& xml, const QString& wantedPath) {
    QString error;
    const QStringList entries = flatten(xml, &error);
    for (const QString& entry : entries) {
        if (entry.startsWith(wantedPath + '='))
            return entry.mid(wantedPath.size() + 1);
    }
    return QString();
}

// Takes the text after the first " => " of the newest saved log line and drops its last two
// characters. There must be at least one saved line.
QString lastLog() {
    return LogsWriter::savedLogs.last().section(" => ", 1).chopped(2);
}
} // namespace

// QtTest runs these slots in declaration order. The AppSettings tests depend on that, because the
// singleton is first created in appSettingsQueriesOnCreation and reused by every later test.
class TestAutostart : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    // Folder holding the schtasks and schtasks.exe copies. init() puts it first on PATH.
    QString m_tools;
    // Working folder of the fixture script. resetStandIn empties it before each test.
    QString m_state;
    // Exported as XDG_CONFIG_DIRS, so system-wide autostart entries are looked up only in this
    // temporary folder.
    QString m_systemConfig;
    // PATH as it was at start. init prepends the tools folder to this saved value, so PATH does
    // not keep growing across tests, and schtasksToolMissing uses it to hide the fixture.
    QString m_savedPath;

    // Derived from XDG_CONFIG_HOME the same way XdgAutostart derives entryFile, which
    // xdgEntryRoundTrip checks by comparing the two.
    QString userEntry() const {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/tarn-vpn.desktop";
    }

    // One call per line, with arguments joined by '|'. Empty strings are removed so a trailing
    // newline does not count as a call.
    QStringList recordedCalls() const {
        QStringList calls = QString::fromUtf8(readFile(m_state + "/calls")).split('\n');
        calls.removeAll(QString());
        return calls;
    }

    // Deleting the whole folder clears the registered marker, forced exit codes, recorded calls
    // and the received definition in one step.
    void resetStandIn() {
        QDir(m_state).removeRecursively();
        QDir().mkpath(m_state);
    }

    // Marks the debug line that AppSettings::autostart is expected to print, so QtTest treats it
    // as expected output.
    void expectAutostartGet() { QTest::ignoreMessage(QtDebugMsg, "autostart get"); }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        // The test runner gives every test its own configuration folder.
        QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::tempPath()));
        QVERIFY(m_temp.isValid());

        // An empty system folder keeps real system-wide entries from changing any query result.
        m_systemConfig = m_temp.filePath("etc-xdg");
        qputenv("XDG_CONFIG_DIRS", m_systemConfig.toLocal8Bit());

        m_tools = m_temp.filePath("tools");
        m_state = m_tools + "/state";
        const QString standIn = QFINDTESTDATA("fixtures/schtasks/schtasks-standin.sh");
        QVERIFY(!standIn.isEmpty());
        QVERIFY(QDir().mkpath(m_tools));
        QVERIFY(QFile::copy(standIn, m_tools + "/schtasks"));
        // The runner is expected to call "schtasks" for queries and "schtasks.exe" for create and
        // delete, so both names must reach the same script.
        QVERIFY(QFile::link(m_tools + "/schtasks", m_tools + "/schtasks.exe"));
        // Read once, before any test has changed PATH.
        m_savedPath = qEnvironmentVariable("PATH");
    }

    void init() {
        // Puts the fixture ahead of any real tool of the same name.
        qputenv("PATH", (m_tools + ':' + m_savedPath).toLocal8Bit());
        resetStandIn();
        // Entries left by an earlier test are removed, so every query starts from "not
        // registered".
        QFile::remove(userEntry());
        QDir(m_systemConfig).removeRecursively();
        // Logs are cleared so lastLog and the log counts see only this test's lines.
        LogsWriter::savedLogs.clear();
    }

    // Pins the whole definition. QCOMPARE on the flattened list fails on any missing, extra or
    // reordered element. The executable's slashes become backslashes, and WorkingDirectory is its
    // folder: "C:/Program Files/Tarn VPN/tarn.exe" gives "C:\Program Files\Tarn VPN".
    void taskDefinitionLayout() {
        const QString xml = TaskDefinition::build("alice", "C:/Program Files/Tarn VPN/tarn.exe");
        QVERIFY(!xml.contains('\n'));

        QXmlStreamReader reader(xml);
        QCOMPARE(reader.readNext(), QXmlStreamReader::StartDocument);
        QCOMPARE(reader.documentVersion().toString(), QString("1.0"));
        // documentEncoding reports the encoding named in the XML declaration, even though the
        // reader parses an already decoded QString.
        QCOMPARE(reader.documentEncoding().toString(), QString("UTF-16"));
        QCOMPARE(reader.readNext(), QXmlStreamReader::StartElement);
        QCOMPARE(reader.namespaceUri().toString(),
                 QString("http://schemas.microsoft.com/windows/2004/02/mit/task"));

        QString error;
        const QStringList entries = flatten(xml, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Shared prefix that keeps the long Settings list readable.
        const QString s = "Task/Settings/";
        const QStringList expected = {
            "Task@version=1.3",
            "Task@xmlns=http://schemas.microsoft.com/windows/2004/02/mit/task",
            "Task/RegistrationInfo/Author=alice",
            "Task/Triggers/LogonTrigger/Enabled=true",
            "Task/Triggers/LogonTrigger/UserId=alice",
            "Task/Principals/Principal@id=Author",
            "Task/Principals/Principal/RunLevel=HighestAvailable",
            "Task/Principals/Principal/UserId=alice",
            "Task/Principals/Principal/LogonType=InteractiveToken",
            s + "MultipleInstancesPolicy=IgnoreNew",
            s + "DisallowStartIfOnBatteries=false",
            s + "StopIfGoingOnBatteries=false",
            s + "AllowHardTerminate=true",
            s + "StartWhenAvailable=false",
            s + "RunOnlyIfNetworkAvailable=false",
            s + "IdleSettings/StopOnIdleEnd=true",
            s + "IdleSettings/RestartOnIdle=false",
            s + "AllowStartOnDemand=true",
            s + "Enabled=true",
            s + "Hidden=false",
            s + "RunOnlyIfIdle=false",
            s + "DisallowStartOnRemoteAppSession=false",
            s + "UseUnifiedSchedulingEngine=false",
            s + "WakeToRun=false",
            s + "ExecutionTimeLimit=P3D",
            s + "Priority=7",
            "Task/Actions@Context=Author",
            "Task/Actions/Exec/Command=C:\\Program Files\\Tarn VPN\\tarn.exe",
            "Task/Actions/Exec/WorkingDirectory=C:\\Program Files\\Tarn VPN",
        };
        QCOMPARE(entries, expected);
    }

    // Each row's expected command is the executable with '/' turned into '\', and the directory is
    // the command without its last component. The parsed text must equal the raw input, so build
    // has to escape each value exactly once.
    void taskDefinitionValues_data() {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("directory");

        QTest::newRow("ampersand and angle brackets") << "R&D <lab>"
                                                      << "C:/A&B/<x>/tarn.exe"
                                                      << "C:\\A&B\\<x>\\tarn.exe"
                                                      << "C:\\A&B\\<x>";
        QTest::newRow("quotes and apostrophes") << "O'Neil \"x\""
                                                << "C:/it's \"here\"/tarn.exe"
                                                << "C:\\it's \"here\"\\tarn.exe"
                                                << "C:\\it's \"here\"";
        QTest::newRow("text that already looks escaped stays as written") << "&amp;&lt;"
                                                                          << "C:/&#65;/tarn.exe"
                                                                          << "C:\\&#65;\\tarn.exe"
                                                                          << "C:\\&#65;";
        QTest::newRow("placeholder names inside values are not filled again")
            << "%program %prdirectory"
            << "C:/%author/%prdirectory/tarn.exe"
            << "C:\\%author\\%prdirectory\\tarn.exe"
            << "C:\\%author\\%prdirectory";
        QTest::newRow("letters beyond ASCII") << "Zoë Ωmega"
                                              << "D:/Программы/tarn.exe"
                                              << "D:\\Программы\\tarn.exe"
                                              << "D:\\Программы";
    }

    void taskDefinitionValues() {
        QFETCH(QString, userName);
        QFETCH(QString, executable);
        QFETCH(QString, command);
        QFETCH(QString, directory);

        const QString xml = TaskDefinition::build(userName, executable);
        QString error;
        // Called only to confirm the output is well-formed. The entries are discarded.
        flatten(xml, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error + ": " + xml));
        // The user name appears in three places, and each must come back unchanged.
        QCOMPARE(elementText(xml, "Task/RegistrationInfo/Author"), userName);
        QCOMPARE(elementText(xml, "Task/Triggers/LogonTrigger/UserId"), userName);
        QCOMPARE(elementText(xml, "Task/Principals/Principal/UserId"), userName);
        QCOMPARE(elementText(xml, "Task/Actions/Exec/Command"), command);
        QCOMPARE(elementText(xml, "Task/Actions/Exec/WorkingDirectory"), directory);
    }

    void schtasksOperations_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("registeredBefore");
        QTest::addColumn<QStringList>("forced"); // state files of the stand-in: name=content
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("registeredAfter");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("debugMessage"); // a pattern; empty when none is due

        // Expected recorded calls have the program name first and arguments joined by '|'. %xml
        // stands for the definition file path and is filled in at run time from
        // runner.definitionFile().
        const QString query = "schtasks|/query|/tn|Tarn VPN";
        const QString create = "schtasks.exe|/create|/tn|Tarn VPN|/xml|%xml|/f";
        const QString remove = "schtasks.exe|/delete|/tn|Tarn VPN|/f";

        QTest::newRow("query, nothing registered") << "query" << false << QStringList() << false
                                                   << false << QStringList{query} << QString();
        QTest::newRow("query, registered")
            << "query" << true << QStringList() << true << true << QStringList{query} << QString();
        QTest::newRow("create") << "create" << false << QStringList() << true << true
                                << QStringList{create} << QString();
        QTest::newRow("create replaces a registered task")
            << "create" << true << QStringList() << true << true << QStringList{create}
            << QString();
        // "create-exit=1" makes the script exit with 1. The debug line must quote the tool's
        // output and give the exit code, and no registered marker may appear.
        QTest::newRow("create refused by the tool")
            << "create" << false << QStringList{"create-exit=1"} << false << false
            << QStringList{create}
            << R"(^cannot create task from xml "Tarn VPN" command output: "create refused\\n" "" )"
               "\nerror: \".*\" exit code 1$";
        // remove returns whether the task is still registered. Exit code 0 gives false with no
        // further call. Any other code is followed by a query, and its answer is returned. So a
        // refused delete of a registered task gives true, with calls {remove, query}.
        QTest::newRow("delete a registered task")
            << "remove" << true << QStringList() << false << false << QStringList{remove}
            << "^delete result 0$";
        QTest::newRow("delete when nothing is registered")
            << "remove" << false << QStringList() << false << false << QStringList{remove, query}
            << "^delete result 1$";
        QTest::newRow("delete refused while the task stays")
            << "remove" << true << QStringList{"delete-exit=5"} << true << true
            << QStringList{remove, query} << "^delete result 5$";
    }

    void schtasksOperations() {
        QFETCH(QString, operation);
        QFETCH(bool, registeredBefore);
        QFETCH(QStringList, forced);
        QFETCH(bool, result);
        QFETCH(bool, registeredAfter);
        QFETCH(QStringList, calls);
        QFETCH(QString, debugMessage);

        // The '&', '<', '>' and non-ASCII letters in the folder name test both the file path and
        // the XML escaping of the Command value.
        const QString programDir = m_temp.filePath("Tarn & <VPN> ünï");
        QVERIFY(QDir().mkpath(programDir));
        const QString userName = "Zoë & <co>";
        SchtasksRunner runner(taskName, userName, programDir + "/tarn-vpn.exe");
        // The definition is written beside the executable as autostart.xml.
        QCOMPARE(runner.definitionFile(), programDir + "/autostart.xml");

        if (registeredBefore)
            QVERIFY(writeFile(m_state + "/registered", ""));
        // Each entry is split at its first '=', so "delete-exit=5" writes "5" into
        // state/delete-exit.
        for (const QString& file : forced)
            QVERIFY(
                writeFile(m_state + '/' + file.section('=', 0, 0), file.section('=', 1).toUtf8()));
        // DotMatchesEverything lets ".*" and literal text span the line break inside the create
        // failure message.
        if (!debugMessage.isEmpty())
            QTest::ignoreMessage(
                QtDebugMsg,
                QRegularExpression(debugMessage, QRegularExpression::DotMatchesEverythingOption));

        bool answer = false;
        if (operation == "query")
            answer = runner.query();
        else if (operation == "create")
            answer = runner.create();
        else
            answer = runner.remove();

        QCOMPARE(answer, result);
        QCOMPARE(QFile::exists(m_state + "/registered"), registeredAfter);
        // Done after the call, because the definition path comes from the runner.
        calls.replaceInStrings("%xml", runner.definitionFile());
        QCOMPARE(recordedCalls(), calls);

        if (operation == "create") {
            // The file lives only while the tool runs; the tool got UTF-16 with a byte-order mark.
            QVERIFY(!QFile::exists(runner.definitionFile()));
            const QByteArray given = readFile(m_state + "/definition");
            // FF FE is the UTF-16 little-endian byte-order mark.
            QVERIFY(given.startsWith("\xFF\xFE"));
            // The UTF-16 codec reads the mark and leaves it out of the text, so the result
            // compares directly with build's output.
            const QString text = QTextCodec::codecForName("UTF-16")->toUnicode(given);
            QCOMPARE(text, TaskDefinition::build(userName, programDir + "/tarn-vpn.exe"));
        }
    }

    // The folder "missing" is never created, so autostart.xml cannot be written. create must fail
    // before it starts the tool, which leaves no recorded calls.
    void schtasksUnwritableProgramFolder() {
        SchtasksRunner runner(taskName, "alice", m_temp.filePath("missing/tarn-vpn.exe"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^cannot open output file \".*/missing/"
                                                            "autostart.xml\"$"));
        QVERIFY(!runner.create());
        QVERIFY(recordedCalls().isEmpty());
    }

    void schtasksToolMissing() {
        // With the original PATH, the fixture cannot be found.
        qputenv("PATH", m_savedPath.toLocal8Bit());
        const QString programDir = m_temp.filePath("program");
        QVERIFY(QDir().mkpath(programDir));
        SchtasksRunner runner(taskName, "alice", programDir + "/tarn-vpn.exe");

        QVERIFY(!runner.query());
        // When the tool cannot be started, create and remove are expected to report exit code -2.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^cannot create task from xml .* exit code -2$",
                                                QRegularExpression::DotMatchesEverythingOption));
        QVERIFY(!runner.create());
        // The definition file is removed even when the tool never started.
        QVERIFY(!QFile::exists(runner.definitionFile()));
        QTest::ignoreMessage(QtDebugMsg, "delete result -2");
        QVERIFY(!runner.remove());
    }

    void schtasksQueryTimeLimit() {
        // The tool names the task, then hangs: the answer uses the output so far.
        QVERIFY(writeFile(m_state + "/query-sleep", "30"));
        // The fourth argument is the query time limit. It is set far below the script's sleep of
        // 30, and the 10000 ms check shows the hanging process was stopped rather than waited for.
        SchtasksRunner runner(taskName, "alice", m_temp.filePath("program/tarn-vpn.exe"), 300);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(runner.query());
        QVERIFY2(timer.elapsed() < 10000, "the hanging tool was not stopped");
    }

    void xdgEntryRoundTrip() {
        const QString program = m_temp.filePath("opt/Tarn VPN/tarn-vpn");
        // An empty list of system folders means only the user folder is consulted.
        Platform::XdgAutostart autostart(taskName, program, qEnvironmentVariable("XDG_CONFIG_HOME"),
                                         {});
        QCOMPARE(autostart.entryFile(), userEntry());
        QVERIFY(!autostart.query());

        QVERIFY(autostart.create());
        QVERIFY(autostart.query());
        const QStringList lines = QString::fromUtf8(readFile(userEntry())).split('\n');
        QCOMPARE(lines.first(), QString("[Desktop Entry]"));
        // The program path contains a space, so Exec must be quoted. Path is the program's folder.
        for (const QString& line : {QString("Type=Application"), QString("Name=Tarn VPN"),
                                    "Exec=\"" + program + '"', "Path=" + QFileInfo(program).path()})
            QVERIFY2(lines.contains(line), qPrintable(line));

        // Like the runner, remove answers whether the program is still set to start, so success is
        // false.
        QVERIFY(!autostart.remove());
        QVERIFY(!QFile::exists(userEntry()));
        // Removing what is not there is no failure: the program is not set to start.
        QVERIFY(!autostart.remove());
        QVERIFY(!autostart.query());
    }

    void xdgEntriesOfOthers_data() {
        QTest::addColumn<QString>("systemEntry"); // empty: none
        QTest::addColumn<QString>("userEntry");   // empty: none
        QTest::addColumn<bool>("registered");

        // A user entry overrides a system entry of the same name. Hidden=true or
        // X-GNOME-Autostart-enabled=false turns an entry off. Keys under a later group header do
        // not count.
        const QString plain = "[Desktop Entry]\nType=Application\nName=Tarn VPN\nExec=tarn-vpn\n";
        QTest::newRow("system entry") << plain << QString() << true;
        QTest::newRow("hidden system entry") << plain + "Hidden=true\n" << QString() << false;
        QTest::newRow("system entry hidden by the user's") << plain << plain + "Hidden=true\n"
                                                           << false;
        QTest::newRow("user entry switched off in the session settings")
            << QString() << plain + "X-GNOME-Autostart-enabled=false\n"
            << false;
        QTest::newRow("keys of another group do not count")
            << QString() << plain + "[Desktop Action x]\nHidden=true\n"
            << true;
    }

    void xdgEntriesOfOthers() {
        QFETCH(QString, systemEntry);
        QFETCH(QString, userEntry);
        QFETCH(bool, registered);

        if (!systemEntry.isEmpty())
            QVERIFY(
                writeFile(m_systemConfig + "/autostart/tarn-vpn.desktop", systemEntry.toUtf8()));
        if (!userEntry.isEmpty())
            QVERIFY(writeFile(this->userEntry(), userEntry.toUtf8()));
        Platform::XdgAutostart autostart(taskName, "/opt/tarn/tarn-vpn",
                                         qEnvironmentVariable("XDG_CONFIG_HOME"), {m_systemConfig});
        QCOMPARE(autostart.query(), registered);

        // Whatever was there, the operations reach the state they name.
        QVERIFY(!autostart.remove());
        QVERIFY(!autostart.query());
        QVERIFY(autostart.create());
        QVERIFY(autostart.query());
        QVERIFY(!autostart.remove());
        // The system folder is never written or deleted.
        QCOMPARE(QFileInfo::exists(m_systemConfig + "/autostart/tarn-vpn.desktop"),
                 !systemEntry.isEmpty());
    }

    void xdgUnwritableFolder() {
        const QString blocked = m_temp.filePath("not-a-folder");
        // A plain file sits where the configuration folder should be, so the autostart folder
        // under it cannot be created.
        QVERIFY(writeFile(blocked, "x"));
        Platform::XdgAutostart autostart(taskName, "/opt/tarn/tarn-vpn", blocked, {});
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^cannot open output file"));
        QVERIFY(!autostart.create());
    }

    void xdgExecQuoting_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("launchable");

        // Expected Exec values use %dir for the base folder. A path without special characters
        // stays unquoted. Blanks, shell characters and apostrophes only add quotes. '"', '$', '`'
        // and '\' get a backslash inside the quotes, and that backslash is doubled again by
        // desktop-entry string escaping: folder say "hi" gives "<base>/say \\"hi\\"/run-me". A '%'
        // is written as "%%".
        QTest::newRow("plain") << "plain"
                               << "%dir/plain/run-me" << true;
        QTest::newRow("blank") << "two words"
                               << "\"%dir/two words/run-me\"" << true;
        QTest::newRow("double quote") << "say \"hi\""
                                      << "\"%dir/say \\\\\"hi\\\\\"/run-me\"" << true;
        QTest::newRow("dollar and backtick") << "$HOME `id`"
                                             << "\"%dir/\\\\$HOME \\\\`id\\\\`/run-me\"" << true;
        QTest::newRow("backslash") << "back\\slash"
                                   << "\"%dir/back\\\\\\\\slash/run-me\"" << true;
        QTest::newRow("shell characters") << "a&b;c|d(e)"
                                          << "\"%dir/a&b;c|d(e)/run-me\"" << true;
        QTest::newRow("apostrophe") << "it's"
                                    << "\"%dir/it's/run-me\"" << true;
        // GLib looks for the program before it expands "%%", so it cannot launch this one.
        QTest::newRow("percent sign") << "100%"
                                      << "%dir/100%%/run-me" << false;
    }

    // Desktop sessions read the entry with GLib's rules; gio launches it the same way.
    void xdgExecQuoting() {
        QFETCH(QString, folder);
        QFETCH(QString, exec);
        QFETCH(bool, launchable);

        const QString base = m_temp.filePath("exec");
        const QString dir = base + '/' + folder;
        const QString program = dir + "/run-me";
        const QString marker = m_temp.filePath("launched");
        // The script writes $0 and its working directory to the marker, so the launch shows both
        // which file ran and that Path was honoured.
        QVERIFY(writeFile(program, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$(pwd)\" > \"" +
                                       marker.toUtf8() + "\"\n"));
        // The owner must be able to execute the script, or the launch fails.
        QVERIFY(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // execValue is checked directly, before the entry goes through a launcher.
        QCOMPARE(Platform::XdgAutostart::execValue(program), QString(exec).replace("%dir", base));

        const QString entryHome = m_temp.filePath("exec-config");
        Platform::XdgAutostart autostart(taskName, program, entryHome, {});
        QVERIFY(autostart.create());

        // Rows marked not launchable check only the written text.
        if (!launchable)
            return;
        const QString gio = QStandardPaths::findExecutable("gio");
        if (gio.isEmpty())
            QSKIP("gio is not installed, the entry was not launched");
        QFile::remove(marker);
        QProcess launcher;
        launcher.start(gio, {"launch", autostart.entryFile()});
        QVERIFY(launcher.waitForFinished(10000));
        QCOMPARE(launcher.exitCode(), 0);
        // The launched script may write the marker after gio has already returned, so the file is
        // polled for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && !readFile(marker).isEmpty(), 10000);
        // For folder "two words", this is "<dir>/run-me|<dir>".
        QCOMPARE(QString::fromUtf8(readFile(marker)), program + '|' + dir);
    }

    // AppSettings is created here for the first time: creating it must start the query.
    void appSettingsQueriesOnCreation() {
        // The entry must exist before the singleton is created, so the query started at creation
        // finds it.
        QVERIFY(writeFile(userEntry(), "[Desktop Entry]\nType=Application\nName=Tarn VPN\n"
                                       "Exec=/opt/tarn/tarn-vpn\n"));
        AppSettings::instance();
        // The creation query runs on the global thread pool. Waiting for the pool ensures it has
        // finished.
        QThreadPool::globalInstance()->waitForDone();
        // The entry is removed, yet autostart() still says true. The answer therefore comes from
        // the earlier query, not a new lookup.
        QFile::remove(userEntry());

        expectAutostartGet();
        QVERIFY(AppSettings::instance()->autostart());
        // Nothing pending any more: the last known answer again.
        expectAutostartGet();
        QVERIFY(AppSettings::instance()->autostart());
        // Reading the setting writes no log lines.
        QVERIFY(LogsWriter::savedLogs.isEmpty());
    }

    void appSettingsEnableDisable() {
        AppSettings* settings = AppSettings::instance();

        settings->setAutostart(true);
        QCOMPARE(lastLog(), QString("Enablingauto start"));
        expectAutostartGet();
        QVERIFY(settings->autostart());
        // The entry is written for the running test binary, so Exec and Path follow
        // applicationFilePath and applicationDirPath.
        const QString entry = QString::fromUtf8(readFile(userEntry()));
        QVERIFY2(entry.contains(
                     "\nExec=" +
                     Platform::XdgAutostart::execValue(QCoreApplication::applicationFilePath()) +
                     '\n'),
                 qPrintable(entry));
        QVERIFY2(entry.contains("\nPath=" + QCoreApplication::applicationDirPath() + '\n'),
                 qPrintable(entry));

        settings->setAutostart(false);
        QCOMPARE(lastLog(), QString("Disablingauto start"));
        expectAutostartGet();
        QVERIFY(!settings->autostart());
        QVERIFY(!QFile::exists(userEntry()));

        settings->setAutostart(false);
        expectAutostartGet();
        QVERIFY(!settings->autostart());
        // Three setAutostart calls leave exactly three saved log lines in all, so the repeated
        // disable is counted too.
        QCOMPARE(LogsWriter::savedLogs.size(), 3);
    }

    // Each change waits for the one before, so the last call always decides.
    void appSettingsSequences_data() {
        QTest::addColumn<QList<bool>>("changes");
        QTest::newRow("on, off") << QList<bool>{true, false};
        QTest::newRow("off, on") << QList<bool>{false, true};
        QTest::newRow("on, on") << QList<bool>{true, true};
        QTest::newRow("on, off, on, off") << QList<bool>{true, false, true, false};
        QTest::newRow("off, on, off, on") << QList<bool>{false, true, false, true};
    }

    void appSettingsSequences() {
        QFETCH(QList<bool>, changes);
        // The changes are issued back to back with no waiting in between.
        for (const bool on : changes)
            AppSettings::instance()->setAutostart(on);
        expectAutostartGet();
        QCOMPARE(AppSettings::instance()->autostart(), changes.last());
        // The file on disk must also match the final call, not just the cached answer.
        QCOMPARE(QFile::exists(userEntry()), changes.last());
    }

    // Restores the process PATH for anything that runs after the tests.
    void cleanupTestCase() { qputenv("PATH", m_savedPath.toLocal8Bit()); }
};

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
