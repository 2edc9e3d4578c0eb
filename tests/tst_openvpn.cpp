// The OpenVPN management client against a scripted management peer (the program is a stand-in),
// and the profile writer's checks.
#include "connect/OVPNConnection.h"
#include "connect/OVPNProfileWriter.h"
#include "platform/RuntimeFolder.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>

namespace {
// Runs OVPNConnection against a QLocalServer that plays the OpenVPN management peer on the runtime
// socket path. TARN_OPENVPN points the connection at a script fixture, which records its pid in
// TARN_STANDIN_PIDFILE. In most cases start() calls connect(), accepts the client's socket and
// sends the banner, then the test writes management lines and reads back what the client sends
// with readCommands. Each such case ends by killing the script's process and waiting for
// Disconnected. Profile cases wrap profile text in the JSON shape data.config.{username, password,
// config_file} built here and hand it to OVPNProfileWriter.
QByteArray answerWith(const QString& profile) {
    return QJsonDocument(
               QJsonObject{
                   {"data", QJsonObject{{"config", QJsonObject{{"username", "u"},
                                                               {"password", "p"},
                                                               {"config_file", profile}}}}}})
        .toJson();
}

// Searches every saved log entry for the text as a substring; init clears the list, so only
// entries of the running case count.
bool logContains(const QString& text) {
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        if (entry.contains(text))
            return true;
    return false;
}
} // namespace

class TestOpenVpn : public QObject {
    Q_OBJECT

    static constexpr quint16 port = 42411;
    // OpenVPN's greeting line; the client must see it before it sends any command (see
    // peerMustGreetAsOpenvpn).
    static constexpr char banner[] =
        ">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info\r\n";
    // Set once in initTestCase, removed in init and again after killStandIn reads it, so a pid
    // read here always comes from the current case.
    QString pidFile;

    // The same path must appear after --management in the logged command line that
    // endOfProcessCleansUp checks.
    static QString managementPath() { return Platform::runtimeFile("management.sock"); }

    // Starts the connection with the stand-in and returns the management socket it opened, after
    // greeting the client as OpenVPN does (unless greeting is empty).
    QLocalSocket* start(OVPNConnection& connection, QLocalServer& peer,
                        const QByteArray& greeting = banner) {
        // connect() comes first and the listen follows. The client keeps retrying, so the test
        // relies on it finding the socket a little later.
        connection.connect();
        // A failed listen returns nullptr, and every caller's QVERIFY(socket) then fails the case.
        if (!peer.listen(managementPath()))
            return nullptr;
        // The client retries from the event loop, so wait without blocking it.
        QElapsedTimer timer;
        timer.start();
        // QTest::qWait spins the event loop, so the client's retries keep running during the wait,
        // for at most 5 seconds.
        while (!peer.hasPendingConnections() && timer.elapsed() < 5000)
            QTest::qWait(5);
        // This is null if nothing connected within the wait.
        QLocalSocket* socket = peer.nextPendingConnection();
        // An empty greeting hands over the socket untouched, so the case chooses the first bytes
        // the client sees.
        if (!socket || greeting.isEmpty())
            return socket;
        // After the banner the client answers at once. The wait shares the same 5-second timer and
        // ends when the first reply bytes arrive, which callers then read or discard.
        socket->write(greeting);
        while (socket && socket->bytesAvailable() == 0 && timer.elapsed() < 5000)
            QTest::qWait(5);
        return socket;
    }

    // Always waits the full waitMs (300 ms by default), gathering every byte sent in that time. An
    // empty result means nothing arrived in the window, and callers also use it simply as a pause
    // while the client handles their lines.
    static QByteArray readCommands(QLocalSocket* socket, int waitMs = 300) {
        QByteArray all;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < waitMs) {
            QTest::qWait(10);
            all += socket->readAll();
        }
        return all;
    }

    // Only ever the stand-in of the running case: a pid left from an earlier case may belong to
    // any process by now.
    void killStandIn() {
        // The pid file may appear only after the script has started, so it is polled for up to 5
        // seconds.
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(pidFile) && timer.elapsed() < 5000)
            QTest::qWait(10);
        QFile file(pidFile);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const int pid = file.readAll().trimmed().toInt();
        file.close();
        // The file is removed at once so that no later read can pick up this pid.
        file.remove();
        // The pid is killed only if /proc shows the script's name in its command line, so a reused
        // pid of another process is left alone.
        QFile cmdline(QString("/proc/%1/cmdline").arg(pid));
        if (pid > 0 && cmdline.open(QIODevice::ReadOnly) &&
            cmdline.readAll().contains("openvpn-standin"))
            ::kill(pid, SIGKILL);
    }

private Q_SLOTS:
    // The pid file lives in the current directory, and both environment variables stay set for
    // every case.
    void initTestCase() {
        pidFile = QDir::current().filePath("standin.pid");
        qputenv("TARN_OPENVPN", QFINDTESTDATA("fixtures/standin/openvpn-standin.sh").toUtf8());
        qputenv("TARN_STANDIN_PIDFILE", pidFile.toUtf8());
    }

    // Runs before each case: it clears the previous pid file and logs, and undoes the
    // SIGTERM-ignoring switch that hungProcessIsKilled sets.
    void init() {
        QFile::remove(pidFile);
        LogsWriter::savedLogs.clear();
        qunsetenv("TARN_STANDIN_IGNORE_TERM");
    }

    // After the banner, the only command is "state on all"; disconnect() then sends exactly
    // "signal SIGTERM".
    void commandLineAndFirstCommand() {
        OVPNConnection connection;
        QLocalServer peer;
        QLocalSocket* socket = start(connection, peer);
        QVERIFY(socket);
        QCOMPARE(socket->readAll(), QByteArray("state on all\r\n"));
        QCOMPARE(connection.currentState(), Connection::Connecting);
        QTRY_VERIFY(connection.isConnecting());
        // The documents folder for the log exists even if it did not before.
        QVERIFY(QFileInfo(AppSettings::openvpnLogPath()).dir().exists());
        connection.disconnect();
        QCOMPARE(readCommands(socket), QByteArray("signal SIGTERM\r\n"));
        killStandIn();
        // The state reaches Disconnected only after the process is gone, so the kill must come
        // first.
        QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
    }

    // lines is written as-is; status is the OVPNConnection value and state the Connection value
    // expected after the client handles them.
    void stateReports_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("state");
        // A prefix-less AUTH history line gives Authenticating.
        QTest::newRow("history line without prefix")
            << QByteArray("1700000000,AUTH,,,,,,\r\n") << int(OVPNConnection::Authenticating)
            << int(Connection::Connecting);
        // ASSIGN_IP gives Configurating.
        QTest::newRow("notification")
            << QByteArray(">STATE:1700000000,ASSIGN_IP,,10.8.0.2,,,,\r\n")
            << int(OVPNConnection::Configurating) << int(Connection::Connecting);
        // RECONNECTING maps to the Connecting status.
        QTest::newRow("reconnecting counts as connecting")
            << QByteArray(">STATE:1,RECONNECTING,SIGUSR1,,,,,\r\n")
            << int(OVPNConnection::Connecting) << int(Connection::Connecting);
        // GET_CONFIG gives Configurating too.
        QTest::newRow("get config")
            << QByteArray(">STATE:1,GET_CONFIG,,,,,,\r\n") << int(OVPNConnection::Configurating)
            << int(Connection::Connecting);
        // An unrecognised name such as RESOLVE, a non-banner INFO line and a SUCCESS reply all
        // leave the status at Preparing.
        QTest::newRow("unknown names change nothing")
            << QByteArray(">STATE:1,RESOLVE,,,,,,\r\n>INFO:OpenVPN Management Interface\r\n"
                          "SUCCESS: real-time state notification set to ON\r\n")
            << int(OVPNConnection::Preparing) << int(Connection::Connecting);
        // None of these notifications or replies moves the status, not even a log line that reads
        // like success.
        QTest::newRow("other notifications and replies")
            << QByteArray(">FATAL:Cannot allocate TUN/TAP dev dynamically\r\n"
                          ">PASSWORD:Need 'Auth' username/password\r\n"
                          ">HOLD:Waiting for hold release:0\r\n"
                          "ERROR: unknown command, enter 'help' for more options\r\n"
                          "END\r\n>LOG:1700000000,I,Initialization Sequence Completed\r\n")
            << int(OVPNConnection::Preparing) << int(Connection::Connecting);
        // Malformed lines, NUL bytes and bare line ends are all read without changing the status.
        QTest::newRow("garbage")
            << QByteArray(":\r\n::::\r\n:x\r\n,,,\r\n\xff\xfe\x00\x01:AUTH\r\n>STATE\r\n\r\n")
            << int(OVPNConnection::Preparing) << int(Connection::Connecting);
        // A hostile server chooses the text of these: none of it is a state report.
        QTest::newRow("server text that says CONNECTED")
            << QByteArray(">INFOMSG:WEB_AUTH::1,CONNECTED,SUCCESS\r\n"
                          ">LOG:1700000000,I,x,CONNECTED,SUCCESS\r\n"
                          ">ECHO:1700000000,CONNECTED\r\n"
                          ">CLIENT:ENV,x,CONNECTED\r\n"
                          ">NOTIFY:info,remote-exit,x,CONNECTED\r\n"
                          "SUCCESS: x,CONNECTED\r\n"
                          "x,CONNECTED,SUCCESS\r\n"
                          ">INFO:x,AUTH\r\n")
            << int(OVPNConnection::Preparing) << int(Connection::Connecting);
        // The IPv6 field at the end of a history line does not stop ASSIGN_IP from being applied.
        QTest::newRow("history line with an IPv6 address")
            << QByteArray("1700000000,ASSIGN_IP,,10.8.0.2,,,,fd00::2\r\n")
            << int(OVPNConnection::Configurating) << int(Connection::Connecting);
        // Without a line end the text is not handled yet, so the status stays Preparing.
        QTest::newRow("split across reads")
            << QByteArray(">STATE:1,CONNEC") << int(OVPNConnection::Preparing)
            << int(Connection::Connecting);
    }

    // Discards the first command, writes the rows' lines, waits, then compares. After the process
    // ends the status returns to Preparing.
    void stateReports() {
        QFETCH(QByteArray, lines);
        QFETCH(int, status);
        QFETCH(int, state);
        OVPNConnection connection;
        QLocalServer peer;
        QLocalSocket* socket = start(connection, peer);
        QVERIFY(socket);
        socket->readAll();
        socket->write(lines);
        socket->flush();
        readCommands(socket);
        QCOMPARE(int(connection.status()), status);
        QCOMPARE(int(connection.currentState()), state);
        killStandIn();
        QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
        QCOMPARE(connection.status(), OVPNConnection::Preparing);
    }

    void connectedOnceThenCounters() {
        OVPNConnection connection;
        QLocalServer peer;
        QSignalSpy connected(&connection, &Connection::connected);
        QSignalSpy bytes(&connection, &Connection::bytesCountChanged);
        QLocalSocket* socket = start(connection, peer);
        QVERIFY(socket);
        socket->readAll();
        // The first CONNECTED triggers exactly one "bytecount 1" command and one connected signal,
        // and logs the connection.
        socket->write(">STATE:1,CONNECTED,SUCCESS,10.8.0.2,10.99.0.2,1194,,\r\n");
        QCOMPARE(readCommands(socket), QByteArray("bytecount 1\r\n"));
        QCOMPARE(connected.count(), 1);
        QCOMPARE(connection.currentState(), Connection::Connected);
        QVERIFY(logContains("OpenVPN connection is connected"));

        // A repeated CONNECTED from history neither resends bytecount nor signals again. Each
        // BYTECOUNT line emits bytesCountChanged, and RECONNECTING drops the state back to
        // Connecting.
        socket->write("1700000001,CONNECTED,SUCCESS,,,,,\r\n>BYTECOUNT:1024,2048\r\n"
                      ">BYTECOUNT:x,\r\n>STATE:1,RECONNECTING,,,,,,\r\n");
        QCOMPARE(readCommands(socket), QByteArray());
        QCOMPARE(connected.count(), 1);
        QCOMPARE(bytes.count(), 2);
        QCOMPARE(bytes.at(0).at(0).value<QList<ulong>>(), (QList<ulong>{1024, 2048}));
        // "x" and the bare line end both read as 0.
        QCOMPARE(bytes.at(1).at(0).value<QList<ulong>>(), (QList<ulong>{0, 0}));
        // Reconnecting while up: openvpn has taken the tunnel down and makes it again.
        QCOMPARE(connection.status(), OVPNConnection::Connecting);
        QCOMPARE(connection.currentState(), Connection::Connecting);
        // A CONNECTED after reconnecting counts again: one more bytecount command and a second
        // connected signal.
        socket->write(">STATE:1,CONNECTED,SUCCESS,10.8.0.2,10.99.0.2,1194,,\r\n");
        QCOMPARE(readCommands(socket), QByteArray("bytecount 1\r\n"));
        QCOMPARE(connected.count(), 2);
        QCOMPARE(connection.currentState(), Connection::Connected);
        killStandIn();
        QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
    }

    void fifthWaitGivesUp() {
        OVPNConnection connection;
        QLocalServer peer;
        QSignalSpy errors(&connection, &Connection::errorOccurred);
        QLocalSocket* socket = start(connection, peer);
        QVERIFY(socket);
        socket->readAll();
        // The four reports alternate TCP_CONNECT and WAIT, so two of them are WAIT, and the client
        // sends nothing.
        for (int i = 0; i < 4; ++i)
            socket->write(i % 2 ? ">STATE:1,WAIT,,,,,,\r\n" : ">STATE:1,TCP_CONNECT,,,,,,\r\n");
        QCOMPARE(readCommands(socket), QByteArray());
        QCOMPARE(errors.count(), 0);
        // The fifth report, a third WAIT, makes the client send SIGTERM and emit one errorOccurred
        // signal with the fixed message.
        socket->write(">STATE:1,WAIT,,,,,,\r\n");
        QCOMPARE(readCommands(socket), QByteArray("signal SIGTERM\r\n"));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).toString(), QString("Error while connecting to VPN"));
        QVERIFY(logContains("Error while connecting to VPN"));
        killStandIn();
        QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
    }

    // The count is of one attempt: WAITs of one that ended early, or that reached CONNECTED and
    // then lost the link, must not cut a later one short.
    void waitsOfEarlierAttemptsDoNotCount() {
        // One connection object serves both attempts, so any count it keeps carries over unless it
        // is reset.
        OVPNConnection connection;
        QSignalSpy errors(&connection, &Connection::errorOccurred);
        {
            QLocalServer peer;
            QLocalSocket* socket = start(connection, peer);
            QVERIFY(socket);
            socket->readAll();
            // The first attempt ends after three WAITs, with its process killed.
            socket->write(">STATE:1,WAIT,,,,,,\r\n>STATE:1,WAIT,,,,,,\r\n>STATE:1,WAIT,,,,,,\r\n");
            readCommands(socket);
            killStandIn();
            QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
        }
        // Only errors from the second attempt are counted.
        errors.clear();
        QLocalServer peer;
        QLocalSocket* socket = start(connection, peer);
        QVERIFY(socket);
        socket->readAll();
        // Two WAITs, then CONNECTED, which must produce the usual bytecount command.
        socket->write(">STATE:1,WAIT,,,,,,\r\n>STATE:1,WAIT,,,,,,\r\n"
                      ">STATE:1,CONNECTED,SUCCESS,10.8.0.2,10.99.0.2,1194,,\r\n");
        QCOMPARE(readCommands(socket), QByteArray("bytecount 1\r\n"));
        // Three losses follow, each with two WAITs before reconnecting; no SIGTERM may follow,
        // even though the connection sees 11 WAITs in all.
        for (int lost = 0; lost < 3; ++lost)
            socket->write(">STATE:1,RECONNECTING,ping-restart,,,,,\r\n>STATE:1,WAIT,,,,,,\r\n"
                          ">STATE:1,WAIT,,,,,,\r\n"
                          ">STATE:1,CONNECTED,SUCCESS,10.8.0.2,10.99.0.2,1194,,\r\n");
        QVERIFY(!readCommands(socket).contains("SIGTERM"));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(connection.currentState(), Connection::Connected);
        killStandIn();
        QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
    }

    // A long line with no end and a line of NULs leave the client Connecting, with no error-driven
    // stop.
    void hostilePeerCannotHurt() {
        OVPNConnection connection;
        QLocalServer peer;
        QLocalSocket* socket = start(connection, peer);
        QVERIFY(socket);
        socket->write(QByteArray(200 * 1024, 'A')); // no line end at all
        socket->write(QByteArray(1000, '\0') + "\r\n");
        readCommands(socket);
        QCOMPARE(connection.currentState(), Connection::Connecting);
        killStandIn();
        QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
    }

    // On an idle connection, disconnect() must not emit any state change.
    void disconnectWhileDisconnectedSendsNothing() {
        OVPNConnection connection;
        QSignalSpy state(&connection, &Connection::currentStateChanged);
        connection.disconnect();
        QCOMPARE(state.count(), 0);
    }

    void endOfProcessCleansUp() {
        // An existing profile file is written first so the case can show that the end of the
        // process deletes it.
        QFile profile(AppSettings::configFileName());
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("client\n");
        profile.close();
        OVPNConnection connection;
        QLocalServer peer;
        QSignalSpy disconnected(&connection, &Connection::disconnected);
        QLocalSocket* socket = start(connection, peer);
        QVERIFY(socket);
        socket->write(">STATE:1,AUTH,,,,,,\r\n");
        readCommands(socket);
        killStandIn();
        // The process ending by itself yields exactly one disconnected signal.
        QTRY_COMPARE(disconnected.count(), 1);
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
        // The status falls back to Preparing once the process is gone.
        QCOMPARE(connection.status(), OVPNConnection::Preparing);
        // It ended by itself before connecting: its last output lines are in the log.
        // Our options follow the profile's, so that they win.
        QVERIFY(logContains("openvpn: stand-in started with: --config " +
                            AppSettings::configFileName() + " --script-security 1 --management " +
                            managementPath() + " unix --management-client-user "));
        // The client's own options, such as --route-delay 2, also appear in the logged command
        // line.
        QVERIFY(logContains("--route-delay 2"));
    }

    // A single row: a program path that does not exist, and the text the error must contain.
    void startFailures_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        QTest::newRow("program missing") << "/nonexistent/openvpn"
                                         << "OpenVPN could not be started";
    }

    void startFailures() {
        QFETCH(QString, program);
        QFETCH(QString, message);
        // An empty program would keep the current TARN_OPENVPN.
        if (!program.isEmpty())
            qputenv("TARN_OPENVPN", program.toUtf8());
        QFile profile(AppSettings::configFileName());
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.close();

        OVPNConnection connection;
        QSignalSpy errors(&connection, &Connection::errorOccurred);
        QSignalSpy disconnected(&connection, &Connection::disconnected);
        // No peer is needed: the start fails before any management socket exists, giving one error
        // and one disconnected signal.
        connection.connect();
        QTRY_COMPARE(disconnected.count(), 1);
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().at(0).toString().contains(message),
                 qPrintable(errors.first().at(0).toString()));
        QCOMPARE(connection.currentState(), Connection::Disconnected);
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
        // TARN_OPENVPN is restored so that later cases start the script again.
        qputenv("TARN_OPENVPN", QFINDTESTDATA("fixtures/standin/openvpn-standin.sh").toUtf8());
    }

    // Whatever answers on the channel must first introduce itself as OpenVPN; until then it hears
    // nothing from us, and a stranger ends the attempt.
    void peerMustGreetAsOpenvpn_data() {
        // None of these is OpenVPN's banner. The last one is 8 KiB with no line end at all.
        QTest::addColumn<QByteArray>("greeting");
        QTest::newRow("state report first") << QByteArray(">STATE:1,CONNECTED,SUCCESS,,,,,\r\n");
        QTest::newRow("another program") << QByteArray("220 smtp.example ESMTP\r\n");
        QTest::newRow("banner of something else") << QByteArray(">INFO:Other Interface\r\n");
        QTest::newRow("no line end") << QByteArray(8 * 1024, 'A');
    }

    // No greeting is sent at first, so the client stays silent. After a wrong greeting it is still
    // silent, never connects, and reports an error containing "not OpenVPN".
    void peerMustGreetAsOpenvpn() {
        QFETCH(QByteArray, greeting);
        OVPNConnection connection;
        QLocalServer peer;
        QSignalSpy errors(&connection, &Connection::errorOccurred);
        QSignalSpy connected(&connection, &Connection::connected);
        QLocalSocket* socket = start(connection, peer, QByteArray());
        QVERIFY(socket);
        QCOMPARE(readCommands(socket), QByteArray());
        socket->write(greeting);
        QCOMPARE(readCommands(socket), QByteArray());
        QCOMPARE(connected.count(), 0);
        QTRY_COMPARE(errors.count(), 1);
        QVERIFY(errors.first().at(0).toString().contains("not OpenVPN"));
        QTRY_COMPARE(connection.currentState(), Connection::Disconnected);
        // The kill comes after the state checks; a case with no pid file just waits out the 5
        // seconds in killStandIn.
        killStandIn();
    }

    // With a management port set, nothing ever connects to it. disconnect() must still end the
    // process, with disconnected emitted within 5 seconds.
    void stopWithoutManagementTerminates() {
        OVPNConnection connection;
        connection.setManagementPort(port);
        QSignalSpy disconnected(&connection, &Connection::disconnected);
        connection.connect(); // nobody listens: no management connection ever comes up
        QTRY_VERIFY(connection.isConnecting());
        // A short pause lets the process start before the stop is asked for.
        QTest::qWait(200);
        connection.disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 5000);
    }

    void hungProcessIsKilled() {
        // Makes the script ignore SIGTERM, so only the kill after stopTimeoutMs can end it.
        qputenv("TARN_STANDIN_IGNORE_TERM", "1");
        OVPNConnection connection;
        connection.setManagementPort(port);
        QSignalSpy disconnected(&connection, &Connection::disconnected);
        connection.connect();
        QTRY_VERIFY(connection.isConnecting());
        QTest::qWait(200);
        connection.disconnect();
        QTest::qWait(1000);
        // One second after disconnect() nothing has ended yet, which shows the kill waits for the
        // timeout.
        QCOMPARE(disconnected.count(), 0); // SIGTERM is ignored
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, OVPNConnection::stopTimeoutMs + 5000);
        QVERIFY(logContains("OpenVPN did not stop in time, killing it"));
    }

    // The "up" inside the <ca> block and the "# up x" comment are not refused. The file holds the
    // profile's exact UTF-8 bytes and grants no group-read or other-read and other-write
    // permission. The connection gets the username, password and file path.
    void profileWriting() {
        OVPNConnection connection;
        OVPNProfileWriter writer(&connection);
        const QString profile = "client\nremote 10.99.0.2 1194\n<ca>\nup\n-----\n</ca>\n# up x\n";
        QVERIFY(writer.writeProfile(answerWith(profile)));
        QFile file(AppSettings::configFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), profile.toUtf8());
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(connection.username, QString("u"));
        QCOMPARE(connection.password, QString("p"));
        QCOMPARE(connection.configFile, AppSettings::configFileName());

        // An answer without the members writes an empty profile, as the service meant it.
        QVERIFY(writer.writeProfile("{}"));
        // "{}" lacks the data member, yet writing succeeds and leaves a 0-byte file.
        QCOMPARE(QFileInfo(AppSettings::configFileName()).size(), 0);
        QFile::remove(AppSettings::configFileName());
    }

    // Refused lines include script hooks, plugins, options that write files or change directory,
    // another config, management settings, leading blanks or dashes, upper case, script-security 2
    // and 3, daemon, iproute, a <plugin> block and an option that is not known.
    void unsafeProfilesAreRefused_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("refused");
        for (const char* directive : {"up /tmp/x.sh",
                                      "down /tmp/x.sh",
                                      "route-up x",
                                      "route-pre-down x",
                                      "ipchange x",
                                      "tls-verify x",
                                      "auth-user-pass-verify x via-env",
                                      "client-connect x",
                                      "client-disconnect x",
                                      "learn-address x",
                                      "plugin /tmp/evil.so",
                                      "log /etc/passwd",
                                      "log-append /root/.bashrc",
                                      "status /etc/shadow",
                                      "writepid /etc/x",
                                      "cd /",
                                      "config /tmp/other",
                                      "management 0.0.0.0 1",
                                      "management-hold",
                                      "  --up x",
                                      "UP x",
                                      "script-security 2",
                                      "script-security 3",
                                      "daemon",
                                      "iproute /bin/sh",
                                      "<plugin>",
                                      "upstream-thing"}) // only known options pass
            QTest::newRow(directive) << QString(directive) << true;
        // Accepted lines include script-security 0 and 1, comments starting with # or ;, and
        // ordinary options.
        for (const char* fine :
             {"script-security 1", "script-security 0", "# up x", "; down x", "verb 3",
              "auth-user-pass", "route 10.97.0.0 255.255.255.0", "redirect-gateway def1"})
            QTest::newRow(fine) << QString(fine) << false;
    }

    // Each line sits between "client\ndev tun" and "verb 3". The static check and the writer must
    // agree: a refused profile writes no file and sets a lastError containing "refused".
    void unsafeProfilesAreRefused() {
        QFETCH(QString, line);
        QFETCH(bool, refused);
        const QString profile = "client\ndev tun\n" + line + "\nverb 3\n";
        QCOMPARE(!OVPNProfileWriter::unsafeDirective(profile.toUtf8()).isEmpty(), refused);
        OVPNConnection connection;
        OVPNProfileWriter writer(&connection);
        // The file is removed first, so its existence afterwards reflects only this call.
        QFile::remove(AppSettings::configFileName());
        QCOMPARE(writer.writeProfile(answerWith(profile)), !refused);
        QCOMPARE(QFile::exists(AppSettings::configFileName()), !refused);
        if (refused)
            QVERIFY(writer.lastError().contains("refused"));
        QFile::remove(AppSettings::configFileName());
    }
};

// Creates the application and runs the private slots in order, with initTestCase once and init
// before every case.
QTEST_MAIN(TestOpenVpn)
#include "tst_openvpn.moc"
