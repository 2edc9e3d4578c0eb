#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace Platform {
// Sends ICMP echo requests without ever waiting for a reply, so any number of hosts can be
// measured at once from one thread. Every echo ends exactly once, with the round-trip time in
// whole milliseconds or -1 when no reply came within the time limit. The outcome is delivered
// later from the event loop, never from inside sendEcho, and is dropped when the receiver has been
// destroyed meanwhile. Receivers live on the source's thread.
class EchoSource : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(int roundTripMs)>;

    using QObject::QObject;

    virtual void sendEcho(const QHostAddress& address, int timeoutMs, QObject* receiver,
                          Done done) = 0;

protected:
    static void finish(const QPointer<QObject>& receiver, Done done, int roundTripMs) {
        if (receiver)
            QMetaObject::invokeMethod(
                receiver, [done = std::move(done), roundTripMs] { done(roundTripMs); },
                Qt::QueuedConnection);
    }
};

// This system's echo engine, shared by every echo in flight.
class IcmpEchoEngine : public EchoSource {
    Q_OBJECT

public:
    // Which kind of ICMP socket to use where the system offers more than one. Automatic prefers
    // the unprivileged datagram socket and falls back to a raw one. Systems with an echo service
    // of their own use that whatever is asked.
    enum class Socket { Automatic, Datagram, Raw };

    explicit IcmpEchoEngine(Socket socket = Socket::Automatic, QObject* parent = nullptr);
    ~IcmpEchoEngine() override;

    // False when no echo can be sent at all; every echo then ends with -1 at once, and problem()
    // says why.
    bool isAvailable() const;
    QString problem() const;

    void sendEcho(const QHostAddress& address, int timeoutMs, QObject* receiver,
                  Done done) override;

    // The engine that rounds use unless told otherwise; created on first use, on the GUI thread.
    static IcmpEchoEngine* instance();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
} // namespace Platform
