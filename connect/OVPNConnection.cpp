#include "connect/OVPNConnection.h"

#include <QQmlEngine>

OVPNConnection::OVPNConnection(QObject* parent)
    : QObject(parent) {}

int OVPNConnection::registerQmlType() {
    return qmlRegisterUncreatableType<OVPNConnection>("com.Brindle.lib", 1, 0, "OVPNConnection",
                                                      "This class cannot be created from QML");
}
