#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// What a later start and the running copy say over the single-instance socket: the later start
// sends showCommand, the running copy answers with reply(its pid). Both ends read bytes that any
// local process of the user can send, so these take anything.
namespace InstanceProtocol {

inline constexpr char showCommand[] = "CMD:SHOW;";

// The command word of one chunk: from position 4 up to the first ";", or to the end.
inline QByteArray commandWord(const QByteArray& chunk) {
    if (!chunk.startsWith("CMD"))
        return QByteArray();
    const int end = chunk.indexOf(';');
    if (end < 0)
        return chunk.mid(4);
    return end > 4 ? chunk.mid(4, end - 4) : QByteArray();
}

inline QByteArray reply(qint64 pid) {
    return "RES:" + QByteArray::number(pid) + ';';
}

// Bytes from the running copy as text: up to the first NUL, as UTF-8.
inline QString replyText(const QByteArray& bytes) {
    return QString::fromUtf8(bytes.constData(),
                             int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

struct Reply {
    bool complete = false; // the text holds "RES:<digits>;"
    uint pid = 0;          // 0 when the text is more than the reply alone
};

// The text gathered from the running copy so far.
inline Reply parseReply(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("RES:(\\d+);"));
    if (!pattern.match(text).hasMatch())
        return Reply();
    return Reply{true, text.mid(4, text.size() - 5).toUInt()};
}

} // namespace InstanceProtocol
