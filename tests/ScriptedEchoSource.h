#pragma once

#include "platform/IcmpEcho.h"

#include <QList>
#include <QThread>
#include <QVector>

// Answers echoes from a script instead of the network, so that rounds can be driven step by step
// and no echo of a test leaves the process. Install it with PingService::setEchoSource.
class ScriptedEchoSource : public Platform::EchoSource {
public:
    struct Echo {
        QHostAddress address;
        int timeoutMs;
        QPointer<QObject> receiver;
        Done done;
    };

    // Answers for the next echoes, in order (-1: time-out), each given as soon as its echo is
    // sent. Once it runs out, echoes wait in outstanding until answer() is called.
    QVector<int> script;
    QList<Echo> outstanding;
    QList<QHostAddress> sent;
    int answered = 0; // answers that reached a receiver
    bool calledFromOtherThread = false;

    void sendEcho(const QHostAddress& address, int timeoutMs, QObject* receiver,
                  Done done) override {
        calledFromOtherThread |= QThread::currentThread() != thread();
        sent.append(address);
        Echo echo{address, timeoutMs, receiver, std::move(done)};
        if (script.isEmpty())
            outstanding.append(std::move(echo));
        else
            reply(std::move(echo), script.takeFirst());
    }

    void answer(int index, int roundTripMs) { reply(outstanding.takeAt(index), roundTripMs); }

private:
    void reply(Echo echo, int roundTripMs) {
        finish(
            echo.receiver,
            [this, done = std::move(echo.done)](int ms) {
                done(ms);
                ++answered;
            },
            roundTripMs);
    }
};
