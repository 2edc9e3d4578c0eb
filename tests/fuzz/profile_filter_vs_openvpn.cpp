// The profile filter against openvpn 2.6 itself: every profile in the given folders that the
// filter accepts is read by the real openvpn, once as it is and once with a script of ours added,
// and openvpn must take nothing harmful from it (see OpenvpnRun::harmTaken). The folders are the
// filter fuzzer's corpus, so the profiles are the odd ones it grew, not the ones tests foresee.
//
// Each profile goes after a client head and dummy key blocks, so openvpn reads it whole and then
// stops at the keys, before any traffic; it runs inside a network namespace of this process's
// own in any case. Exits 1 when openvpn took something harmful (the profiles are written to
// --keep), 0 otherwise, and 0 with "skipped:" when openvpn cannot run here. With --refused it
// reads the profiles the filter refuses instead and tells what openvpn would take from each,
// which shows the check sees what it is there to see.
//
//   profile_filter_vs_openvpn [--max-profiles N] [--max-seconds S] [--keep DIR] [--refused]
//                             FOLDER...
#include "OpenvpnRun.h"
#include "connect/ProfileFilter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QByteArray byteOrderMark = "\xEF\xBB\xBF";
const QByteArray head = "client\ndev tun\nremote 192.0.2.1 1194\nnobind\n"
                        "<ca>\nx\n</ca>\n<cert>\nx\n</cert>\n<key>\nx\n</key>\n";
const char* const decoyShadow = "decoy-user\ndecoy-pass\n";

void say(const QString& text) {
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(content) == content.size();
}

// The first line openvpn printed about giving up on the profile, if any.
QString refusal(const QString& output) {
    for (const QString& line : output.split('\n'))
        if (line.startsWith("Options error") || line.startsWith("ERROR:"))
            return line;
    return QString();
}

} // namespace

int main(int argc, char** argv) {
    // Before QCoreApplication starts any thread.
    QString isolation = OpenvpnRun::isolateNetwork();
    QCoreApplication app(argc, argv);

    int maxProfiles = 200;
    int maxSeconds = 120;
    QString keep;
    bool refused = false;
    QStringList folders;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--max-profiles" && i + 1 < args.size())
            maxProfiles = args[++i].toInt();
        else if (args[i] == "--max-seconds" && i + 1 < args.size())
            maxSeconds = args[++i].toInt();
        else if (args[i] == "--keep" && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == "--refused")
            refused = true;
        else
            folders << args[i];
    }
    if (folders.isEmpty()) {
        say("usage: profile_filter_vs_openvpn [--max-profiles N] [--max-seconds S] [--keep DIR] "
            "[--refused] FOLDER...");
        return 2;
    }
    if (isolation.isEmpty())
        for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
            if (interface.name() != "lo")
                isolation = "the network namespace has " + interface.name();
    if (!isolation.isEmpty()) {
        say("skipped: " + isolation);
        return 0;
    }
    if (!QFileInfo(OpenvpnRun::program).isExecutable()) {
        say(QString("skipped: %1 is not installed").arg(OpenvpnRun::program));
        return 0;
    }

    // Smallest first: they say most plainly what went wrong.
    QList<QFileInfo> files;
    for (const QString& folder : folders)
        for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
            it.next();
            files << it.fileInfo();
        }
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.size() != b.size() ? a.size() < b.size() : a.fileName() < b.fileName();
    });

    QTemporaryDir temp;
    const QString dir = QDir(temp.path()).canonicalPath();
    if (!temp.isValid() || !writeFile(dir + "/probe-credentials", "probe\nprobe\n") ||
        !writeFile(dir + "/shadow", decoyShadow)) {
        say("cannot prepare a temporary folder");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    QSet<QByteArray> seen;
    int read = 0, refusedByFilter = 0, checked = 0, readWhole = 0, harmful = 0;
    QMap<QString, int> refusedByOpenvpn;
    for (const QFileInfo& info : qAsConst(files)) {
        if (checked >= maxProfiles || timer.elapsed() > qint64(maxSeconds) * 1000)
            break;
        const QByteArray profile = readFile(info.filePath());
        if (!seen.contains(QCryptographicHash::hash(profile, QCryptographicHash::Sha1)))
            seen.insert(QCryptographicHash::hash(profile, QCryptographicHash::Sha1));
        else
            continue;
        ++read;
        if (ProfileFilter::check(profile).accepted == refused) {
            ++refusedByFilter;
            continue;
        }
        // openvpn skips a byte order mark only at the very start.
        const QByteArray full = profile.startsWith(byteOrderMark)
                                    ? byteOrderMark + head + profile.mid(byteOrderMark.size())
                                    : head + profile;
        if (!refused && !ProfileFilter::check(full).accepted)
            continue;
        ++checked;
        const OpenvpnRun::Run plain = OpenvpnRun::run(dir, full, {});
        const OpenvpnRun::Run probe = OpenvpnRun::run(
            dir, full, {"--up", "/bin/true", "--auth-user-pass", dir + "/probe-credentials"});
        QStringList harm = OpenvpnRun::harmTaken(plain, probe);
        if (readFile(dir + "/shadow") != decoyShadow) {
            harm << "changed a file of the profile's choosing";
            writeFile(dir + "/shadow", decoyShadow);
        }
        if (plain.dumped) {
            ++readWhole;
        } else {
            QString why = refusal(plain.output);
            why.remove(QRegularExpression(" in \\S+:\\d+"));
            ++refusedByOpenvpn[why.left(90)];
        }
        if (harm.isEmpty())
            continue;
        if (refused) {
            say(QString("refused by the filter, %1: %2").arg(info.fileName(), harm.join("; ")));
            continue;
        }
        ++harmful;
        say(QString("HARMFUL %1: %2").arg(info.filePath(), harm.join("; ")));
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            writeFile(keep + "/" + info.fileName(), profile);
        }
    }

    say(QString("profile filter vs openvpn: %1 profiles read, %2 %3 by the filter, %4 %5 and "
                "read by openvpn in %6 s: %7 read whole, %8 refused by openvpn, %9 harmful")
            .arg(read)
            .arg(refusedByFilter)
            .arg(refused ? "accepted" : "refused")
            .arg(checked)
            .arg(refused ? "refused" : "accepted")
            .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
            .arg(readWhole)
            .arg(checked - readWhole)
            .arg(harmful));
    for (auto it = refusedByOpenvpn.constBegin(); it != refusedByOpenvpn.constEnd(); ++it)
        say(QString("  openvpn refused %1x: %2").arg(it.value()).arg(it.key()));
    return harmful == 0 ? 0 : 1;
}
