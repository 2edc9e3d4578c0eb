// One line from openvpn's management channel, as raw bytes off the socket.
#include "ManagementChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray raw = FuzzSupport::bytes(data, size);
    const QString text = managementLineText(raw);
    FUZZ_CHECK(!text.contains(QChar(0)), text);
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        FUZZ_CHECK(text == managementLineText(raw.left(nul)), text);
    ManagementChecks::checkLine(text);
    // The greeting reads the line trimmed.
    ManagementChecks::checkLine(text.trimmed());
    return 0;
}
