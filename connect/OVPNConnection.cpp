#include "connect/OVPNConnection.h"

#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>

OVPNConnection::OVPNConnection(QObject* parent)
    : Connection(parent)
    , m_socket(new QTcpSocket(this)) {
    QObject::connect(m_socket, &QTcpSocket::connected, this, &OVPNConnection::onSocketConnected);
    QObject::connect(m_socket, &QTcpSocket::readyRead, this, &OVPNConnection::processAnswer);
    QObject::connect(
        m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            qDebug() << m_socket->errorString();
            // Linux refuses a connect to a port nobody listens on yet at once;
            // OpenVPN opens it a few milliseconds after it starts.
            if (error == QAbstractSocket::ConnectionRefusedError &&
                currentState() != Disconnected && m_process.state() != QProcess::NotRunning)
                m_managementRetry.start();
        });
    QObject::connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                     &OVPNConnection::ovpnConnectionDisconnect);
    QObject::connect(&m_process, &QProcess::errorOccurred, this,
                     [this](QProcess::ProcessError error) {
                         qDebug() << m_process.errorString();
                         if (error == QProcess::FailedToStart)
                             fail(QString("OpenVPN could not be started (%1): %2")
                                      .arg(m_process.program(), m_process.errorString()));
                     });
    QObject::connect(&m_process, &QProcess::readyRead, this, &OVPNConnection::collectOutput);

    m_managementRetry.setSingleShot(true);
    m_managementRetry.setInterval(managementRetryMs);
    QObject::connect(&m_managementRetry, &QTimer::timeout, this,
                     &OVPNConnection::connectToManagement);

    m_stopDeadline.setSingleShot(true);
    m_stopDeadline.setInterval(stopTimeoutMs);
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
        QObject::disconnect(&m_process, nullptr, this, nullptr);
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
        removeProfile();
    }
}

int OVPNConnection::registerQmlType() {
    return qmlRegisterUncreatableType<OVPNConnection>("com.Brindle.lib", 1, 0, "OVPNConnection",
                                                      "This class cannot be created from QML");
}

bool OVPNConnection::isConnecting() {
    return m_process.state() == QProcess::Running;
}

void OVPNConnection::setStatus(Status status) {
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void OVPNConnection::cancelConnection() {
    disconnect();
}

void OVPNConnection::connect() {
    setCurrentState(Connection::Connecting);
    m_output.clear();
    m_partialOutput.clear();
    m_stopRequested = false;

    // Another program (a stale openvpn) on our management port would take our commands.
    {
        QTcpServer probe;
        if (!probe.listen(m_managementAddress, m_managementPort)) {
            fail(QString("The OpenVPN management port %1:%2 is already in use by another "
                         "program; stop it and connect again")
                     .arg(m_managementAddress.toString())
                     .arg(m_managementPort));
            return;
        }
    }
    const QString logPath = AppSettings::openvpnLogPath();
    if (!QDir().mkpath(QFileInfo(logPath).absolutePath())) {
        fail(QString("Cannot create the folder for the OpenVPN log %1").arg(logPath));
        return;
    }

    m_socket->abort();
    m_socket->connectToHost(m_managementAddress, m_managementPort, QIODevice::ReadWrite);

    qDebug() << "OpenVPN IP" << m_managementAddress << " Port: " << m_managementPort;
    qDebug() << "Path to local server: " << AppSettings::configFileName();
    const QStringList arguments{"--management",
                                m_managementAddress.toString(),
                                QString::number(m_managementPort),
                                "--config",
                                AppSettings::configFileName(),
                                "--log",
                                logPath,
                                "--route-delay",
                                "2"};
    qInfo() << "Start openvpn connection..";
    m_process.setProgram(AppSettings::openvpnPath());
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QIODevice::ReadWrite);
}

void OVPNConnection::connectToManagement() {
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_socket->connectToHost(m_managementAddress, m_managementPort, QIODevice::ReadWrite);
}

void OVPNConnection::checkState() {
    send("state\r\n");
}

void OVPNConnection::onSocketConnected() {
    qDebug() << "socket is working" << m_socket->state() << m_socket->errorString();
    send("state on all\r\n");
}

void OVPNConnection::send(const QByteArray& command) {
    m_socket->write(command);
}

void OVPNConnection::processAnswer() {
    while (m_socket->canReadLine()) {
        const QByteArray raw = m_socket->readLine();
        const int nul = raw.indexOf('\0');
        handleLine(QString::fromUtf8(nul < 0 ? raw : raw.left(nul)));
    }
    // A management line never gets this long; a peer that sends no line end is not OpenVPN.
    if (m_socket->bytesAvailable() > 64 * 1024)
        m_socket->read(m_socket->bytesAvailable());
}

void OVPNConnection::handleLine(const QString& line) {
    QString type = QStringLiteral("NOTYPE");
    QString data = line;
    if (line.split(':').size() >= 2) {
        const QStringList pieces = line.split(':', Qt::SkipEmptyParts);
        // A line such as ":x" has a colon but not two pieces around it: read it whole.
        if (pieces.size() >= 2) {
            type = QString(pieces.at(0)).remove('>');
            data = pieces.at(1);
        }
    }

    if (type == QLatin1String("BYTECOUNT")) {
        QList<ulong> bytes;
        const QStringList pieces = data.split(',', Qt::SkipEmptyParts);
        for (const QString& piece : pieces)
            bytes << piece.trimmed().toULong(nullptr, 10);
        Q_EMIT bytesCountChanged(bytes);
        return;
    }
    const QStringList fields = data.split(',', Qt::SkipEmptyParts);
    handleState(fields.size() >= 2 ? fields.at(1) : QString());
}

void OVPNConnection::handleState(const QString& state) {
    if (state.contains("CONNECTED")) {
        if (currentState() == Connection::Connected)
            return;
        m_waitCount = 0;
        LogsWriter::write("OpenVPN connection is connected");
        setCurrentState(Connection::Connected);
        send(QString("bytecount %1\r\n").arg(1).toUtf8());
        Q_EMIT connected();
    } else if (state.contains("CONNECTING") || state.contains("RECONNECTING")) {
        setStatus(Connecting);
    } else if (state.contains("AUTH")) {
        setStatus(Authenticating);
    } else if (state.contains("GET_CONFIG") || state.contains("ASSIGN_IP")) {
        setStatus(Configurating);
    } else if (state.contains("TCP_CONNECT") || state.contains("WAIT")) {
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
    m_stopRequested = true;
    switch (m_process.state()) {
    case QProcess::Running:
        // Without a management connection the signal cannot be sent through it.
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            send("signal SIGTERM\r\n");
        else
            m_process.terminate();
        m_stopDeadline.start();
        break;
    case QProcess::Starting:
        m_process.kill();
        break;
    case QProcess::NotRunning:
        break;
    }
}

void OVPNConnection::collectOutput() {
    m_partialOutput += m_process.readAll();
    int end;
    while ((end = m_partialOutput.indexOf('\n')) >= 0) {
        m_output << QString::fromUtf8(m_partialOutput.left(end)).trimmed();
        m_partialOutput.remove(0, end + 1);
        if (m_output.size() > outputLinesKept)
            m_output.removeFirst();
    }
    if (m_partialOutput.size() > 4096)
        m_partialOutput.clear();
}

void OVPNConnection::ovpnConnectionDisconnect(int exitCode, QProcess::ExitStatus exitStatus) {
    m_stopDeadline.stop();
    m_managementRetry.stop();
    collectOutput();
    // Why OpenVPN gave up is in its own output; the user should see it.
    const bool unexpected = !m_stopRequested && currentState() != Connection::Connected;
    if (exitStatus != QProcess::NormalExit || exitCode != 0 || unexpected) {
        LogsWriter::write(QString("OpenVPN ended with exit code %1%2")
                              .arg(exitCode)
                              .arg(exitStatus == QProcess::CrashExit ? " (killed)" : ""));
        // Early failures print to the console; later ones only reach OpenVPN's own log file.
        QStringList lines = m_output;
        QFile log(AppSettings::openvpnLogPath());
        if (log.open(QIODevice::ReadOnly)) {
            if (log.size() > 16 * 1024)
                log.seek(log.size() - 16 * 1024);
            const QStringList tail = QString::fromUtf8(log.readAll()).split('\n');
            lines += tail.mid(qMax(0, tail.size() - outputLinesKept));
        }
        for (const QString& line : qAsConst(lines))
            if (!line.trimmed().isEmpty())
                LogsWriter::write("openvpn: " + line.trimmed());
    }
    m_socket->disconnectFromHost();
    m_socket->abort();
    removeProfile();
    if (unexpected)
        Q_EMIT errorOccurred(QString("OpenVPN stopped before the connection was made (exit code "
                                     "%1); the connection log tells why")
                                 .arg(exitCode));
    setStatus(Preparing);
    Q_EMIT disconnected();
    setCurrentState(Connection::Disconnected);
}

void OVPNConnection::fail(const QString& message) {
    LogsWriter::write(message);
    m_managementRetry.stop();
    m_socket->abort();
    removeProfile();
    Q_EMIT errorOccurred(message);
    setStatus(Preparing);
    Q_EMIT disconnected();
    setCurrentState(Connection::Disconnected);
}

void OVPNConnection::removeProfile() {
    QFile::remove(AppSettings::configFileName());
}
