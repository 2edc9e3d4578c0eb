// The parts of the Windows platform layer that need nothing but Win32, run under Wine: echoes to
// loopback through the system's ICMP service, and the search for the owner's window.
#include "platform/win/EchoRequest.h"
#include "platform/win/WindowSearch.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <iphlpapi.h>

#include <icmpapi.h>

using Platform::EchoRequest;
using Platform::findProcessWindow;

namespace {
// Totals over all checks; main turns failed into the exit code.
int passed = 0;
int failed = 0;

void check(bool ok, const char* name, const std::string& detail = std::string()) {
    if (ok) {
        ++passed;
        // Each check prints one line, "ok - name" or "FAIL - name: detail", with the detail only
        // when given.
        std::printf("ok - %s\n", name);
    } else {
        ++failed;
        std::printf("FAIL - %s%s%s\n", name, detail.empty() ? "" : ": ", detail.c_str());
    }
}

constexpr unsigned long loopback(unsigned char last) {
    // Builds a 127.0.0.x address in host byte order: loopback(1) is 0x7f000001, that is 127.0.0.1.
    return 0x7f000000UL | last;
}

// Waits for an echo that was started, as the engine's event notifier would.
int waitForEcho(EchoRequest& request, EchoRequest::Start start) {
    // -2 means the echo never started and -3 that its event was not signalled within ten seconds,
    // so any negative result counts as no reply.
    if (start == EchoRequest::Start::Failed)
        return -2;
    if (start == EchoRequest::Start::Pending &&
        WaitForSingleObject(request.event(), 10000) != WAIT_OBJECT_0)
        return -3;
    // A start that is neither failed nor pending is read at once, without waiting.
    return request.roundTripMs();
}

void echoes(HANDLE icmp) {
    {
        EchoRequest request;
        const int first = waitForEcho(request, request.start(icmp, loopback(1), 2000));
        check(first >= 0, "an echo to 127.0.0.1 gets its reply", std::to_string(first));
        // The reply is parsed once: asking again gives the same answer.
        check(request.roundTripMs() == first, "the round-trip time can be read twice");
    }
    {
        // Many echoes in flight at once, each ended by its own event.
        std::vector<std::unique_ptr<EchoRequest>> requests;
        std::vector<EchoRequest::Start> starts;
        for (unsigned char host = 1; host <= 16; ++host) {
            requests.push_back(std::make_unique<EchoRequest>());
            starts.push_back(requests.back()->start(icmp, loopback(host), 2000));
        }
        std::string missing;
        for (size_t i = 0; i < requests.size(); ++i) {
            if (waitForEcho(*requests[i], starts[i]) < 0)
                missing += " 127.0.0." + std::to_string(i + 1);
        }
        check(missing.empty(), "sixteen echoes in flight all get their replies", missing);
    }
    {
        EchoRequest request;
        // An invalid handle must make start report Failed at once instead of leaving an echo
        // pending.
        check(request.start(INVALID_HANDLE_VALUE, loopback(1), 100) == EchoRequest::Start::Failed,
              "without an echo handle nothing is sent");
    }
}

HWND makeWindow(const std::wstring& title, HWND parent = nullptr) {
    // The STATIC class needs no registration; a window with a parent is made as its child, any
    // other as a top-level popup.
    return CreateWindowExW(0, L"STATIC", title.c_str(), parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10,
                           parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void windows() {
    const DWORD self = GetCurrentProcessId();
    const std::wstring longest(1023, L'x'); // the longest title that is read whole
    // Read cut short to 1023 characters, this title would pass for the other one.
    const std::wstring cutShort(1023, L'y');
    // 1024 characters whose first 1023 equal cutShort, so a search that truncated titles would
    // wrongly return tooLongWindow for cutShort.
    const std::wstring tooLong = cutShort + L'z';
    const HWND named = makeWindow(L"Tarn VPN");
    const HWND untitled = makeWindow(L"");
    const HWND parent = makeWindow(L"Parent");
    const HWND child = makeWindow(L"Child only", parent);
    const HWND longWindow = makeWindow(longest);
    const HWND tooLongWindow = makeWindow(tooLong);
    // Without all six windows the search cases would mean nothing, so none are run.
    if (!named || !untitled || !parent || !child || !longWindow || !tooLongWindow) {
        check(false, "windows can be made", std::to_string(GetLastError()));
        return;
    }

    // Each case gives a process id, a title and the window findProcessWindow must return, null for
    // no match.
    const struct {
        const char* name;
        DWORD pid;
        std::wstring title;
        HWND expected;
    } cases[] = {
        {"the window with exactly the title is found", self, L"Tarn VPN", named},
        {"a part of the title is not enough", self, L"Tarn", nullptr},
        {"titles compare with case", self, L"tarn vpn", nullptr},
        {"another process's windows are passed over", 0xfffffffcUL, L"Tarn VPN", nullptr},
        {"an empty title matches nothing", self, L"", nullptr},
        {"child windows are not searched", self, L"Child only", nullptr},
        {"a title of 1023 characters is found", self, longest, longWindow},
        {"a title of 1024 characters is passed over, not read cut short", self, cutShort, nullptr},
    };
    for (const auto& c : cases)
        check(findProcessWindow(c.pid, c.title.c_str()) == c.expected, c.name);

    // The child is not listed because destroying its parent destroys it too.
    for (HWND window : {tooLongWindow, longWindow, parent, untitled, named})
        DestroyWindow(window);
}
} // namespace

int main() {
    const HANDLE icmp = IcmpCreateFile();
    check(icmp != INVALID_HANDLE_VALUE, "the ICMP service opens", std::to_string(GetLastError()));
    // The echo checks need the handle; the window checks run even when the ICMP service does not
    // open.
    if (icmp != INVALID_HANDLE_VALUE) {
        echoes(icmp);
        IcmpCloseHandle(icmp);
    }
    windows();
    std::printf("%d passed, %d failed\n", passed, failed);
    // A non-zero exit marks the run as failed to whatever launched it.
    return failed == 0 ? 0 : 1;
}
