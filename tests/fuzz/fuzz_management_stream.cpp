// The management channel as a stream that arrives in chunks split anywhere. OVPNConnection reads
// it from a ManagementSocket bound to a QProcess and a live socket, so its reading loop cannot
// run here without openvpn; this target runs the same loop (greeting, canReadLine/readLine,
// the 4 KiB and 64 KiB bounds) over a device that behaves like a socket's read side, with the
// real line functions. A stream read in chunks must give what it gives read in one piece.
//
// Input: a byte whose lowest bit asks for a management password, then chunks: a length byte and
// that many bytes, or a zero, a KiB count and a byte value for a long run of that byte, to reach
// the size bounds.
#include "ManagementChecks.h"

#include <QIODevice>

namespace {

// A socket's read side: bytes arrive in chunks and wait until read, unbuffered by the reader.
class ChunkDevice : public QIODevice {
public:
    ChunkDevice() { open(QIODevice::ReadWrite); }

    void arrive(const QByteArray& chunk) {
        m_pending.remove(0, m_read);
        m_read = 0;
        m_pending += chunk;
    }
    QByteArray written;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return QIODevice::bytesAvailable() + m_pending.size() - m_read;
    }
    bool canReadLine() const override {
        return QIODevice::canReadLine() || m_pending.indexOf('\n', m_read) >= 0;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = qMin<qint64>(maxSize, m_pending.size() - m_read);
        if (n <= 0)
            return 0;
        memcpy(data, m_pending.constData() + m_read, size_t(n));
        m_read += int(n);
        if (m_read == m_pending.size()) {
            m_pending.clear();
            m_read = 0;
        }
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override {
        written.append(data, int(size));
        return size;
    }

private:
    QByteArray m_pending;
    int m_read = 0; // bytes of m_pending already read
};

// What the connection did with the stream.
struct Outcome {
    QStringList events;
    bool sizeBound = false; // a bound that depends on how the bytes were split took effect
};

class Reader {
public:
    explicit Reader(const QByteArray& password)
        : m_password(password) {}

    Outcome feed(const QList<QByteArray>& chunks) {
        for (const QByteArray& chunk : chunks) {
            if (m_abandoned)
                break;
            m_device.arrive(chunk);
            processAnswer();
        }
        if (!m_peerIsOpenvpn)
            FUZZ_CHECK(!m_device.written.contains("state on all"), m_device.written);
        return m_outcome;
    }

private:
    // As OVPNConnection::greetPeer.
    bool greetPeer() {
        static const QByteArray passwordPrompt("ENTER PASSWORD:");
        if (!m_password.isEmpty() && m_device.peek(passwordPrompt.size()) == passwordPrompt) {
            m_device.read(passwordPrompt.size());
            m_device.write(m_password + "\n");
            m_outcome.events << "password sent";
        }
        while (!m_peerIsOpenvpn && m_device.canReadLine()) {
            const QByteArray raw = m_device.readLine();
            FUZZ_CHECK(raw.endsWith('\n'), raw);
            const QString text = managementLineText(raw).trimmed();
            if (text == QLatin1String("SUCCESS: password is correct"))
                continue;
            ManagementChecks::checkLine(text);
            if (parseManagementLine(text).kind != ManagementLine::Banner) {
                abandon("not openvpn: " + text);
                return false;
            }
            m_peerIsOpenvpn = true;
            m_device.write("state on all\r\n");
            m_outcome.events << "banner";
        }
        return m_peerIsOpenvpn;
    }

    // As OVPNConnection::processAnswer.
    void processAnswer() {
        if (!m_peerIsOpenvpn && !greetPeer()) {
            if (!m_abandoned && m_device.bytesAvailable() > 4096) {
                m_outcome.sizeBound = true;
                abandon("silent peer");
            }
            return;
        }
        while (m_device.canReadLine()) {
            const QByteArray raw = m_device.readLine();
            FUZZ_CHECK(raw.endsWith('\n'), raw);
            handleLine(managementLineText(raw));
        }
        if (m_device.bytesAvailable() > 64 * 1024) {
            m_outcome.sizeBound = true;
            m_device.read(m_device.bytesAvailable());
        }
        FUZZ_CHECK(m_device.bytesAvailable() <= 64 * 1024, QString());
    }

    void handleLine(const QString& line) {
        ManagementChecks::checkLine(line);
        const ManagementLine parsed = parseManagementLine(line);
        if (parsed.kind == ManagementLine::ByteCount) {
            QStringList numbers;
            for (const ulong n : parsed.bytes)
                numbers << QString::number(n);
            m_outcome.events << "bytes " + numbers.join(',');
        } else if (parsed.kind == ManagementLine::State) {
            m_outcome.events << "state " + parsed.stateName;
        }
    }

    void abandon(const QString& why) {
        m_abandoned = true;
        m_outcome.events << "abandoned: " + why;
    }

    QByteArray m_password;
    ChunkDevice m_device;
    bool m_peerIsOpenvpn = false;
    bool m_abandoned = false;
    Outcome m_outcome;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Input input(data, size);
    const QByteArray password = input.byte() & 1 ? QByteArray("pw") : QByteArray();
    QList<QByteArray> chunks;
    QByteArray whole;
    while (input.remaining() > 0) {
        const size_t length = input.byte();
        QByteArray chunk;
        if (length == 0) {
            const int kib = 1 + input.byte() % 70;
            chunk = QByteArray(kib * 1024, char(input.byte()));
        } else {
            chunk = input.take(length);
        }
        chunks << chunk;
        whole += chunk;
    }

    const Outcome split = Reader(password).feed(chunks);
    const Outcome single = Reader(password).feed({whole});
    // The greeting answers a password prompt only at the head of the unread bytes, so a prompt
    // after the first line is answered or not depending on where the bytes were split. openvpn
    // prompts only first, so this is left as it is.
    const bool laterPrompt = !password.isEmpty() && whole.indexOf("ENTER PASSWORD:", 1) >= 0;
    if (!split.sizeBound && !single.sizeBound && !laterPrompt)
        FUZZ_CHECK(split.events == single.events, "in chunks:\n" + split.events.join('\n') +
                                                      "\nin one piece:\n" +
                                                      single.events.join('\n'));
    return 0;
}
