#include "platform/IcmpEcho.h"

#include "platform/win/EchoRequest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>
#include <QWinEventNotifier>
#include <algorithm>
#include <vector>

#include <windows.h>

#include <iphlpapi.h>

#include <icmpapi.h>

namespace Platform {
namespace {
// One echo in flight and whom to tell when it ends.
class PendingEcho : public QObject {
public:
    PendingEcho(int timeoutMs, QObject* receiver, EchoSource::Done done, QObject* parent)
        : QObject(parent)
        , deadline(timeoutMs)
        , receiver(receiver)
        , done(std::move(done)) {}

    // The wait on the event goes before the event itself.
    ~PendingEcho() override { delete notifier; }

    EchoRequest request;
    const QDeadlineTimer deadline;
    const QPointer<QObject> receiver;
    EchoSource::Done done;
    QWinEventNotifier* notifier = nullptr;
};
} // namespace

struct IcmpEchoEngine::Private {
    HANDLE icmp = INVALID_HANDLE_VALUE;
    QString problem;
    std::vector<PendingEcho*> pending;

    void complete(PendingEcho* echo, int roundTripMs) {
        pending.erase(std::remove(pending.begin(), pending.end(), echo), pending.end());
        echo->notifier->setEnabled(false);
        finish(echo->receiver, std::move(echo->done), roundTripMs);
        // The notifier that reported it may still be on the stack.
        echo->deleteLater();
    }
};

IcmpEchoEngine::IcmpEchoEngine(Socket, QObject* parent)
    : EchoSource(parent)
    , d(new Private) {
    d->icmp = IcmpCreateFile();
    if (d->icmp == INVALID_HANDLE_VALUE) {
        d->problem = QStringLiteral("the ICMP service cannot be opened (%1)")
                         .arg(qt_error_string(int(GetLastError())));
        qWarning().noquote() << "Server latency cannot be measured:" << d->problem;
    }
}

IcmpEchoEngine::~IcmpEchoEngine() {
    for (PendingEcho* echo : d->pending) {
        delete echo->notifier;
        echo->notifier = nullptr;
    }
    if (d->icmp != INVALID_HANDLE_VALUE)
        IcmpCloseHandle(d->icmp);
    // Closing the handle ends what is in flight; until an echo has ended the system may still
    // write into it, so each is given until its own time limit to do so.
    for (PendingEcho* echo : d->pending) {
        WaitForSingleObject(echo->request.event(), DWORD(echo->deadline.remainingTime()) + 100);
        delete echo;
    }
}

bool IcmpEchoEngine::isAvailable() const {
    return d->icmp != INVALID_HANDLE_VALUE;
}

QString IcmpEchoEngine::problem() const {
    return d->problem;
}

void IcmpEchoEngine::sendEcho(const QHostAddress& address, int timeoutMs, QObject* receiver,
                              Done done) {
    if (d->icmp == INVALID_HANDLE_VALUE || address.protocol() != QAbstractSocket::IPv4Protocol) {
        finish(receiver, std::move(done), -1);
        return;
    }
    timeoutMs = qMax(0, timeoutMs);
    auto* echo = new PendingEcho(timeoutMs, receiver, std::move(done), this);
    d->pending.push_back(echo);
    // Waits on the event from the system's thread pool, so any number of echoes can be in flight.
    echo->notifier = new QWinEventNotifier(echo->request.event());
    connect(echo->notifier, &QWinEventNotifier::activated, this,
            [this, echo] { d->complete(echo, echo->request.roundTripMs()); });

    switch (echo->request.start(d->icmp, address.toIPv4Address(), DWORD(timeoutMs))) {
    case EchoRequest::Start::Pending:
        break;
    case EchoRequest::Start::Ended:
        d->complete(echo, echo->request.roundTripMs());
        break;
    case EchoRequest::Start::Failed:
        d->complete(echo, -1);
        break;
    }
}

IcmpEchoEngine* IcmpEchoEngine::instance() {
    Q_ASSERT(QCoreApplication::instance() &&
             QThread::currentThread() == QCoreApplication::instance()->thread());
    static QPointer<IcmpEchoEngine> engine;
    if (!engine)
        engine = new IcmpEchoEngine(Socket::Automatic, QCoreApplication::instance());
    return engine;
}
} // namespace Platform
