/*
 * Turns SIGTERM and SIGINT into the received signal on the Qt event loop. The handler writes one
 * byte into one end of a socket pair shared by all objects. A QSocketNotifier on the other end
 * drains it and emits. The destructor restores the earlier handlers only if setup reached the
 * notifier.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {
// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

struct TerminationSignals::Private {
    QSocketNotifier* notifier = nullptr;
    struct sigaction oldTerm {};
    struct sigaction oldInt {};
};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>()) {
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    d->notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Reading until a short read empties the socket, so several signals close together give
        // one emission.
        while (::read(signalPipe[1], buffer, sizeof buffer) == sizeof buffer) {
        }
        Q_EMIT received();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &d->oldTerm);
    ::sigaction(SIGINT, &action, &d->oldInt);
}

TerminationSignals::~TerminationSignals() {
    if (d->notifier) {
        ::sigaction(SIGTERM, &d->oldTerm, nullptr);
        ::sigaction(SIGINT, &d->oldInt, nullptr);
    }
}
} // namespace Platform
