// The single-instance socket: any local process of the user can connect to the running copy
// and send it a chunk, or pose as the running copy and answer a later start, in any pieces.
//
// Input: a length byte and the chunk the running copy reads, four bytes of a process id (least
// significant first) for the running copy's own answer, then the answer a later start reads, as
// pieces each led by its length byte.
#include "FuzzSupport.h"
#include "app/InstanceProtocol.h"

#include <QRegularExpression>

namespace {

void checkOwner(const QByteArray& chunk) {
    const QByteArray word = InstanceProtocol::commandWord(chunk);
    const QString what = QString::fromLatin1(chunk.toPercentEncoding());
    if (!word.isEmpty()) {
        FUZZ_CHECK(chunk.startsWith("CMD"), what);
        FUZZ_CHECK(!word.contains(';'), what);
        FUZZ_CHECK(chunk.mid(4).startsWith(word), what);
    }
    // A later start's request is recognised whatever follows it in the same chunk.
    FUZZ_CHECK(InstanceProtocol::commandWord(InstanceProtocol::showCommand + chunk) == "SHOW",
               what);
}

void checkAnswer(const QList<QByteArray>& pieces) {
    static const QRegularExpression exact("^RES:(\\d+);$");
    QString text;
    for (const QByteArray& piece : pieces) {
        const QString added = InstanceProtocol::replyText(piece);
        FUZZ_CHECK(!added.contains(QChar(0)), added);
        text += added;
        const InstanceProtocol::Reply reply = InstanceProtocol::parseReply(text);
        if (reply.pid != 0) {
            // A process id is only taken from an answer that is nothing but the answer.
            const QRegularExpressionMatch match = exact.match(text);
            FUZZ_CHECK(reply.complete && match.hasMatch(), text);
            FUZZ_CHECK(match.captured(1).toUInt() == reply.pid, text);
        }
        if (reply.complete)
            FUZZ_CHECK(text.contains("RES:") && text.contains(';'), text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Input input(data, size);
    checkOwner(input.take(input.byte()));

    // What the running copy sends, read back as a later start reads it.
    const uint pid = input.u32();
    if (pid != 0) {
        const InstanceProtocol::Reply reply =
            InstanceProtocol::parseReply(InstanceProtocol::replyText(InstanceProtocol::reply(pid)));
        FUZZ_CHECK(reply.complete && reply.pid == pid, QString::number(pid));
    }

    QList<QByteArray> pieces;
    while (input.remaining() > 0)
        pieces << input.take(input.byte());
    checkAnswer(pieces);
    return 0;
}
