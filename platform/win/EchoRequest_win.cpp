#include "platform/win/EchoRequest.h"

#include <climits>
#include <cstring>

#include <iphlpapi.h>

#include <icmpapi.h>

namespace Platform {
namespace {
constexpr char payloadText[] = "Data Buffer"; // the rest of the payload is zero bytes

// One reply with its data, room for an ICMP error message, and the status block that the system
// keeps at the end of the buffer of an asynchronous echo.
static_assert(EchoRequest::replySize >=
              sizeof(ICMP_ECHO_REPLY) + EchoRequest::payloadSize + 8 + 2 * sizeof(void*));

IPAddr networkOrder(unsigned long ipv4) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(ipv4 >> 24), static_cast<unsigned char>(ipv4 >> 16),
        static_cast<unsigned char>(ipv4 >> 8), static_cast<unsigned char>(ipv4)};
    IPAddr address;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}
} // namespace

EchoRequest::EchoRequest()
    : m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    std::memcpy(m_payload, payloadText, sizeof payloadText - 1);
}

EchoRequest::~EchoRequest() {
    if (m_event)
        CloseHandle(m_event);
}

EchoRequest::Start EchoRequest::start(HANDLE icmp, unsigned long ipv4, unsigned long timeoutMs) {
    if (!m_event || icmp == INVALID_HANDLE_VALUE)
        return Start::Failed;
    m_ipv4 = ipv4;
    m_parsed = false;
    // Given an event, the call returns at once and the event tells when the echo has ended.
    const DWORD replies =
        IcmpSendEcho2(icmp, m_event, nullptr, nullptr, networkOrder(ipv4), m_payload,
                      WORD(payloadSize), nullptr, m_reply, replySize, timeoutMs);
    if (replies != 0) {
        m_parsed = true;
        m_replies = replies;
        return Start::Ended;
    }
    return GetLastError() == ERROR_IO_PENDING ? Start::Pending : Start::Failed;
}

int EchoRequest::roundTripMs() {
    if (!m_parsed) {
        m_replies = IcmpParseReplies(m_reply, replySize);
        m_parsed = true;
    }
    if (m_replies == 0)
        return -1;
    // Only the first three fields are read: they lie alike in the 32- and 64-bit reply layouts.
    ICMP_ECHO_REPLY first;
    std::memcpy(&first, m_reply, sizeof first);
    if (first.Status != IP_SUCCESS || first.Address != networkOrder(m_ipv4))
        return -1;
    return first.RoundTripTime > ULONG(INT_MAX) ? INT_MAX : int(first.RoundTripTime);
}
} // namespace Platform
