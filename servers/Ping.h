/*
 * Holds one server's latency figures as notifying QML properties. PingService writes them after
 * each round, and the server model shows the record through its "ping" role. Only the setters
 * change state, and they stay silent when a value is unchanged.
 */
#pragma once

#include <QObject>

// The latency statistics of one server's last measurement round, in milliseconds.
class Ping : public QObject {
    Q_OBJECT
    Q_PROPERTY(int average READ average WRITE setAverage NOTIFY averageChanged)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    Q_PROPERTY(int signal READ signal WRITE setSignal NOTIFY signalChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)

public:
    explicit Ping(QObject* parent = nullptr);

    // 0 for an unmeasured server, otherwise 3 (best) to 1.
    static int signalLevel(int average);

    int average() const { return m_average; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int signal() const { return m_signal; }
    double speed() const { return m_speed; }

    void setAverage(int average);
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setSignal(int signal);
    void setSpeed(double speed);

Q_SIGNALS:
    void averageChanged();
    void minimumChanged();
    void maximumChanged();
    void signalChanged();
    void speedChanged();

private:
    static int registerQmlType();
    // The registration runs when this value is initialised, so nothing has to call registerQmlType
    // explicitly.
    static inline const int qmlRegistration = registerQmlType();

    // Every figure starts at 0, which reads as an unmeasured server, with signal level 0.
    int m_average = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_signal = 0;
    double m_speed = 0;
};
