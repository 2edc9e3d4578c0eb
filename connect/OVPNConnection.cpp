/*
 * Starts openvpn as a child process and drives it through its management channel until it ends.
 * takeProfile() has the profile written first; connect() starts openvpn, and a socket refusal
 * schedules another attempt every managementRetryMs while the process runs. Once connected,
 * greetPeer() must read an openvpn banner before send() lets anything out; "state on all" then
 * feeds handleState(), which maps reports onto Connection states and Status. disconnect() and
 * abandon() ask openvpn to stop, a deadline kills it, and the finished handler logs output,
 * removes the profile and reports Disconnected. connect() resets the per-run flags
 * m_stopRequested, m_wasConnected and m_peerIsOpenvpn that these steps share.
 */
#include "connect/OVPNConnection.h"

#include "api/Replies.h"
#include "connect/ManagementLine.h"
#include "connect/ManagementSocket.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QTcpServer>

OVPNConnection::OVPNConnection(QObject* parent)
    : Connection(parent)
    , m_socket(new ManagementSocket(this)) {
    QObject::connect(m_socket, &ManagementSocket::connected, this,
                     &OVPNConnection::onSocketConnected);
    QObject::connect(m_socket, &ManagementSocket::readyRead, this, &OVPNConnection::processAnswer);
    // openvpn opens its channel a few milliseconds after it starts; until then the system
    // refuses at once.
    QObject::connect(m_socket, &ManagementSocket::notListening, this, [this] {
        // Retrying only while an attempt is under way and openvpn still runs ends the 20 ms loop
        // once the process has exited or the user has disconnected.
        if (currentState() != Disconnected && m_process.state() != QProcess::NotRunning)
            m_managementRetry.start();
    });
    QObject::connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                     &OVPNConnection::ovpnConnectionDisconnect);
    QObject::connect(&m_process, &QProcess::errorOccurred, this,
                     [this](QProcess::ProcessError error) {
                         qDebug() << m_process.errorString();
                         // QProcess emits no finished() when the program fails to start, so
                         // ovpnConnectionDisconnect would never run; fail() does the cleanup and
                         // the state change instead. Other errors are only logged here.
                         if (error == QProcess::FailedToStart)
                             fail(QString("OpenVPN could not be started (%1): %2")
                                      .arg(m_process.program(), m_process.errorString()));
                     });
    QObject::connect(&m_process, &QProcess::readyRead, this, &OVPNConnection::collectOutput);

    // Single-shot: each refusal starts it again through notListening, so attempts come every
    // managementRetryMs (20 ms) only as long as refusals keep coming.
    m_managementRetry.setSingleShot(true);
    m_managementRetry.setInterval(managementRetryMs);
    QObject::connect(&m_managementRetry, &QTimer::timeout, this,
                     &OVPNConnection::connectToManagement);

    m_stopDeadline.setSingleShot(true);
    m_stopDeadline.setInterval(stopTimeoutMs);
    // A process that exited in time has already stopped this timer in ovpnConnectionDisconnect;
    // the state test covers a timeout that fires anyway.
    QObject::connect(&m_stopDeadline, &QTimer::timeout, this, [this] {
        if (m_process.state() == QProcess::NotRunning)
            return;
        LogsWriter::write("OpenVPN did not stop in time, killing it");
        m_process.kill();
    });
}

OVPNConnection::~OVPNConnection() {
    // The tunnel must not outlive the program.
    if (m_process.state() != QProcess::NotRunning) {
        // Signals are cut first so ovpnConnectionDisconnect does not run on an object being
        // destroyed, which is also why removeProfile is called here directly. openvpn gets 3 s
        // after terminate, then is killed and waited for up to 1 s more.
        QObject::disconnect(&m_process, nullptr, this, nullptr);
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
        removeProfile();
    }
}

int OVPNConnection::registerQmlType() {
    // Runs once, through the static member qmlRegistration during static initialization; QML can
    // use the type's enums and properties but cannot create it.
    return qmlRegisterUncreatableType<OVPNConnection>("com.Brindle.lib", 1, 0, "OVPNConnection",
                                                      "This class cannot be created from QML");
}

bool OVPNConnection::isConnecting() {
    // A process still in the Starting state does not count, nor one that has ended.
    return m_process.state() == QProcess::Running;
}

bool OVPNConnection::takeProfile(const QByteArray& answer, QString* error) {
    // The running process's end removes the profile file: a new one written now would go too.
    if (m_process.state() != QProcess::NotRunning) {
        if (error)
            *error = QStringLiteral("OpenVPN is already running; stop it before connecting again");
        return false;
    }
    // A reply that carries no profile (an error page, a cut-off body) would only start an
    // openvpn that fails on an empty configuration.
    const QByteArray profile =
        Replies::ProfileReply::fromJson(Replies::dataOf(answer)).configFile.trimmed();
    // The reply is parsed here only to test for a profile; writeProfile parses the answer again.
    // trimmed() makes a profile of nothing but white space count as empty.
    if (profile.isEmpty()) {
        const QString message = QStringLiteral("The service's answer holds no OpenVPN profile");
        LogsWriter::write(message);
        if (error)
            *error = message;
        return false;
    }
    // writeProfile stores username and password on this object even when it then refuses the
    // profile, and sets configFile only after a successful write.
    if (m_profileWriter.writeProfile(answer))
        return true;
    if (error)
        *error = m_profileWriter.lastError();
    return false;
}

void OVPNConnection::setStatus(Status status) {
    // statusChanged fires only on a real change, so repeated reports of one stage do not re-notify
    // bindings.
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void OVPNConnection::cancelConnection() {
    disconnect();
}

QStringList OVPNConnection::commandLine(const QString& profile, const QStringList& management,
                                        const QString& log) {
    // Example: profile P, management words M1 M2 and log L give "--config P --script-security 1 M1
    // M2 --log L --route-delay 2", so script level 1 holds even when the profile names another.
    return QStringList{"--config", profile, "--script-security", "1"} + management +
           QStringList{"--log", log, "--route-delay", "2"};
}

void OVPNConnection::connect() {
    // A second process would take the profile and the management channel from the first one,
    // which would then run on out of reach.
    if (m_process.state() != QProcess::NotRunning) {
        const QString message =
            QStringLiteral("OpenVPN is already running; stop it before connecting again");
        LogsWriter::write(message);
        Q_EMIT errorOccurred(message);
        return;
    }
    // The per-run state is reset before any early return below, so a failed set-up still goes from
    // Connecting to the Disconnected that fail() reports.
    setCurrentState(Connection::Connecting);
    m_output.clear();
    m_partialOutput.clear();
    m_stopRequested = false;
    m_peerIsOpenvpn = false;
    m_wasConnected = false;
    // WAIT reports of an earlier attempt that ended before CONNECTED say nothing about this one.
    m_waitCount = 0;

    // An empty socketPath in the returned endpoint is taken below to mean loopback TCP at address
    // and port; a non-empty problem ends the attempt.
    m_endpoint = Platform::managementEndpoint(m_managementPort);
    if (!m_endpoint.problem.isEmpty()) {
        fail(
            QString("The OpenVPN management channel cannot be set up: %1").arg(m_endpoint.problem));
        return;
    }
    if (m_endpoint.socketPath.isEmpty()) {
        // Another program (a stale openvpn) on our management port would take our commands.
        QTcpServer probe;
        // The probe lives only until the end of this block; its destructor closes the port again
        // before openvpn is started and binds it.
        if (!probe.listen(m_endpoint.address, m_endpoint.port)) {
            fail(QString("The OpenVPN management port %1:%2 is already in use by another "
                         "program; stop it and connect again")
                     .arg(m_endpoint.address.toString())
                     .arg(m_endpoint.port));
            return;
        }
    }
    const QString logPath = AppSettings::openvpnLogPath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(logPath).absolutePath())) {
        fail(QString("Cannot create the folder for the OpenVPN log %1").arg(logPath));
        return;
    }

    qDebug() << "OpenVPN management:" << m_endpoint.openvpnArguments;
    qDebug() << "Path to local server: " << AppSettings::configFileName();
    qInfo() << "Start openvpn connection..";
    m_process.setProgram(AppSettings::openvpnPath());
    m_process.setArguments(
        commandLine(AppSettings::configFileName(), m_endpoint.openvpnArguments, logPath));
    // Merging puts openvpn's stderr into the stream collectOutput reads, so early failure messages
    // are kept too.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QIODevice::ReadWrite);
    // A local socket is refused on the spot, so the first try waits for the process: a refusal
    // then schedules the next one.
    m_socket->abort();
    m_socket->open(m_endpoint);
}

void OVPNConnection::connectToManagement() {
    m_socket->open(m_endpoint);
}

void OVPNConnection::checkState() {
    send("state\r\n");
}

void OVPNConnection::onSocketConnected() {
    qDebug() << "socket is working" << m_socket->errorString();
    // Nothing is sent before OpenVPN's greeting has been read: see greetPeer().
    processAnswer();
}

void OVPNConnection::send(const QByteArray& command) {
    // Commands before the greeting are dropped, not queued; the first one, "state on all", is sent
    // from greetPeer once the banner is seen.
    if (m_peerIsOpenvpn)
        m_socket->write(command);
}

bool OVPNConnection::greetPeer() {
    static const QByteArray passwordPrompt("ENTER PASSWORD:");
    // Only the prompt's own bytes are consumed, as the prompt need not end a line; the reply is
    // the endpoint's password and a newline. With no password set, the prompt is left in the
    // buffer and the loop below waits for a line.
    if (!m_endpoint.password.isEmpty() && m_socket->peek(passwordPrompt.size()) == passwordPrompt) {
        m_socket->read(passwordPrompt.size());
        m_socket->write(m_endpoint.password + "\n");
    }
    // The password confirmation is skipped; the first other complete line must parse as a Banner,
    // else the peer is abandoned. False comes back both on refusal and while no complete line has
    // arrived yet.
    while (!m_peerIsOpenvpn && m_socket->canReadLine()) {
        const QString text = managementLineText(m_socket->readLine()).trimmed();
        if (text == QLatin1String("SUCCESS: password is correct"))
            continue;
        if (parseManagementLine(text).kind != ManagementLine::Banner) {
            abandon(QStringLiteral("The OpenVPN management channel was answered by a program "
                                   "that is not OpenVPN; the connection was stopped"));
            return false;
        }
        m_peerIsOpenvpn = true;
        // "state on all" makes openvpn print its current state and then every later change, which
        // is what reaches handleState.
        send("state on all\r\n");
    }
    return m_peerIsOpenvpn;
}

void OVPNConnection::processAnswer() {
    // Before the greeting, more than 4096 bytes without a banner line ends the attempt; less just
    // waits for the next readyRead.
    if (!m_peerIsOpenvpn && !greetPeer()) {
        if (m_socket->bytesAvailable() > 4096)
            abandon(QStringLiteral("The OpenVPN management channel was answered by a program "
                                   "that is not OpenVPN; the connection was stopped"));
        return;
    }
    while (m_socket->canReadLine())
        handleLine(managementLineText(m_socket->readLine()));
    // A management line never gets this long; a peer that sends no line end is not OpenVPN.
    if (m_socket->bytesAvailable() > 64 * 1024)
        m_socket->read(m_socket->bytesAvailable());
}

void OVPNConnection::handleLine(const QString& line) {
    // Lines of any other kind are ignored.
    const ManagementLine parsed = parseManagementLine(line);
    if (parsed.kind == ManagementLine::ByteCount)
        Q_EMIT bytesCountChanged(parsed.bytes);
    else if (parsed.kind == ManagementLine::State)
        handleState(parsed.stateName);
}

void OVPNConnection::handleState(const QString& state) {
    // Tests are substrings, in this order: "CONNECTED" first, since neither "CONNECTING" nor
    // "RECONNECTING" contains it; "TCP_CONNECT" contains neither of those and so reaches the last
    // branch.
    if (state.contains("CONNECTED")) {
        // A repeated CONNECTED report is ignored, which keeps connected() and the bytecount
        // request to one per time the tunnel comes up.
        if (currentState() == Connection::Connected)
            return;
        m_waitCount = 0;
        m_wasConnected = true;
        LogsWriter::write("OpenVPN connection is connected");
        setCurrentState(Connection::Connected);
        // "bytecount 1" asks openvpn to report traffic every second; those lines come back as
        // ByteCount and become bytesCountChanged.
        send(QString("bytecount %1\r\n").arg(1).toUtf8());
        Q_EMIT connected();
    } else if (state.contains("CONNECTING") || state.contains("RECONNECTING")) {
        // openvpn has taken the tunnel down (lost link, ping timeout, wake from sleep) and makes
        // it again: until its CONNECTED the traffic does not go through it.
        if (state.contains("RECONNECTING") && currentState() == Connection::Connected) {
            LogsWriter::write("OpenVPN lost the connection and is making it again");
            setCurrentState(Connection::Connecting);
        }
        setStatus(Connecting);
    } else if (state.contains("AUTH")) {
        setStatus(Authenticating);
    } else if (state.contains("GET_CONFIG") || state.contains("ASSIGN_IP")) {
        setStatus(Configurating);
    } else if (state.contains("TCP_CONNECT") || state.contains("WAIT")) {
        // Counts TCP_CONNECT and WAIT reports since connect() or the last CONNECTED: reports one
        // to four pass silently, the fifth emits the error, resets the count and stops openvpn.
        if (++m_waitCount == 5) {
            const QString message = QStringLiteral("Error while connecting to VPN");
            LogsWriter::write(message);
            Q_EMIT errorOccurred(message);
            m_waitCount = 0;
            disconnect();
        }
    }
}

void OVPNConnection::disconnect() {
    if (currentState() == Connection::Disconnected)
        return;
    qDebug() << "Disconnect OpenVPN!!!";
    // m_stopRequested makes the coming exit count as asked for, so ovpnConnectionDisconnect
    // reports no lost connection.
    m_stopRequested = true;
    switch (m_process.state()) {
    case QProcess::Running:
        // Without a management connection the signal cannot be sent through it.
        if (m_socket->isConnected() && m_peerIsOpenvpn)
            send("signal SIGTERM\r\n");
        else
            m_process.terminate();
        // Either way openvpn gets stopTimeoutMs (10 s) to exit before the deadline kills it.
        m_stopDeadline.start();
        break;
    case QProcess::Starting:
        // A process still starting has no management channel yet, so it is killed at once.
        m_process.kill();
        break;
    case QProcess::NotRunning:
        break;
    }
}

void OVPNConnection::collectOutput() {
    // Lines are cut at '\n' and trimmed, which drops a '\r'; only the last outputLinesKept (20)
    // stay, oldest dropped first. Example: "a\nb" stores "a" and keeps "b" until its line end
    // arrives.
    m_partialOutput += m_process.readAll();
    int end;
    while ((end = m_partialOutput.indexOf('\n')) >= 0) {
        m_output << QString::fromUtf8(m_partialOutput.left(end)).trimmed();
        m_partialOutput.remove(0, end + 1);
        if (m_output.size() > outputLinesKept)
            m_output.removeFirst();
    }
    // More than 4096 bytes without a line end are dropped rather than kept growing.
    if (m_partialOutput.size() > 4096)
        m_partialOutput.clear();
}

void OVPNConnection::ovpnConnectionDisconnect(int exitCode, QProcess::ExitStatus exitStatus) {
    // Both timers stop first, so neither a late kill nor a retry reaches the next run.
    m_stopDeadline.stop();
    m_managementRetry.stop();
    // Picks up whatever the process wrote last before it ended.
    collectOutput();
    // Why OpenVPN gave up is in its own output; the user should see it.
    // Any end we did not ask for, also of a tunnel that was up: the user has lost it.
    const bool unexpected = !m_stopRequested;
    // Example: a requested stop with exit code 0 and a normal exit logs nothing; a non-zero code,
    // a crash or an end nobody asked for logs the code and the output lines.
    if (exitStatus != QProcess::NormalExit || exitCode != 0 || unexpected) {
        LogsWriter::write(QString("OpenVPN ended with exit code %1%2")
                              .arg(exitCode)
                              .arg(exitStatus == QProcess::CrashExit ? " (killed)" : ""));
        // Early failures print to the console; later ones only reach OpenVPN's own log file.
        QStringList lines = m_output;
        QFile log(AppSettings::openvpnLogPath());
        if (log.open(QIODevice::ReadOnly)) {
            // At most the last 16 KiB of the log are read, and of those only the last
            // outputLinesKept lines; the first line after the seek may begin mid-line.
            if (log.size() > 16 * 1024)
                log.seek(log.size() - 16 * 1024);
            const QStringList tail = QString::fromUtf8(log.readAll()).split('\n');
            lines += tail.mid(qMax(0, tail.size() - outputLinesKept));
        }
        for (const QString& line : qAsConst(lines))
            if (!line.trimmed().isEmpty())
                LogsWriter::write("openvpn: " + line.trimmed());
    }
    m_socket->abort();
    m_peerIsOpenvpn = false;
    removeProfile();
    // m_wasConnected decides between a lost tunnel and one that never came up; a requested stop
    // emits neither message.
    if (unexpected && m_wasConnected)
        Q_EMIT errorOccurred(QString("The VPN connection was lost: OpenVPN stopped (exit code %1); "
                                     "the connection log tells why")
                                 .arg(exitCode));
    else if (unexpected)
        Q_EMIT errorOccurred(QString("OpenVPN stopped before the connection was made (exit code "
                                     "%1); the connection log tells why")
                                 .arg(exitCode));
    // The Connection state goes to Disconnected last, after the status reset and disconnected().
    setStatus(Preparing);
    Q_EMIT disconnected();
    setCurrentState(Connection::Disconnected);
}

void OVPNConnection::fail(const QString& message) {
    // For ends that no finished signal will follow (openvpn refused before start or failed to
    // start), so it reports Disconnected itself and leaves m_process alone.
    LogsWriter::write(message);
    m_managementRetry.stop();
    m_socket->abort();
    removeProfile();
    Q_EMIT errorOccurred(message);
    setStatus(Preparing);
    Q_EMIT disconnected();
    setCurrentState(Connection::Disconnected);
}

void OVPNConnection::abandon(const QString& message) {
    // For a peer that may still be running: Disconnected is not reported here but by
    // ovpnConnectionDisconnect when the process exits, and m_stopRequested keeps that handler from
    // adding a second error.
    LogsWriter::write(message);
    m_managementRetry.stop();
    m_socket->abort();
    Q_EMIT errorOccurred(message);
    m_stopRequested = true;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_stopDeadline.start();
    }
}

void OVPNConnection::removeProfile() {
    // Removes the file the profile writer created at configFileName(); a missing file makes no
    // error here.
    QFile::remove(AppSettings::configFileName());
}
