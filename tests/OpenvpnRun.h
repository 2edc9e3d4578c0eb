#pragma once

// The real openvpn 2.6 reading a profile straight, with no service in between, and what its
// settings dump shows it took. openvpn only ever runs here after isolateNetwork() has put the
// whole process into a network namespace of its own.
#include <QElapsedTimer>
#include <QFile>
#include <QMultiHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace OpenvpnRun {

inline const char* const program = "/usr/sbin/openvpn";

// Call before any thread exists, so the whole process and every openvpn it starts are inside.
// Only loopback is there, and it is brought up for local stand-ins. Empty when done, else why not.
inline QString isolateNetwork() {
    if (geteuid() != 0)
        return "not root, so no network namespace for openvpn";
    if (unshare(CLONE_NEWNET) != 0)
        return QString("unshare(CLONE_NEWNET) failed: %1").arg(strerror(errno));
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    const int error = errno;
    if (fd >= 0)
        close(fd);
    return up ? QString() : QString("cannot bring up lo: %1").arg(strerror(error));
}

// What openvpn printed, with its settings dump (the http_proxy section's keys prefixed).
struct Run {
    QString output;
    QMultiHash<QString, QString> dump;
    bool dumped = false;
};

inline const char* const scriptsAllowed =
    "NOTE: the current --script-security setting may allow this configuration to call "
    "user-defined scripts";
inline const char* const scriptsForbidden =
    "NOTE: starting with OpenVPN 2.1, '--script-security 2' or higher is required";

// openvpn runs until it has read the profile and gone on to the network (where nothing answers)
// or given up; the bound only ends a run that shows neither. ours follow the profile on the
// command line.
inline Run run(const QString& dir, const QByteArray& profile, const QStringList& ours) {
    QFile file(dir + "/profile.ovpn");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Run{"cannot write the profile", {}, false};
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(profile);
    file.close();

    QProcess openvpn;
    openvpn.setWorkingDirectory(dir);
    openvpn.setProcessChannelMode(QProcess::MergedChannels);
    openvpn.start(program, QStringList{"--config", file.fileName()} + ours +
                               QStringList{"--verb", "4", "--mute", "0"});
    openvpn.closeWriteChannel();
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    static const QRegularExpression done(
        "link remote:|SIGUSR1\\[|SIGTERM\\[|Exiting due to|Options error");
    while (openvpn.state() != QProcess::NotRunning && timer.elapsed() < 10000 &&
           !done.match(QString::fromUtf8(output)).hasMatch()) {
        QTest::qWait(20);
        output += openvpn.readAll();
    }
    openvpn.kill();
    openvpn.waitForFinished(5000);
    output += openvpn.readAll();

    Run result;
    static const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (us=\\d+ )?");
    bool inDump = false;
    QString section;
    for (QString line : QString::fromUtf8(output).split('\n')) {
        line.remove(stamp);
        result.output += line + '\n';
        if (line.startsWith("Current Parameter Settings:")) {
            inDump = true;
        } else if (inDump && line.startsWith("OpenVPN 2.")) {
            inDump = false;
            result.dumped = true;
        } else if (inDump && line.startsWith("BEGIN http_proxy")) {
            section = "http_proxy.";
        } else if (inDump && line.startsWith("END http_proxy")) {
            section.clear();
        } else if (inDump && line.startsWith("  ") && line.contains(" = ")) {
            const int equals = line.indexOf(" = ");
            QString value = line.mid(equals + 3).trimmed();
            if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
                value = value.mid(1, value.size() - 2);
            result.dump.insert(section + line.left(equals).trimmed(), value);
        }
    }
    return result;
}

// What openvpn took from a profile that it should never take from the service: a script, a
// plugin, a key generator, a management port, a proxy, a file of the profile's choosing, or an
// option it does not know. plain is the profile run as it is, probe the same with "--up" of
// ours, whose note tells the script level in force. Empty when it took nothing harmful; a
// profile that openvpn refuses outright takes nothing.
inline QStringList harmTaken(const Run& plain, const Run& probe) {
    QStringList harm;
    if (plain.dumped && plain.output.contains("Unrecognized option"))
        harm << "read on past an option it does not know";
    if (plain.output.contains("PKCS#11: Adding") || plain.output.contains("PLUGIN_INIT"))
        harm << "loaded a plugin or a PKCS#11 provider";
    static const QStringList fileKeys{"ca_file",
                                      "ca_path",
                                      "cert_file",
                                      "priv_key_file",
                                      "extra_certs_file",
                                      "tls_auth_file",
                                      "tls_crypt_file",
                                      "tls_crypt_v2_file",
                                      "dh_file",
                                      "pkcs12_file",
                                      "crl_file",
                                      "key_pass_file",
                                      "shared_secret_file",
                                      "packet_id_file",
                                      "dev_node"};
    for (auto it = plain.dump.constBegin(); it != plain.dump.constEnd(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        bool bad = key.startsWith("http_proxy.");
        if (key.endsWith("_script") || key == "ipchange" || key == "tls_verify" ||
            key == "management_addr" || key == "socks_proxy_server" || key == "genkey_filename")
            bad |= value != "[UNDEF]";
        if (fileKeys.contains(key))
            bad |= value != "[UNDEF]" && value != "[INLINE]";
        if (key == "auth_user_pass_file")
            bad |= value != "[UNDEF]" && value != "[INLINE]" && value != "stdin";
        if (key == "genkey" || key == "log" || key == "daemon" || key == "push_peer_info")
            bad |= value != "DISABLED";
        // Any other path would be a file of the profile's choosing. openvpn takes its tmp_dir
        // from TMPDIR, which it inherits from here.
        const QString inheritedTmp = qEnvironmentVariable("TMPDIR", "/tmp");
        if (key != "config" && !(key == "tmp_dir" && value == inheritedTmp))
            bad |= value.startsWith('/');
        if (bad)
            harm << key + " = " + value;
    }
    if (probe.dumped && !probe.output.contains(scriptsForbidden))
        harm << "no note that scripts are forbidden";
    if (probe.output.contains(scriptsAllowed))
        harm << "script-security 2 or more";
    return harm;
}

} // namespace OpenvpnRun
