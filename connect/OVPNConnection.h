#pragma once

#include "connect/Connection.h"
#include "connect/OVPNProfileWriter.h"
#include "platform/ManagementEndpoint.h"

#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTimer>

class ManagementSocket;

// Runs one OpenVPN process and drives it through its management interface, on a channel that
// only this user can reach.
class OVPNConnection : public Connection {
    Q_OBJECT
    Q_PROPERTY(Status status READ status WRITE setStatus NOTIFY statusChanged)

public:
    enum Status { Preparing = 1, Connecting = 2, Authenticating = 3, Configurating = 4 };
    Q_ENUM(Status)

    // OpenVPN gets this long to end after the stop request before it is killed.
    static constexpr int stopTimeoutMs = 10000;
    static constexpr int managementRetryMs = 20;
    static constexpr int outputLinesKept = 20;

    explicit OVPNConnection(QObject* parent = nullptr);
    ~OVPNConnection() override;

    bool isConnecting() override;
    bool takeProfile(const QByteArray& answer, QString* error) override;
    Status status() const { return m_status; }
    void setStatus(Status status);

    // Where the system's channel is loopback TCP: the port.
    quint16 managementPort() const { return m_managementPort; }
    void setManagementPort(quint16 port) { m_managementPort = port; }

    // The options of ours that openvpn must obey whatever the profile says; they follow
    // --config on the command line because openvpn lets the last of an option win.
    static QStringList commandLine(const QString& profile, const QStringList& management,
                                   const QString& log);

    QString username;
    QString password;
    QString configFile;

Q_SIGNALS:
    void statusChanged();

public Q_SLOTS:
    void cancelConnection() override;
    void connect() override;
    void disconnect() override;

private Q_SLOTS:
    void processAnswer();
    void onSocketConnected();
    void connectToManagement();
    void checkState();
    void ovpnConnectionDisconnect(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void handleLine(const QString& line);
    void handleState(const QString& state);
    bool greetPeer();
    void fail(const QString& message);
    void abandon(const QString& message);
    void collectOutput();
    void removeProfile();
    void send(const QByteArray& command);

    ManagementSocket* m_socket;
    OVPNProfileWriter m_profileWriter{this};
    QProcess m_process;
    Platform::ManagementEndpoint m_endpoint;
    // Commands go out only once the peer has introduced itself as OpenVPN.
    bool m_peerIsOpenvpn = false;
    quint16 m_managementPort = 4241;
    int m_waitCount = 0;
    Status m_status = Preparing;

    QTimer m_managementRetry;
    QTimer m_stopDeadline;
    QStringList m_output;
    QByteArray m_partialOutput;
    bool m_stopRequested = false;
    // This run has reached CONNECTED at least once.
    bool m_wasConnected = false;

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
