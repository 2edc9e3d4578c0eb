/*
 * Measures round-trip times to IPv4 hosts with ICMP echo requests on one non-blocking socket,
 * trying an unprivileged datagram ICMP socket and then a raw one as the Socket kind allows.
 * sendEcho reserves a free sequence number, records the echo in echoes and its deadline in
 * deadlines, then sends at once or queues it in backlog until the write notifier reports room.
 * Replies are read when the read notifier fires, after every 64 sends, and before any expiry. Each
 * matched reply is reported through finish in milliseconds, and overdue echoes are reported with
 * -1. arm keeps the single-shot timer aimed at the earliest deadline.
 */
#include "platform/IcmpEcho.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/icmp.h>

namespace Platform {
namespace {
// The echo header holds type, code, checksum, identifier and sequence at the fixed offsets 0, 1,
// 2, 4 and 6, which transmit writes and readReplies reads.
constexpr int headerSize = 8;
// With the 8-byte header, every request is 40 bytes long.
constexpr int payloadSize = 32;
constexpr char payloadText[] = "Data Buffer"; // the rest of the payload is zero bytes

// Wall-clock nanoseconds come from the clock that SO_TIMESTAMPNS stamps use, so sentNs and
// receivedNs can be subtracted directly; 2 s and 500 ns gives 2000000500.
qint64 realtimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Network byte order: the bytes {0x12, 0x34} read as 0x1234.
quint16 readBigEndian16(const unsigned char* bytes) {
    return quint16(bytes[0] << 8 | bytes[1]);
}

void writeBigEndian16(unsigned char* bytes, quint16 value) {
    bytes[0] = value >> 8;
    bytes[1] = value & 0xff;
}

// Sums 16-bit big-endian words, pads an odd last byte with a zero low byte, folds carries back in
// until 16 bits remain, then inverts. A sum of 0x1FFFE folds to 0xFFFF, which gives checksum 0.
// The caller must leave the checksum field zero while summing.
quint16 internetChecksum(const unsigned char* bytes, int size) {
    quint32 sum = 0;
    for (int i = 0; i + 1 < size; i += 2)
        sum += readBigEndian16(bytes + i);
    if (size % 2)
        sum += quint32(bytes[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

// The result is ignored: a failed timestamp option only makes readReplies fall back to its own
// clock, and a failed buffer size keeps the default.
void setOption(int fd, int level, int name, int value) {
    ::setsockopt(fd, level, name, &value, sizeof value);
}
} // namespace

struct IcmpEchoEngine::Private {
    using Deadlines = std::multimap<qint64, quint16>; // on clock, in ms, to sequence

    // An outstanding request lives in echoes from sendEcho until complete takes it out. deadline
    // points into deadlines, so complete can erase it without a search.
    struct Echo {
        quint32 ipv4 = 0;
        Deadlines::iterator deadline;
        qint64 timeoutNs = 0;
        // It stays -1 while the echo waits in backlog, so a reply seen before the echo is sent is
        // ignored.
        qint64 sentNs = -1; // realtime, to compare with the kernel's receive stamps
        QPointer<QObject> receiver;
        Done done;
    };

    // Later means the send buffer is full and the echo waits in backlog; Never means any other
    // send error, and the echo completes with -1.
    enum class Sent { Yes, Later, Never };

    int fd = -1;
    QString problem;
    bool raw = false;
    // Stays 0 for a datagram socket, whose kernel puts its own identifier in the header.
    quint16 identifier = 0;
    // Wraps from 65535 to 0; freeSequence skips numbers still in echoes.
    quint16 nextSequence = 0;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    QTimer timer;
    // The clock millisecond the timer was last started for, so arm can skip restarting for the
    // same deadline.
    qint64 timerDeadline = -1;
    QElapsedTimer clock;
    QHash<quint16, Echo> echoes;
    Deadlines deadlines;
    // Counts sends since the last readReplies; the 64th makes sendEcho read.
    int sentSinceRead = 0;
    QList<quint16> backlog; // echoes waiting for room in the send buffer, oldest first

    QString open(Socket kind);
    std::optional<quint16> freeSequence();
    Sent transmit(quint16 sequence, Echo& echo);
    void complete(quint16 sequence, int roundTripMs);
    void readReplies();
    void flushBacklog();
    void expire();
    void arm();
};

// Tries a datagram socket unless Raw is asked, then a raw socket unless Datagram is asked,
// collecting the error text of each failure. It returns the joined failures, or an empty string
// once fd is open, and raw records which kind succeeded.
QString IcmpEchoEngine::Private::open(Socket kind) {
    QStringList failures;
    if (kind != Socket::Raw) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0)
            failures << QStringLiteral("datagram socket: %1").arg(std::strerror(errno));
    }
    if (fd < 0 && kind != Socket::Datagram) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0)
            failures << QStringLiteral("raw socket: %1").arg(std::strerror(errno));
        raw = fd >= 0;
    }
    if (fd < 0)
        return failures.join(QStringLiteral("; "));

    if (raw) {
        // A raw socket sees every ICMP message of the host, our own requests on loopback included.
        icmp_filter filter{};
        // A set bit n blocks ICMP type n, so only echo replies pass.
        filter.data = ~(1U << ICMP_ECHOREPLY);
        ::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
        // Raw sockets of several engines in one process must not take each other's replies.
        static std::atomic<quint16> engines{0};
        // Each engine opened in the process gets a different identifier from the process id; the
        // atomic counter keeps two engines opened at the same time from sharing one.
        identifier = quint16(::getpid() + 7919 * engines++);
    }
    // Replies are timed by the kernel on arrival, so a busy event loop does not inflate them.
    setOption(fd, SOL_SOCKET, SO_TIMESTAMPNS, 1);
    // A whole catalogue answers within a few milliseconds.
    constexpr int bufferSize = 1 << 20;
    // SO_RCVBUFFORCE may exceed the system limit but needs privilege; without it SO_RCVBUF is
    // asked, which the kernel may cap.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bufferSize, sizeof bufferSize) != 0)
        setOption(fd, SOL_SOCKET, SO_RCVBUF, bufferSize);
    return {};
}

// Scans at most 65536 numbers, so nullopt comes only when all of them are outstanding. With 5 and
// 6 in use and nextSequence 5, it returns 7 and leaves nextSequence at 8.
std::optional<quint16> IcmpEchoEngine::Private::freeSequence() {
    for (int tries = 0; tries <= 0xffff; ++tries) {
        const quint16 sequence = nextSequence++;
        if (!echoes.contains(sequence))
            return sequence;
    }
    return std::nullopt;
}

IcmpEchoEngine::Private::Sent IcmpEchoEngine::Private::transmit(quint16 sequence, Echo& echo) {
    // The array is zero-filled, so the code byte, the checksum field and the payload after the
    // text start at zero.
    unsigned char packet[headerSize + payloadSize] = {};
    packet[0] = ICMP_ECHO;
    writeBigEndian16(packet + 4, identifier); // a datagram socket puts its own here
    writeBigEndian16(packet + 6, sequence);
    std::memcpy(packet + headerSize, payloadText, sizeof payloadText - 1);
    // The checksum is computed over the finished packet while its field is still zero, then stored
    // at offset 2.
    writeBigEndian16(packet + 2, internetChecksum(packet, sizeof packet));

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(echo.ipv4);
    for (;;) {
        // The stamp is taken just before each attempt, including retries after EINTR, so the round
        // trip starts at the send that succeeds.
        echo.sentNs = realtimeNs();
        if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) == sizeof packet)
            return Sent::Yes;
        if (errno == EINTR)
            continue;
        // Cleared so that readReplies ignores replies while the echo is not sent.
        echo.sentNs = -1;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Sent::Later : Sent::Never;
    }
}

void IcmpEchoEngine::Private::complete(quint16 sequence, int roundTripMs) {
    // The sequence must be in echoes: take removes the entry, and its deadline iterator is erased
    // before finish runs, so no entry of a finished echo is left.
    Echo echo = echoes.take(sequence);
    deadlines.erase(echo.deadline);
    finish(echo.receiver, std::move(echo.done), roundTripMs);
}

void IcmpEchoEngine::Private::readReplies() {
    // Any read drains what the earlier burst of sends produced, so the burst count starts again.
    sentSinceRead = 0;
    // Bounded so that a flood cannot hold the event loop; the notifier fires again for the rest.
    for (int i = 0; i < 4096; ++i) {
        // 1024 bytes hold an IP header of at most 60 bytes plus the 40-byte reply; only the first
        // 8 ICMP bytes are examined.
        unsigned char buffer[1024];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        sockaddr_in from{};
        iovec part{buffer, sizeof buffer};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(fd, &message, MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            continue; // an ICMP error for an earlier echo; that echo just times out
        }

        // The kernel's arrival stamp is used when present; otherwise the time of reading is used,
        // which includes any event-loop delay.
        qint64 receivedNs = -1;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
                timespec stamp{};
                std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
                receivedNs = qint64(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
            }
        }
        if (receivedNs < 0)
            receivedNs = realtimeNs();

        const unsigned char* icmp = buffer;
        size_t length = size_t(size);
        if (raw) {
            // A raw socket delivers the IPv4 header first, and its length is the low nibble times
            // 4, so 0x45 gives 20 bytes. A value under 20, or one longer than what arrived, drops
            // the packet.
            const size_t ipHeader = length > 0 ? size_t(buffer[0] & 0x0f) * 4 : 0;
            if (ipHeader < 20 || length < ipHeader)
                continue;
            icmp += ipHeader;
            length -= ipHeader;
        }
        if (length < headerSize || icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0)
            continue;
        // A datagram socket receives only replies to itself, under an identifier of its choice.
        if (raw && readBigEndian16(icmp + 4) != identifier)
            continue;
        const quint16 sequence = readBigEndian16(icmp + 6);
        // A reply counts only for an echo that was sent, and only when it comes from the address
        // that echo was sent to; other replies are skipped.
        const auto echo = echoes.constFind(sequence);
        if (echo == echoes.constEnd() || echo->sentNs < 0 ||
            echo->ipv4 != ntohl(from.sin_addr.s_addr))
            continue;
        // Sent at 1000000000 ns and received at 1012500000 ns gives 12500000 ns, reported as 12
        // ms. A round trip over timeoutNs reports -1, and a negative one from a clock step becomes
        // 0.
        const qint64 roundTripNs = receivedNs - echo->sentNs;
        complete(sequence,
                 roundTripNs > echo->timeoutNs ? -1 : int(qMax<qint64>(0, roundTripNs) / 1000000));
    }
}

// Sends queued echoes oldest first. Later leaves the head queued with the notifier still on, and
// Never completes that echo with -1. An empty queue turns the notifier off, since a socket with
// room stays writable and would fire without pause.
void IcmpEchoEngine::Private::flushBacklog() {
    while (!backlog.isEmpty()) {
        const quint16 sequence = backlog.first();
        const Sent sent = transmit(sequence, echoes[sequence]);
        if (sent == Sent::Later)
            return;
        backlog.removeFirst();
        if (sent == Sent::Never)
            complete(sequence, -1);
    }
    writer->setEnabled(false);
}

void IcmpEchoEngine::Private::expire() {
    // A reply that arrived in time but has not been read yet must not count as a time-out.
    readReplies();
    // Deadlines use the monotonic clock in milliseconds since construction, so a wall-clock change
    // cannot expire echoes early.
    const qint64 now = clock.elapsed();
    while (!deadlines.empty() && deadlines.begin()->first <= now) {
        const quint16 sequence = deadlines.begin()->second;
        // An echo can expire while still queued; it is dropped from backlog so that flushBacklog
        // never sends a finished sequence.
        backlog.removeOne(sequence);
        complete(sequence, -1);
    }
    arm();
}

// A past deadline gives a delay of 0 and fires at once; the timer is restarted only when it is
// idle or the earliest deadline has changed.
void IcmpEchoEngine::Private::arm() {
    if (deadlines.empty()) {
        timer.stop();
        return;
    }
    const qint64 earliest = deadlines.begin()->first;
    if (timer.isActive() && earliest == timerDeadline)
        return;
    timerDeadline = earliest;
    timer.start(
        int(qBound<qint64>(0, earliest - clock.elapsed(), std::numeric_limits<int>::max())));
}

IcmpEchoEngine::IcmpEchoEngine(Socket socket, QObject* parent)
    : EchoSource(parent)
    , d(new Private) {
    // Started before any deadline is computed, since sendEcho measures from it.
    d->clock.start();
    d->timer.setSingleShot(true);
    d->timer.setTimerType(Qt::PreciseTimer);
    connect(&d->timer, &QTimer::timeout, this, [this] { d->expire(); });

    const QString failure = d->open(socket);
    // With no socket the object still works: no notifiers are made, and sendEcho completes every
    // request with -1.
    if (d->fd < 0) {
        d->problem = QStringLiteral("no ICMP socket is permitted (%1)").arg(failure);
        qWarning().noquote() << "Server latency cannot be measured:" << d->problem;
        return;
    }
    d->reader = new QSocketNotifier(d->fd, QSocketNotifier::Read, this);
    connect(d->reader, &QSocketNotifier::activated, this, [this] {
        d->readReplies();
        d->arm();
    });
    d->writer = new QSocketNotifier(d->fd, QSocketNotifier::Write, this);
    // Enabled only while backlog has entries.
    d->writer->setEnabled(false);
    connect(d->writer, &QSocketNotifier::activated, this, [this] { d->flushBacklog(); });
}

IcmpEchoEngine::~IcmpEchoEngine() {
    // The notifiers are deleted before the descriptor they watch is closed.
    delete d->reader;
    delete d->writer;
    if (d->fd >= 0)
        ::close(d->fd);
}

bool IcmpEchoEngine::isAvailable() const {
    return d->fd >= 0;
}

QString IcmpEchoEngine::problem() const {
    return d->problem;
}

void IcmpEchoEngine::sendEcho(const QHostAddress& address, int timeoutMs, QObject* receiver,
                              Done done) {
    // Only IPv4 addresses are measured; an IPv6 address, a missing socket or no free sequence
    // reports -1 at once.
    const std::optional<quint16> sequence =
        d->fd >= 0 && address.protocol() == QAbstractSocket::IPv4Protocol ? d->freeSequence()
                                                                          : std::nullopt;
    if (!sequence) {
        finish(receiver, std::move(done), -1);
        return;
    }
    // A negative timeout counts as 0: the deadline is already due, and any reply with a positive
    // round trip exceeds timeoutNs and reports -1.
    timeoutMs = qMax(0, timeoutMs);
    Private::Echo& echo = d->echoes[*sequence];
    echo.ipv4 = address.toIPv4Address();
    // The multimap keeps equal deadlines of echoes sent in the same millisecond.
    echo.deadline = d->deadlines.emplace(d->clock.elapsed() + timeoutMs, *sequence);
    echo.timeoutNs = qint64(timeoutMs) * 1000000;
    echo.receiver = receiver;
    echo.done = std::move(done);

    const Private::Sent sent =
        d->backlog.isEmpty() ? d->transmit(*sequence, echo) : Private::Sent::Later;
    if (sent == Private::Sent::Later) {
        d->backlog.append(*sequence);
        d->writer->setEnabled(true);
    } else if (sent == Private::Sent::Never) {
        d->complete(*sequence, -1);
    } else if (++d->sentSinceRead == 64) {
        // Loopback and very near hosts answer before sendto returns; reading during a burst
        // keeps their replies from overflowing the receive buffer.
        d->readReplies();
    }
    d->arm();
}

// Creates one engine on first use, on the main thread, owned by the application object. The
// QPointer clears if that object deletes the engine, and a later call then makes a new one.
IcmpEchoEngine* IcmpEchoEngine::instance() {
    Q_ASSERT(QCoreApplication::instance() &&
             QThread::currentThread() == QCoreApplication::instance()->thread());
    static QPointer<IcmpEchoEngine> engine;
    if (!engine)
        engine = new IcmpEchoEngine(Socket::Automatic, QCoreApplication::instance());
    return engine;
}
} // namespace Platform
