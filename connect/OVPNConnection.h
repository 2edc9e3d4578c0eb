#pragma once

#include <QObject>

// Drives one OpenVPN process through its management interface.
class OVPNConnection : public QObject {
    Q_OBJECT

public:
    enum Status { Preparing = 1, Connecting = 2, Authenticating = 3, Configurating = 4 };
    Q_ENUM(Status)

    explicit OVPNConnection(QObject* parent = nullptr);

private:
    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
