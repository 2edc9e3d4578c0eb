/*
 * Measures latency with rounds of echoes sent one at a time. measure moves to the service's
 * thread, snapshots address, count, timeout and echo source into a shared Round, and starts the
 * first echo. Each reply callback holds that Round, adds the time when one came back, and either
 * sends the next echo or, after the last, hands the Round to apply. apply writes the minimum,
 * maximum and average into the Ping record and emits pingChanged.
 */
#include "servers/PingService.h"

#include "platform/IcmpEcho.h"
#include "servers/Ping.h"

#include <QQmlEngine>
#include <QThread>
#include <algorithm>
#include <numeric>

namespace {
// A guarded pointer, so an override that has been destroyed reads as null and later rounds fall
// back to the engine.
QPointer<Platform::EchoSource> echoSourceOverride;
}

PingService::PingService(QObject* parent)
    : QObject(parent)
    , m_pingData(new Ping(this)) {
    // A new service is already running, so measure works as soon as an address is set.
    setRunning(true);
}

PingService::~PingService() {
    setRunning(false);
}

int PingService::registerQmlType() {
    return qmlRegisterAnonymousType<PingService>("com.Brindle.lib", 1);
}

// A round already under way keeps the address it copied; only later rounds use the new one.
void PingService::setAddress(const QHostAddress& address) {
    if (address != m_address)
        m_address = address;
}

void PingService::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

void PingService::setEchoSource(Platform::EchoSource* source) {
    echoSourceOverride = source;
}

void PingService::measure() {
    // Replies are delivered to the thread the service lives on; a caller on a pool thread only
    // hands the start over.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { measure(); }, Qt::QueuedConnection);
        return;
    }
    // With no address, a stopped service, or no echoes to send, no round starts and the Ping
    // record keeps its old values.
    if (m_address.isNull() || !m_running || m_count <= 0)
        return;

    auto round = std::make_shared<Round>();
    round->address = m_address;
    round->count = m_count;
    round->timeout = m_timeout;
    // The source is chosen once per round. If it is destroyed mid-round, the next sendEcho returns
    // and the round ends without results.
    round->source = echoSourceOverride
                        ? echoSourceOverride.data()
                        : static_cast<Platform::EchoSource*>(Platform::IcmpEchoEngine::instance());
    round->times.reserve(m_count);
    sendEcho(round);
}

void PingService::sendEcho(const std::shared_ptr<Round>& round) {
    if (!round->source)
        return;
    // The source drops this answer if the service is destroyed first, which ends the round.
    round->source->sendEcho(round->address, round->timeout, this, [this, round](int roundTripMs) {
        // A negative reply has no time, yet it still counts towards the round's length.
        if (roundTripMs >= 0)
            round->times.append(roundTripMs);
        // With count 4, finished goes from 1 to 4, and the fourth reply calls apply instead of
        // sending again.
        if (++round->finished < round->count)
            sendEcho(round);
        else
            apply(*round);
    });
}

void PingService::apply(const Round& round) {
    // When every echo went unanswered, the previous figures stay in place and no signal is
    // emitted.
    if (round.times.isEmpty())
        return;
    const auto [shortest, longest] = std::minmax_element(round.times.cbegin(), round.times.cend());
    m_pingData->setMinimum(*shortest);
    m_pingData->setMaximum(*longest);
    // The divisor is the number of echoes sent, answered or not.
    const qint64 sum = std::accumulate(round.times.cbegin(), round.times.cend(), qint64(0));
    // For example, replies of 10 and 30 with count 4 give 40 / 4 = 10, so lost echoes lower the
    // average.
    m_pingData->setAverage(int(sum / round.count));
    Q_EMIT pingChanged(m_pingData);
}
