#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace Platform {
// Where one openvpn run offers its management interface, reachable by this user only: openvpn
// runs as root and takes SIGTERM and more from whoever holds the channel.
struct ManagementEndpoint {
    // A local socket in the private runtime folder; empty where the system has none for openvpn.
    QString socketPath;
    // Otherwise TCP on loopback, guarded by a secret made for this run.
    QHostAddress address;
    quint16 port = 0;
    QByteArray password;
    // The options that make openvpn listen there, for its command line.
    QStringList openvpnArguments;
    // Why no endpoint could be made; empty when it could.
    QString problem;
};

// A fresh endpoint for one run; tcpPort is used only where the endpoint is TCP.
ManagementEndpoint managementEndpoint(quint16 tcpPort);
} // namespace Platform
