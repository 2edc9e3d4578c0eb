// What another local user, or the folder the program is started from, can do to the openvpn that
// runs as root: the program it runs, the profile it reads and the management channel it obeys.
#include "connect/OVPNConnection.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"
#include "platform/RuntimeFolder.h"
#include "platform/linux/TrustedPath.h"
#include "settings/AppSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const uint nobodyUid = 65534;

// Writes the content first and only then sets mode and owner, so the mode is exact whatever the
// umask. The owner defaults to uid 0, so a caller that is not root must pass its own uid or chown
// fails and false comes back; the group is left as it is.
bool makeFile(const QString& path, const QByteArray& content, mode_t mode, uint owner = 0) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    file.close();
    const QByteArray native = QFile::encodeName(path);
    return ::chmod(native.constData(), mode) == 0 && ::chown(native.constData(), owner, -1) == 0;
}

// Uses lstat, so a link reports its own mode, not its target's; any failure, a missing path
// included, yields 0, which matches no mode a test expects.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Runs a Python snippet as the user nobody and returns what it printed.
QString asNobody(const QString& script) {
    QProcess process;
    process.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                              "/usr/bin/python3", "-c", script});
    // After ten seconds the child is killed, and whatever it printed so far is still returned.
    if (!process.waitForFinished(10000))
        process.kill();
    // Standard error follows standard output so a Python traceback shows in the result, and
    // trimming lets callers test it with startsWith.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
        .trimmed();
}
} // namespace

// Each private slot is one test and each _data slot feeds the rows of the slot named like it;
// tests that must act for other users skip themselves unless the effective uid is 0.
class TestRootBoundary : public QObject {
    Q_OBJECT

    static bool isRoot() { return ::geteuid() == 0; }

private Q_SLOTS:
    // Only a program that root alone could have put in place is run as root.
    void trustedProgram_data() {
        // Each layout is one change made to a known-good setup, a root-owned 0755 script in a 0755
        // folder, and trusted is the verdict expected after it. The sticky row is still expected
        // to be trusted: others may write the folder, but the sticky bit keeps them from renaming
        // or removing a file they do not own.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("root's, 0755 in a 0755 folder") << "plain" << true;
        QTest::newRow("program writable by all") << "file-0777" << false;
        QTest::newRow("program writable by its group") << "file-0775" << false;
        QTest::newRow("folder writable by all") << "dir-0777" << false;
        QTest::newRow("sticky folder writable by all") << "dir-1777" << true;
        QTest::newRow("program of another user") << "file-nobody" << false;
        QTest::newRow("folder of another user") << "dir-nobody" << false;
        QTest::newRow("not executable") << "file-0644" << false;
        QTest::newRow("link to a trusted program") << "link-good" << true;
        QTest::newRow("link to an untrusted program") << "link-bad" << false;
        QTest::newRow("missing") << "missing" << false;
    }

    void trustedProgram() {
        if (!isRoot())
            QSKIP("needs root to give files to root and to another user");
        QFETCH(QString, layout);
        QFETCH(bool, trusted);
        QTemporaryDir base;
        // The base folder gets the same plain mode as the ovpn folder, so the only difference
        // between rows is the change the row makes.
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString dir = base.filePath("ovpn");
        QVERIFY(QDir().mkpath(dir));
        const QByteArray nativeDir = QFile::encodeName(dir);
        QVERIFY(::chmod(nativeDir.constData(), 0755) == 0);
        const QString program = dir + "/openvpn";
        QVERIFY(makeFile(program, "#!/bin/sh\n", 0755));
        const QString untrusted = base.filePath("untrusted");
        // A world-writable script outside the ovpn folder, used only as the target of the link-bad
        // row.
        QVERIFY(makeFile(untrusted, "#!/bin/sh\n", 0777));

        // judged is the path handed to isTrustedProgram: it stays the program except for the link
        // rows, where it is a link in the base folder, and the missing row, where it is a name
        // never created.
        QString judged = program;
        if (layout == "file-0777")
            QVERIFY(::chmod(QFile::encodeName(program).constData(), 0777) == 0);
        else if (layout == "file-0775")
            QVERIFY(::chmod(QFile::encodeName(program).constData(), 0775) == 0);
        else if (layout == "file-0644")
            QVERIFY(::chmod(QFile::encodeName(program).constData(), 0644) == 0);
        else if (layout == "dir-0777")
            QVERIFY(::chmod(nativeDir.constData(), 0777) == 0);
        else if (layout == "dir-1777")
            QVERIFY(::chmod(nativeDir.constData(), 01777) == 0);
        else if (layout == "file-nobody")
            QVERIFY(::chown(QFile::encodeName(program).constData(), nobodyUid, -1) == 0);
        else if (layout == "dir-nobody")
            QVERIFY(::chown(nativeDir.constData(), nobodyUid, -1) == 0);
        else if (layout == "link-good" || layout == "link-bad") {
            judged = base.filePath("link");
            QVERIFY(QFile::link(layout == "link-good" ? program : untrusted, judged));
        } else if (layout == "missing")
            judged = dir + "/absent";
        QCOMPARE(Platform::isTrustedProgram(judged), trusted);
    }

    // A folder the user starts the program from is no place to look for what root runs.
    void workingFolderProgramIsIgnored() {
        // Plants a script owned by the running user in the working folder, at the relative place a
        // bundled openvpn would sit; run, it would leave a file named pwned.
        QVERIFY(QDir().mkpath("ovpn/x64"));
        QVERIFY(makeFile("ovpn/x64/openvpn", "#!/bin/sh\ntouch pwned\n", 0755, ::geteuid()));
        // The variable is cleared so openvpnProgram has to choose by itself, and it is put back at
        // once so later tests see the environment they started with.
        const QByteArray saved = qgetenv("TARN_OPENVPN");
        qunsetenv("TARN_OPENVPN");
        const QString chosen = Platform::openvpnProgram();
        qputenv("TARN_OPENVPN", saved);
        // canonicalFilePath resolves links, so a choice that reaches the working folder through a
        // link still fails. It is empty for a path that does not exist, which would pass this
        // check, so the absolute-path check follows it.
        QVERIFY2(!QFileInfo(chosen).canonicalFilePath().startsWith(QDir::currentPath()),
                 qPrintable(chosen));
        QVERIFY(QDir::isAbsolutePath(chosen));
        // Beside the program it counts, when root owns it.
        QCOMPARE(Platform::bundledOpenvpn(QDir::currentPath()),
                 isRoot() ? QDir::currentPath() + "/ovpn/x64/openvpn" : QString());
        // Removes the planted tree so later tests started from the same folder do not find it.
        QVERIFY(QDir("ovpn").removeRecursively());
    }

    // The profile goes to a new private file, whatever waits at its name.
    void profileIsWrittenPrivately_data() {
        // planted names what already waits at the profile's name before it is written; the empty
        // row means nothing does.
        QTest::addColumn<QString>("planted");
        QTest::newRow("nothing") << "";
        QTest::newRow("link to a file elsewhere") << "symlink";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("file open to all") << "open-file";
        QTest::newRow("hard link to a file elsewhere") << "hardlink";
    }

    void profileIsWrittenPrivately() {
        QFETCH(QString, planted);
        const QString path = AppSettings::configFileName();
        QVERIFY(path.startsWith(Platform::runtimeFolder().path + "/"));
        QCOMPARE(modeOf(Platform::runtimeFolder().path) & 0777, mode_t(0700));
        // The victim sits in the working folder with mode 0644; the planted links point at it or
        // at a name beside it, and afterwards both its content and its mode must be as they were.
        const QString victim = QDir::current().filePath("victim");
        QVERIFY(makeFile(victim, "precious\n", 0644, ::geteuid()));
        // Clearing the name first gives every row the same start before its own thing is planted.
        QFile::remove(path);
        if (planted == "symlink")
            QVERIFY(QFile::link(victim, path));
        else if (planted == "dangling")
            QVERIFY(QFile::link(QDir::current().filePath("made-by-root"), path));
        else if (planted == "open-file")
            QVERIFY(makeFile(path, "old", 0666, ::geteuid()));
        else if (planted == "hardlink")
            QVERIFY(::link(QFile::encodeName(victim).constData(),
                           QFile::encodeName(path).constData()) == 0);

        // With a umask of 0 nothing is taken away from the mode the file is created with, so the
        // 0600 checked below must come from writePrivateFile itself; the old mask is restored
        // straight after.
        const mode_t savedMask = ::umask(0);
        QString problem;
        const bool written = Platform::writePrivateFile(path, "client\n", &problem);
        ::umask(savedMask);
        QVERIFY2(written, qPrintable(problem));
        // Because modeOf uses lstat, S_IFREG | 0600 proves a regular file rather than a link, with
        // owner read and write only and no special bits.
        QCOMPARE(modeOf(path), mode_t(S_IFREG | 0600));
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::ReadOnly));
        QCOMPARE(victimFile.readAll(), QByteArray("precious\n"));
        QCOMPARE(modeOf(victim) & 0777, mode_t(0644));
        // For the dangling row the link's target must not have been created by writing through the
        // link.
        QVERIFY(!QFile::exists("made-by-root"));
        QFile profile(path);
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QCOMPARE(profile.readAll(), QByteArray("client\n"));
        // Removed so the next row and later tests start without a profile.
        QFile::remove(path);
    }

    // Another user can neither reach nor take over the channel of the real openvpn, and the
    // loopback port the channel once used means nothing any more.
    void managementChannelIsTheUsersAlone() {
        if (!isRoot())
            QSKIP("needs root to act as another user");
        if (!QFileInfo::exists("/usr/sbin/openvpn"))
            QSKIP("openvpn is not installed");
        // Another user sits on the loopback port first, as could once take every connect.
        QProcess squatter;
        // The squatter runs as nobody, holds the loopback port, announces it on standard output
        // and then sleeps for thirty seconds so the port stays taken for the whole test.
        squatter.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                   "/usr/bin/python3", "-c",
                                   "import socket,time\n"
                                   "s=socket.socket(); s.bind(('127.0.0.1',4241)); s.listen()\n"
                                   "print('listening',flush=True); time.sleep(30)\n"});
        // Waiting for that line ensures the port is held before the connection is started.
        QVERIFY(squatter.waitForReadyRead(10000));
        QVERIFY(squatter.readAll().contains("listening"));

        // No tunnel: a peer-to-peer profile without a device, which openvpn runs unprivileged.
        QString problem;
        QVERIFY(Platform::writePrivateFile(AppSettings::configFileName(),
                                           "dev null\nremote 127.0.0.1\nrport 9\nproto udp\n"
                                           "nobind\nverb 3\n",
                                           &problem));
        // The system openvpn is chosen through the variable only around connect(), and the old
        // value is put back once connect() returns.
        const QByteArray saved = qgetenv("TARN_OPENVPN");
        qputenv("TARN_OPENVPN", "/usr/sbin/openvpn");
        OVPNConnection connection;
        // Counted here and checked to be zero near the end: neither the squatter nor nobody's
        // attempts may make the connection report an error.
        QSignalSpy errors(&connection, &Connection::errorOccurred);
        connection.connect();
        qputenv("TARN_OPENVPN", saved);
        // A state report arrived: the channel is up and the peer greeted as OpenVPN.
        QTRY_COMPARE_WITH_TIMEOUT(connection.status(), OVPNConnection::Configurating, 10000);
        const QString socketPath = Platform::runtimeFile("management.sock");
        QVERIFY(QFileInfo::exists(socketPath));

        // nobody connects to the socket and prints what it reads; any exception, a refusal among
        // them, prints refused and the exception text.
        const QString connectAttempt = QString("import socket\n"
                                               "s=socket.socket(socket.AF_UNIX)\n"
                                               "try:\n"
                                               "  s.connect('%1'); s.settimeout(2)\n"
                                               "  print('connected', s.recv(200))\n"
                                               "except Exception as e: print('refused', e)\n")
                                           .arg(socketPath);
        // nobody tries to bind a new socket inside the runtime folder and to create current.ovpn
        // there; each failure prints refused.
        const QString squatAttempt = QString("import socket\n"
                                             "s=socket.socket(socket.AF_UNIX)\n"
                                             "try: s.bind('%1/evil.sock'); print('bound')\n"
                                             "except Exception as e: print('refused', e)\n"
                                             "try: open('%1/current.ovpn','w'); print('opened')\n"
                                             "except Exception as e: print('refused', e)\n")
                                         .arg(Platform::runtimeFolder().path);
        QString outcome = asNobody(connectAttempt);
        // The refusal must be Permission denied, so one for another reason, such as a missing
        // socket, fails the test.
        QVERIFY2(outcome.startsWith("refused") && outcome.contains("Permission denied"),
                 qPrintable(outcome));
        outcome = asNobody(squatAttempt);
        QVERIFY2(!outcome.contains("bound") && !outcome.contains("opened"), qPrintable(outcome));

        // Should the folders ever let others through, openvpn itself still turns them away.
        QStringList opened;
        // Walks from the runtime folder up through its parents, stopping at / or /tmp, and adds
        // search permission for group and others (0011) to every folder that others cannot search,
        // recording each so it can be closed again.
        for (QString dir = Platform::runtimeFolder().path; dir != "/" && dir != "/tmp";
             dir = QFileInfo(dir).path()) {
            if ((modeOf(dir) & 0001) == 0) {
                ::chmod(QFile::encodeName(dir).constData(), (modeOf(dir) & 07777) | 0011);
                opened << dir;
            }
        }
        // The folders are closed again before the check, so a failing check does not leave them
        // open; even with the path open, nobody's output must not carry the management greeting.
        outcome = asNobody(connectAttempt);
        for (const QString& dir : qAsConst(opened))
            ::chmod(QFile::encodeName(dir).constData(), (modeOf(dir) & 07777) & ~0011);
        QVERIFY2(!outcome.contains("Management Interface"), qPrintable(outcome));

        QCOMPARE(errors.count(), 0);
        QSignalSpy disconnected(&connection, &Connection::disconnected);
        // Disconnecting must emit disconnected once within ten seconds, after which both the
        // profile and the socket must be gone.
        connection.disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 10000);
        QVERIFY(!QFileInfo::exists(AppSettings::configFileName()));
        QVERIFY(!QFileInfo::exists(socketPath));
        // The squatter is killed rather than left to sleep out its thirty seconds holding the
        // port.
        squatter.kill();
        squatter.waitForFinished(5000);
    }
};

// QTEST_MAIN supplies main, which runs the slots in the order they are declared; the moc include
// is needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestRootBoundary)
#include "tst_rootboundary.moc"
