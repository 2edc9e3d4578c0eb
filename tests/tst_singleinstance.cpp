#include "app/SingleInstance.h"
#include "platform/linux/UserInstanceNames.h"
#include "settings/LogsWriter.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QSystemSemaphore>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString instanceKey = QString::fromLatin1(SingleInstance::instanceKey);
const QString onlyInstance = "This is the only instance of Tarn VPN, starting server and app...";
const QString staleSocket = "Socket connect error 0, starting server and app...";
const QString sentShow =
    "Socket connected, this is not the first application instance, sending show command...";
const QString notConnected = "Socket is not connected 0";

QString response(qint64 pid) {
    return QString("Show command response received, pid = %1, activating and quitting...").arg(pid);
}

QByteArray reply(qint64 pid) {
    return "RES:" + QByteArray::number(pid) + ';';
}

// The application log without time stamps.
QStringList logMessages() {
    QStringList messages;
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        messages.append(entry.section(" => ", 1).chopped(2));
    return messages;
}

Platform::InstanceNames namesIn(const QString& privateDir) {
    return Platform::userInstanceNames(instanceKey, ::geteuid(), privateDir);
}

// Runs this program as a guard of its own: "owner" serves until its standard input closes,
// "later" ends right after the guard has decided. Each prints its log lines and the decision.
int runGuard(int argc, char* argv[], const QByteArray& mode) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(4); });
    const auto print = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    SingleInstance* guard = SingleInstance::instance();
    const bool owner = guard->tryToRun();
    for (const QString& message : logMessages())
        print("log: " + message);
    print(owner ? "owner" : "not owner");
    if (!owner)
        return 0;
    if (mode != "owner")
        return 3;

    QObject::connect(guard, &SingleInstance::activateWindow, [&] { print("activate"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    return app.exec();
}

// A guard in a process of its own, stopped when the test is done with it.
class GuardProcess {
public:
    GuardProcess(const QString& mode, const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(), {"--guard", mode});
    }
    ~GuardProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Closing the owner's input is its polite request to end.
    void closeInput() { m_process.closeWriteChannel(); }

    QStringList lines() {
        m_output += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_output).split('\n', Qt::SkipEmptyParts);
    }
    QStringList log() {
        QStringList messages;
        for (const QString& line : lines())
            if (line.startsWith("log: "))
                messages.append(line.mid(5));
        return messages;
    }
    bool decided() {
        const QStringList all = lines();
        return all.contains("owner") || all.contains("not owner");
    }
    QString describe() {
        return "output:\n" + lines().join('\n') + "\nerrors:\n" +
               QString::fromUtf8(m_process.readAllStandardError());
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Where guards in other processes meet, apart from this process's own guard: a private runtime
// folder, or else a temporary folder of their own.
struct Scene {
    QTemporaryDir dir;
    bool privateRuntime = true;

    explicit Scene(bool privateRuntime = true)
        : privateRuntime(privateRuntime) {}
    ~Scene() {
        if (privateRuntime)
            return;
        // Semaphores keyed in this folder would outlive it when a process here was killed.
        const QString key = names().key;
        withTemporaryFolder([&] {
            const QString lockKey = QString::fromLatin1(
                QCryptographicHash::hash((key + "_memLockKey").toUtf8(), QCryptographicHash::Sha1)
                    .toHex());
            for (const QString& semaphoreKey : {lockKey, key})
                QSystemSemaphore(semaphoreKey, 1, QSystemSemaphore::Create);
        });
    }

    Platform::InstanceNames names() const {
        return namesIn(privateRuntime ? dir.path() : QString());
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (privateRuntime) {
            environment.insert("XDG_RUNTIME_DIR", dir.path());
        } else {
            environment.remove("XDG_RUNTIME_DIR");
            environment.insert("TMPDIR", dir.path());
        }
        return environment;
    }
    QString socketPath() const {
        const QString name = names().serverName;
        return privateRuntime ? name : dir.path() + '/' + name;
    }
    // Runs what names objects in the temporary folder as the processes here see it.
    template <typename Function> void withTemporaryFolder(Function function) const {
        const QByteArray saved = qgetenv("TMPDIR");
        if (!privateRuntime)
            qputenv("TMPDIR", QFile::encodeName(dir.path()));
        function();
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
    }
};

// What a client gets from the owner: its bytes, read as they come.
class Client {
public:
    explicit Client(const QString& serverName) {
        QObject::connect(&m_socket, &QLocalSocket::readyRead,
                         [this] { m_received += m_socket.readAll(); });
        m_socket.connectToServer(serverName);
        m_socket.waitForConnected(2000);
    }
    QLocalSocket& socket() { return m_socket; }
    const QByteArray& received() const { return m_received; }
    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }

private:
    QLocalSocket m_socket;
    QByteArray m_received;
};
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    bool m_ownsGuard = false;
    QStringList m_firstLog;
    QString m_serverName;

    SingleInstance* owner() { return SingleInstance::instance(); }

    // Lets the owner notice clients of earlier cases going away.
    static void settle() { QTest::qWait(200); }

private Q_SLOTS:
    void initTestCase() {
        LogsWriter::savedLogs.clear();
        m_ownsGuard = owner()->tryToRun();
        m_firstLog = logMessages();
        m_serverName = Platform::instanceNames(instanceKey).serverName;
    }

    void firstStartOwnsTheGuard() {
        QVERIFY(m_ownsGuard);
        QCOMPARE(m_firstLog,
                 QStringList({"Connecting local socket to " + m_serverName + "...", onlyInstance}));
        // The name lies in the private runtime folder, not in the shared temporary one.
        QVERIFY2(m_serverName.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + '/'),
                 qPrintable(m_serverName));
        QVERIFY(QFileInfo(m_serverName).exists());
    }

    void laterProcessAsksTheOwner() {
        settle();
        QSignalSpy shown(owner(), &SingleInstance::activateWindow);
        GuardProcess later("later", QProcessEnvironment::systemEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(!later.running(), 15000);
        QVERIFY2(later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0,
                 qPrintable(later.describe()));
        QCOMPARE(later.log(),
                 QStringList({"Connecting local socket to " + m_serverName + "...", sentShow,
                              response(QCoreApplication::applicationPid())}));
        QVERIFY(later.lines().contains("not owner"));
        QCOMPARE(shown.count(), 1);
    }

    void ownerJudgesEachChunk_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("shows");

        QByteArray everyByte;
        for (int i = 0; i < 1024; ++i)
            everyByte.append(char(i % 256));
        const QByteArray flood(4 * 1024 * 1024, 'A');

        QTest::newRow("show") << QList<QByteArray>{"CMD:SHOW;"} << true;
        QTest::newRow("show without the semicolon") << QList<QByteArray>{"CMD:SHOW"} << true;
        QTest::newRow("two shows in one chunk") << QList<QByteArray>{"CMD:SHOW;CMD:SHOW;"} << true;
        QTest::newRow("show sent twice") << QList<QByteArray>{"CMD:SHOW;", "CMD:SHOW;"} << true;
        QTest::newRow("show then a flood") << QList<QByteArray>{"CMD:SHOW;" + flood} << true;
        QTest::newRow("ignored command, then show")
            << QList<QByteArray>{"CMD:HIDE;", "CMD:SHOW;"} << true;
        QTest::newRow("other command") << QList<QByteArray>{"CMD:HIDE;"} << false;
        QTest::newRow("longer word") << QList<QByteArray>{"CMD:SHOWS;"} << false;
        QTest::newRow("empty word") << QList<QByteArray>{"CMD:;"} << false;
        QTest::newRow("semicolon before the word") << QList<QByteArray>{"CMD;SHOW"} << false;
        QTest::newRow("lower case") << QList<QByteArray>{"cmd:show;"} << false;
        QTest::newRow("not at the start") << QList<QByteArray>{" CMD:SHOW;"} << false;
        QTest::newRow("zero byte in the word")
            << QList<QByteArray>{QByteArray("CMD:\0SHOW;", 10)} << false;
        QTest::newRow("show split over two chunks") << QList<QByteArray>{"CMD:SH", "OW;"} << false;
        QTest::newRow("binary garbage") << QList<QByteArray>{everyByte} << false;
        QTest::newRow("flood") << QList<QByteArray>{flood} << false;
        QTest::newRow("nothing at all") << QList<QByteArray>{} << false;
    }

    void ownerJudgesEachChunk() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, shows);
        settle();
        QSignalSpy shown(owner(), &SingleInstance::activateWindow);

        Client client(m_serverName);
        QVERIFY(client.connected());
        for (const QByteArray& chunk : chunks) {
            client.socket().write(chunk);
            client.socket().flush();
            QTest::qWait(100);
        }

        // Whatever the first client did, the owner still serves the next one.
        Client witness(m_serverName);
        QVERIFY(witness.connected());
        witness.socket().write("CMD:SHOW;");
        const QByteArray expected = reply(QCoreApplication::applicationPid());
        QTRY_COMPARE(witness.received(), expected);
        QTest::qWait(100);

        QCOMPARE(client.received(), shows ? expected : QByteArray());
        QCOMPARE(shown.count(), shows ? 2 : 1);
    }

    void twoClientsAtOnce() {
        settle();
        QSignalSpy shown(owner(), &SingleInstance::activateWindow);
        Client first(m_serverName);
        Client second(m_serverName);
        QVERIFY(first.connected() && second.connected());
        second.socket().write("CMD:SHOW;");
        first.socket().write("CMD:SHOW;");
        const QByteArray expected = reply(QCoreApplication::applicationPid());
        QTRY_COMPARE(first.received(), expected);
        QTRY_COMPARE(second.received(), expected);
        QCOMPARE(shown.count(), 2);
    }

    void crowdPushesOutTheOldestClient() {
        settle();
        std::vector<std::unique_ptr<Client>> idle;
        for (int i = 0; i < SingleInstance::clientLimit; ++i) {
            idle.push_back(std::make_unique<Client>(m_serverName));
            QVERIFY(idle.back()->connected());
        }
        Client next(m_serverName);
        QTRY_VERIFY_WITH_TIMEOUT(!idle.front()->connected(), 2000);
        for (std::size_t i = 1; i < idle.size(); ++i)
            QVERIFY(idle[i]->connected());
        next.socket().write("CMD:SHOW;");
        QTRY_COMPARE(next.received(), reply(QCoreApplication::applicationPid()));
    }

    void clientsLeaveNoDescriptorsBehind_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("clients disconnect") << "disconnect";
        QTest::newRow("clients linger past the deadline") << "linger";
        QTest::newRow("clients crowd each other out") << "crowd";
    }

    void clientsLeaveNoDescriptorsBehind() {
        QFETCH(QString, how);
        settle();
        const auto openDescriptors = [] {
            return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        };
        const int before = openDescriptors();

        if (how == "disconnect") {
            for (int i = 0; i < 3 * SingleInstance::clientLimit; ++i) {
                Client client(m_serverName);
                QVERIFY(client.connected());
                if (i % 2)
                    client.socket().write("CMD:SHOW;");
                QTest::qWait(20);
            }
        } else {
            const int count = (how == "crowd" ? 3 : 1) * SingleInstance::clientLimit;
            std::vector<std::unique_ptr<Client>> clients;
            for (int i = 0; i < count; ++i)
                clients.push_back(std::make_unique<Client>(m_serverName));
            QElapsedTimer waited;
            waited.start();
            // The owner ends every connection it has let go; the test's ends stay open meanwhile.
            const auto droppedUpTo = [&](std::size_t end) {
                for (std::size_t i = 0; i < end; ++i)
                    if (clients[i]->connected())
                        return false;
                return true;
            };
            if (how == "crowd") {
                QTRY_VERIFY_WITH_TIMEOUT(droppedUpTo(clients.size() - SingleInstance::clientLimit),
                                         2000);
                QVERIFY(waited.elapsed() < SingleInstance::clientDeadlineMs);
            }
            QTRY_VERIFY_WITH_TIMEOUT(droppedUpTo(clients.size()),
                                     SingleInstance::clientDeadlineMs + 3000);
            QVERIFY(waited.elapsed() >= SingleInstance::clientDeadlineMs - 1000);
        }
        QTRY_COMPARE(openDescriptors(), before);
    }

    // The owner's side is played by the test, so the later process meets every kind of answer.
    void laterProcessReadsTheAnswer_data() {
        QTest::addColumn<QByteArray>("answer"); // empty: the connection is closed instead
        QTest::addColumn<bool>("segmentHeld");
        QTest::addColumn<QStringList>("expectedLog"); // after "Connecting ..."
        QTest::addColumn<int>("exitCode");

        QTest::newRow("reply") << QByteArray("RES:4242;") << true
                               << QStringList{sentShow, response(4242)} << 0;
        QTest::newRow("text after the reply")
            << QByteArray("RES:12;x") << true << QStringList{sentShow, response(0)} << 0;
        QTest::newRow("no number") << QByteArray("RES:;") << true << QStringList{sentShow} << 0;
        QTest::newRow("closed without a reply")
            << QByteArray() << true << QStringList{sentShow, notConnected} << 0;
        // The segment, not the socket, decides: nobody holds it, so this process goes on.
        QTest::newRow("answer from a process that holds no segment")
            << QByteArray("RES:4242;") << false << QStringList{sentShow, response(4242)} << 3;
    }

    void laterProcessReadsTheAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, segmentHeld);
        QFETCH(QStringList, expectedLog);
        QFETCH(int, exitCode);

        Scene scene;
        const Platform::InstanceNames names = scene.names();
        QSharedMemory segment;
        segment.setNativeKey(names.segmentFile);
        if (segmentHeld)
            QVERIFY2(segment.create(8), qPrintable(segment.errorString()));

        QLocalServer fakeOwner;
        QVERIFY(fakeOwner.listen(names.serverName));
        QByteArray request;
        connect(&fakeOwner, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* peer = fakeOwner.nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, peer, [&, peer] {
                request += peer->readAll();
                if (request.size() < 9)
                    return;
                if (answer.isEmpty())
                    peer->abort();
                else
                    peer->write(answer);
            });
        });

        GuardProcess later("later", scene.environment());
        QTRY_VERIFY_WITH_TIMEOUT(!later.running(), 15000);
        QCOMPARE(request, QByteArray("CMD:SHOW;"));
        QCOMPARE(later.log(),
                 QStringList{"Connecting local socket to " + names.serverName + "..."} +
                     expectedLog);
        QVERIFY2(later.exitStatus() == QProcess::NormalExit && later.exitCode() == exitCode,
                 qPrintable(later.describe()));
    }

    void leftoversOfAKilledOwner_data() {
        QTest::addColumn<bool>("privateRuntime");
        QTest::addColumn<bool>("keepSocket");
        QTest::addColumn<bool>("keepSegment");
        for (const bool privateRuntime : {true, false}) {
            const char* where = privateRuntime ? "runtime folder" : "temporary folder";
            QTest::addRow("%s: socket and segment", where) << privateRuntime << true << true;
            QTest::addRow("%s: segment only", where) << privateRuntime << false << true;
            QTest::addRow("%s: socket only", where) << privateRuntime << true << false;
        }
    }

    void leftoversOfAKilledOwner() {
        QFETCH(bool, privateRuntime);
        QFETCH(bool, keepSocket);
        QFETCH(bool, keepSegment);
        Scene scene(privateRuntime);
        const Platform::InstanceNames names = scene.names();
        const QString socketPath = scene.socketPath();

        {
            GuardProcess crashed("owner", scene.environment());
            QTRY_VERIFY_WITH_TIMEOUT(crashed.decided(), 10000);
            QVERIFY2(crashed.lines().contains("owner"), qPrintable(crashed.describe()));
            crashed.kill();
        }
        QVERIFY(QFileInfo::exists(socketPath));
        if (!keepSocket)
            QVERIFY(QFile::remove(socketPath));
        if (!keepSegment) {
            // Attaching proves the segment outlived its owner; letting go removes it.
            scene.withTemporaryFolder([&] {
                QSharedMemory leftover;
                if (names.segmentFile.isEmpty())
                    leftover.setKey(names.key);
                else
                    leftover.setNativeKey(names.segmentFile);
                QVERIFY2(leftover.attach(), qPrintable(leftover.errorString()));
                leftover.detach();
            });
            if (QTest::currentTestFailed())
                return;
        }

        GuardProcess next("owner", scene.environment());
        QTRY_VERIFY_WITH_TIMEOUT(next.decided(), 10000);
        QVERIFY2(next.lines().contains("owner"), qPrintable(next.describe()));
        QCOMPARE(next.log().value(1), keepSocket ? staleSocket : onlyInstance);

        // The new owner is reachable.
        GuardProcess later("later", scene.environment());
        QTRY_VERIFY_WITH_TIMEOUT(!later.running(), 15000);
        QVERIFY2(later.exitCode() == 0 && later.log().contains(response(next.pid())),
                 qPrintable(later.describe()));
        QTRY_VERIFY(next.lines().contains("activate"));

        // A clean end leaves neither socket nor segment behind.
        next.closeInput();
        QTRY_VERIFY_WITH_TIMEOUT(!next.running(), 10000);
        QCOMPARE(next.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socketPath));
        if (!names.segmentFile.isEmpty())
            QVERIFY(!QFileInfo::exists(names.segmentFile));
        QCOMPARE(QDir(scene.dir.path()).entryList({"qipc_sharedmemory_*"}, QDir::Files),
                 QStringList());
    }

    void simultaneousStartsLeaveOneReachableOwner() {
        for (int round = 0; round < 5; ++round) {
            Scene scene;
            std::vector<std::unique_ptr<GuardProcess>> guards;
            for (int i = 0; i < 4; ++i)
                guards.push_back(std::make_unique<GuardProcess>("owner", scene.environment()));
            const auto decided = [&] {
                for (auto& guard : guards)
                    if (!guard->decided())
                        return false;
                return true;
            };
            QTRY_VERIFY_WITH_TIMEOUT(decided(), 15000);

            GuardProcess* survivor = nullptr;
            for (auto& guard : guards) {
                if (!guard->lines().contains("owner"))
                    continue;
                QVERIFY2(!survivor, "two processes own the guard");
                survivor = guard.get();
            }
            QVERIFY(survivor);
            for (auto& guard : guards) {
                if (guard.get() == survivor)
                    continue;
                QTRY_VERIFY_WITH_TIMEOUT(!guard->running(), 10000);
                QCOMPARE(guard->exitCode(), 0);
            }

            Client client(scene.names().serverName);
            QVERIFY2(client.connected(), qPrintable(survivor->describe()));
            client.socket().write("CMD:SHOW;");
            QTRY_COMPARE(client.received(), reply(survivor->pid()));
            survivor->closeInput();
            QTRY_VERIFY_WITH_TIMEOUT(!survivor->running(), 10000);
        }
    }

    void namesAreScopedToTheUser_data() {
        QTest::addColumn<QString>("dirPattern"); // %1: the user id
        QTest::addColumn<bool>("inDir");
        QTest::newRow("no private folder") << QString() << false;
        QTest::newRow("runtime folder") << QString("/run/user/%1") << true;
        QTest::newRow("runtime folder with a final slash") << QString("/run/user/%1/") << true;
        QTest::newRow("folder too deep for a socket path")
            << QString("/run/%1/" + QString(100, 'd')) << false;
    }

    void namesAreScopedToTheUser() {
        QFETCH(QString, dirPattern);
        QFETCH(bool, inDir);
        Platform::InstanceNames names[2];
        const uint users[2] = {1000, 1001};
        for (int i = 0; i < 2; ++i) {
            const QString dir = dirPattern.isEmpty() ? QString() : dirPattern.arg(users[i]);
            names[i] = Platform::userInstanceNames(instanceKey, users[i], dir);
            const QString base = QDir::cleanPath(dir) + '/';
            QVERIFY(names[i].key.startsWith(instanceKey));
            QCOMPARE(names[i].serverName.startsWith(base), inDir);
            QCOMPARE(names[i].segmentFile.startsWith(base), inDir);
            if (!inDir) {
                // A plain name, which the toolkit puts into the temporary folder.
                QVERIFY(!names[i].serverName.contains('/'));
                QVERIFY(names[i].segmentFile.isEmpty());
            }
            QVERIFY(names[i].serverName != names[i].segmentFile);
        }
        QVERIFY(names[0].key != names[1].key);
        QVERIFY(names[0].serverName != names[1].serverName);
        if (inDir)
            QVERIFY(names[0].segmentFile != names[1].segmentFile);
    }

    void privateDirectory_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("owner only") << "dir" << 0700 << false << true;
        QTest::newRow("group may read") << "dir" << 0750 << false << false;
        QTest::newRow("others may enter") << "dir" << 0701 << false << false;
        QTest::newRow("open to all") << "dir" << 0777 << false << false;
        QTest::newRow("another user's") << "dir" << 0700 << true << false;
        QTest::newRow("a file") << "file" << 0600 << false << false;
        QTest::newRow("missing") << "missing" << 0 << false << false;
        QTest::newRow("relative") << "relative" << 0 << false << false;
        QTest::newRow("empty") << "empty" << 0 << false << false;
    }

    void privateDirectory() {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QFETCH(bool, otherUser);
        QFETCH(bool, isPrivate);
        QTemporaryDir scratch;
        QString path = scratch.path() + "/candidate";
        if (kind == "dir")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "file")
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        else if (kind == "relative")
            path = "candidate";
        else if (kind == "empty")
            path.clear();
        if (mode)
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        const uint uid = ::geteuid() + (otherUser ? 1 : 0);
        QCOMPARE(Platform::isPrivateDirectory(path, uid), isPrivate);

        // The runtime folder from the environment is used only when it is private.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
        const Platform::InstanceNames names = Platform::instanceNames(instanceKey);
        qputenv("XDG_RUNTIME_DIR", saved);
        QCOMPARE(names.serverName.startsWith(path + '/'),
                 Platform::isPrivateDirectory(path, ::geteuid()));
    }
};

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--guard") == 0)
        return runGuard(argc, argv, argv[2]);

    // A runtime folder of its own, so the guards here never meet a real copy of the program.
    static QTemporaryDir runtime;
    if (!runtime.isValid())
        qFatal("no runtime folder");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
