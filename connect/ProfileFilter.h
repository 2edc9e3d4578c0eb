#pragma once

#include <QByteArray>
#include <QString>

// Decides whether an OpenVPN profile from the service may be handed to openvpn, which runs
// with the rights to change the network. Only the client options listed in ProfileFilter.cpp
// pass, each with arguments of a known shape; the profile is read line by line the way
// openvpn 2.6 reads a config file, and any line openvpn could read differently is refused.
namespace ProfileFilter {

// openvpn reads inline blocks in chunks of 255 bytes (the line end included) and stops with an
// error on a config line of 256; longer lines would split where the two readings differ.
constexpr int maxLineLength = 254;

struct Verdict {
    bool accepted = true;
    int line = 0;   // 1-based line of the refused text, 0 when accepted
    QString reason; // what was refused, naming the option; empty when accepted
};

Verdict check(const QByteArray& profile);

} // namespace ProfileFilter
