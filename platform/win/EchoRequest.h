#pragma once

#include <windows.h>

namespace Platform {
// One ICMP echo through the system's echo service, sent without waiting: its event is signalled
// once a reply has come, the time limit has passed or the service has given up. Needs nothing
// but Win32, so it can be tried on its own.
class EchoRequest {
public:
    enum class Start {
        Pending, // the event tells when it has ended
        Ended,   // it ended during start(); the reply can be read at once
        Failed,  // it could not be sent
    };

    EchoRequest();
    // The system may write into the request until it has ended or its echo handle is closed.
    ~EchoRequest();
    EchoRequest(const EchoRequest&) = delete;
    EchoRequest& operator=(const EchoRequest&) = delete;

    HANDLE event() const { return m_event; }

    // Sends the echo to ipv4 (host byte order) through the handle of IcmpCreateFile.
    Start start(HANDLE icmp, unsigned long ipv4, unsigned long timeoutMs);

    // The round-trip time of an ended echo, -1 when no reply came from the host asked.
    int roundTripMs();

    static constexpr unsigned long payloadSize = 32;
    static constexpr unsigned long replySize = 128;

private:
    HANDLE m_event;
    unsigned long m_ipv4 = 0;
    // An echo that ends after start() leaves its reply raw until it is parsed, once.
    bool m_parsed = false;
    unsigned long m_replies = 0;
    char m_payload[payloadSize] = {};
    alignas(8) unsigned char m_reply[replySize] = {};
};
} // namespace Platform
