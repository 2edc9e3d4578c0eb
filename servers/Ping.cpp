/*
 * Implements Ping's setters, each of which stores a value and emits its change signal only when
 * the value differs. Setting the average also derives the signal level from it. The class is
 * registered with QML as an anonymous type, so QML can read a Ping it is handed but cannot create
 * one.
 */
#include "servers/Ping.h"

#include <QQmlEngine>

Ping::Ping(QObject* parent)
    : QObject(parent) {}

int Ping::registerQmlType() {
    // Reached from QML only through PingService.pingData and the model's "ping" role.
    return qmlRegisterAnonymousType<Ping>("com.Brindle.lib", 1);
}

// Thresholds in milliseconds. For example, 35 is above 20 and at most 50, so it gives 2, and 80
// gives 1.
int Ping::signalLevel(int average) {
    if (average == 0)
        return 0;
    if (average <= 20)
        return 3;
    if (average <= 50)
        return 2;
    return 1;
}

void Ping::setAverage(int average) {
    if (average == m_average)
        return;
    m_average = average;
    // The signal is updated before averageChanged is emitted, so a listener on the average already
    // sees the matching level.
    setSignal(signalLevel(average));
    Q_EMIT averageChanged();
}

void Ping::setMinimum(int minimum) {
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    Q_EMIT minimumChanged();
}

void Ping::setMaximum(int maximum) {
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    Q_EMIT maximumChanged();
}

void Ping::setSignal(int signal) {
    if (signal == m_signal)
        return;
    m_signal = signal;
    Q_EMIT signalChanged();
}

void Ping::setSpeed(double speed) {
    if (speed == m_speed)
        return;
    m_speed = speed;
    Q_EMIT speedChanged();
}
