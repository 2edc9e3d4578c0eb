/*
 * Tests SingleInstance, which lets one copy of the program run per user: a lock file held with
 * flock decides ownership, and a local socket beside it carries "CMD:SHOW;" and the "RES:<pid>;"
 * answer. The test process owns a guard from initTestCase on, in a runtime folder that main points
 * TARN_RUNTIME_DIR at, and later functions talk to that owner. Other starts rerun this program
 * with "--guard"; "--intrude" runs act as another user through setpriv. Both report by printing
 * lines that Child collects. Scene builds separate private and shared folders for cases that need
 * their own.
 */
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
#include <QStandardPaths>
#include <QSystemSemaphore>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Every guard here, in this process or in a child, uses SingleInstance's own key.
const QString instanceKey = QString::fromLatin1(SingleInstance::instanceKey);
// The exact log lines a guard writes. onlyInstance is for a first start; staleSocket is for a
// socket file that nothing answers on; sentShow is for a start that reached an owner; notConnected
// is for one whose connection closed without an answer.
const QString onlyInstance = "This is the only instance of Tarn VPN, starting server and app...";
const QString staleSocket = "Socket connect error 0, starting server and app...";
const QString sentShow =
    "Socket connected, this is not the first application instance, sending show command...";
const QString notConnected = "Socket is not connected 0";
// Prefix of the line logged when the lock cannot be used; the rest gives the reason with the
// quoted path.
const QString withoutLock = "Single-instance lock unavailable (";
// User and group id that setpriv gives the other-user processes; file owners are compared against
// it.
const uint nobody = 65534;

// The line a later start logs when it reads an answer; response(4242) ends in "pid = 4242,
// activating and quitting...".
QString response(qint64 pid) {
    return QString("Show command response received, pid = %1, activating and quitting...").arg(pid);
}

// The owner's answer as it travels over the socket: reply(4242) is "RES:4242;".
QByteArray reply(qint64 pid) {
    return "RES:" + QByteArray::number(pid) + ';';
}

// Gives the symbolic errno name from strerrorname_np, such as EACCES, so outcomes compare as text.
// An errno it has no name for comes back as its number.
QString errnoName(int error) {
    const char* name = ::strerrorname_np(error);
    return name ? QString::fromLatin1(name) : QString::number(error);
}

// The application log without time stamps.
QStringList logMessages() {
    // The same stripping as in the session tests: the text after the first " => ", with the last
    // two characters dropped.
    QStringList messages;
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        messages.append(entry.section(" => ", 1).chopped(2));
    return messages;
}

// Whether another open file can lock path now, as a later start would try it.
QString lockState(const QString& path) {
    // O_NOFOLLOW makes a link at the path fail to open, instead of testing the lock on whatever
    // the link points to.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return "cannot open: " + errnoName(errno);
    // errno is saved before close so the flock result is not overwritten. "free" means this probe
    // got the lock itself, and close gives it up again. EWOULDBLOCK, reported as "held", means
    // another open file holds it.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int error = errno;
    ::close(fd);
    return taken ? "free" : (error == EWOULDBLOCK ? "held" : errnoName(error));
}

// What lstat reports for one path. For a missing path, mode and owner stay 0.
struct FileInfo {
    QString type; // "file", "dir", "socket", "fifo", "link", "other" or "missing"
    int mode = 0;
    uint owner = 0;
};

FileInfo fileInfo(const QString& path) {
    struct stat info {};
    // lstat describes a link itself rather than its target, so a link shows up as "link".
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {"missing"};
    const char* type = S_ISREG(info.st_mode)    ? "file"
                       : S_ISDIR(info.st_mode)  ? "dir"
                       : S_ISSOCK(info.st_mode) ? "socket"
                       : S_ISFIFO(info.st_mode) ? "fifo"
                       : S_ISLNK(info.st_mode)  ? "link"
                                                : "other";
    // The mode keeps the permission bits together with setuid, setgid and sticky, so values such
    // as 0700 and 01777 compare directly.
    return {type, int(info.st_mode & 07777), info.st_uid};
}

// The names that earlier versions of the guard, and one built to the letter of the Windows
// design, give their objects in the shared temporary folder for user uid.
QStringList sharedNames(uint uid) {
    // For uid 1000 this gives the key followed by "-1000", and the bare key.
    return {instanceKey + '-' + QString::number(uid), instanceKey};
}

// A second name for each shared name: the 40 hex digits of the SHA-1 of the name with
// "_memLockKey" appended. The other-user process takes a semaphore under it as well.
QString sharedLockKey(const QString& key) {
    return QString::fromLatin1(
        QCryptographicHash::hash((key + "_memLockKey").toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Runs this program as a guard of its own: "owner" serves until its standard input closes,
// "later" ends right after the guard has decided, "owner-spawning" is an owner that starts a
// program outliving it. Each prints its log lines and the decision.
int runGuard(int argc, char* argv[], const QByteArray& mode) {
    QCoreApplication app(argc, argv);
    // A guard still running after 30 s exits with code 4, so no case waits for ever on a child
    // that hangs.
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(4); });
    const auto print = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    SingleInstance* guard = SingleInstance::instance();
    // tryToRun decides once. Its log lines are printed before the decision, so the output shows
    // them in the order they happened.
    const bool owner = guard->tryToRun();
    for (const QString& message : logMessages())
        print("log: " + message);
    // The detached sleep outlives this process. Its pid is printed so the test can see that it
    // still runs and can end it itself.
    if (owner && mode == "owner-spawning") {
        qint64 child = 0;
        QProcess::startDetached("sleep", {"60"}, QString(), &child);
        print("child: " + QString::number(child));
    }
    print(owner ? "owner" : "not owner");
    // Exit codes the tests read: 0 for a start that gave way, 3 for a "later" start that became
    // owner after all, and app.exec's result for an owner, which is 0 on quit.
    if (!owner)
        return 0;
    if (!mode.startsWith("owner"))
        return 3;

    // Each show request the owner accepts prints "activate", which expectHandOver waits for.
    QObject::connect(guard, &SingleInstance::activateWindow, [&] { print("activate"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // A read of 0 bytes or an error means the test closed this process's input. That is the signal
    // for an owner to end through its normal exit path.
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    return app.exec();
}

// What another user does, run as that user: "result: ..." tells how the attempt went; whatever
// it made stays until standard input closes.
int runIntruder(int argc, char* argv[], const QByteArray& attack, const QString& target) {
    QCoreApplication app(argc, argv);
    const auto result = [](const QString& outcome) {
        std::printf("result: %s\n", qPrintable(outcome));
        std::fflush(stdout);
    };
    // The target is this user's uid for the attempts on shared names, and a path inside the scene
    // for the others.
    const QByteArray native = QFile::encodeName(target);
    // Intruder::environment sets TMPDIR, which makes this the scene's shared folder.
    const QString tmp = QDir::tempPath() + '/';
    const QStringList names = sharedNames(target.toUInt());

    // These vectors keep every object made alive until the process ends, so the names stay taken
    // while the guard under test runs.
    std::vector<std::unique_ptr<QSystemSemaphore>> semaphores;
    std::vector<std::unique_ptr<QSharedMemory>> segments;
    std::vector<std::unique_ptr<QLocalServer>> servers;
    // outcome stays "ok" unless a step fails. When there are several steps, the text of the last
    // failure is the one reported.
    QString outcome = "ok";
    if (attack == "probe") {
        // The probe reports its effective uid, which the test compares with nobody to confirm that
        // setpriv worked.
        outcome = QString::number(::geteuid());
    } else if (attack == "semaphore") {
        // Count 0: a guard that waits for it waits for ever.
        for (const QString& name : names)
            for (const QString& key : {sharedLockKey(name), name}) {
                // The hashed and the plain form of each shared name are both taken, four
                // semaphores in all.
                semaphores.push_back(
                    std::make_unique<QSystemSemaphore>(key, 0, QSystemSemaphore::Create));
                if (semaphores.back()->error() != QSystemSemaphore::NoError)
                    outcome = semaphores.back()->errorString();
            }
    } else if (attack == "segment") {
        for (const QString& name : names) {
            segments.push_back(std::make_unique<QSharedMemory>(name));
            // An 8-byte segment is created under each shared name; create fails if the name is
            // taken.
            if (!segments.back()->create(8))
                outcome = segments.back()->errorString();
        }
    } else if (attack == "files" || attack == "folders") {
        for (const QString& name : names) {
            const QByteArray path = QFile::encodeName(tmp + name);
            // O_EXCL makes creation fail when the name already exists, instead of opening what is
            // there.
            const int made = attack == "files" ? ::open(path.constData(), O_CREAT | O_EXCL, 0644)
                                               : ::mkdir(path.constData(), 0755);
            if (made < 0)
                outcome = errnoName(errno);
            else if (attack == "files")
                ::close(made);
        }
    } else if (attack == "sockets") {
        for (const QString& name : names) {
            servers.push_back(std::make_unique<QLocalServer>());
            QLocalServer* server = servers.back().get();
            // WorldAccessOption lets any user connect, so this user's guard could reach the socket
            // if it ever looked at this name.
            server->setSocketOptions(QLocalServer::WorldAccessOption);
            if (!server->listen(tmp + name))
                outcome = server->errorString();
            // Answers like a running copy, so a guard that asks here would give way.
            QObject::connect(server, &QLocalServer::newConnection, server, [server] {
                while (QLocalSocket* peer = server->nextPendingConnection())
                    QObject::connect(peer, &QLocalSocket::readyRead, peer,
                                     [peer] { peer->write("RES:1;"); });
            });
        }
    } else {
        int status = -1;
        if (attack == "mkdir") {
            status = ::mkdir(native.constData(), 0777);
        } else if (attack == "create") {
            status = ::open(native.constData(), O_RDWR | O_CREAT, 0666);
        } else if (attack == "lock") {
            // The lock attempt opens the file read-only and asks for a non-blocking exclusive
            // flock, which fails while another open file holds the lock.
            status = ::open(native.constData(), O_RDONLY);
            if (status >= 0)
                status = ::flock(status, LOCK_EX | LOCK_NB);
        } else if (attack == "connect") {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            status = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        } else if (attack == "unlink") {
            status = ::unlink(native.constData());
        } else {
            // An attempt name not listed here fails with EINVAL, since status stays -1.
            errno = EINVAL;
        }
        if (status < 0)
            outcome = errnoName(errno);
    }
    result(outcome);

    // Whatever was made stays until the test closes this input, or for at most 60 s.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

// A helper process of the test, stopped when the test is done with it.
class Child {
public:
    // The process starts at once with the given environment and "/" as its working directory; its
    // output is collected later.
    Child(const QStringList& command, const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory("/");
        m_process.start(command.first(), command.mid(1));
    }
    // Closing the input first lets the child end through its own exit path and take away what it
    // made. After 5 s without an end it is killed.
    virtual ~Child() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // A polite end first, so what a child made goes with it.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Closing the input is the polite request to end.
    void closeInput() { m_process.closeWriteChannel(); }

    // readAllStandardOutput drains the pipe, so output collects in m_output and is split afresh on
    // each call, skipping empty lines.
    QStringList lines() {
        m_output += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_output).split('\n', Qt::SkipEmptyParts);
    }
    // The text after "prefix" on the first line that starts with it.
    QString value(const QString& prefix) {
        for (const QString& line : lines())
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return QString();
    }
    // Output and standard error together, for failure messages.
    QString describe() {
        m_errors += m_process.readAllStandardError();
        return "output:\n" + lines().join('\n') + "\nerrors:\n" + QString::fromUtf8(m_errors);
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

// A guard in a process of its own.
class GuardProcess : public Child {
public:
    // main sends "--guard" with one mode argument to runGuard in the child.
    GuardProcess(const QString& mode, const QProcessEnvironment& environment)
        : Child({QCoreApplication::applicationFilePath(), "--guard", mode}, environment) {}

    QStringList log() {
        QStringList messages;
        for (const QString& line : lines())
            if (line.startsWith("log: "))
                messages.append(line.mid(5));
        return messages;
    }
    // A guard has decided once it has printed either line. owns() matches whole lines, so the line
    // "not owner" never counts as "owner".
    bool decided() {
        const QStringList all = lines();
        return all.contains("owner") || all.contains("not owner");
    }
    bool owns() { return lines().contains("owner"); }
};

// This program run as another user, doing one attack.
class Intruder : public Child {
public:
    // setpriv sets the real and effective uid and gid to nobody and drops supplementary groups
    // before it runs this program with "--intrude".
    static QStringList command(const QString& attack, const QString& target) {
        return {"setpriv",
                "--reuid=" + QString::number(nobody),
                "--regid=" + QString::number(nobody),
                "--clear-groups",
                QCoreApplication::applicationFilePath(),
                "--intrude",
                attack,
                target};
    }
    Intruder(const QString& attack, const QString& target, const QString& tmp)
        : Child(command(attack, target), environment(tmp)) {}

    // Only PATH is carried over. HOME is "/", TMPDIR is the scene's shared folder, and
    // QT_QPA_PLATFORM is offscreen.
    static QProcessEnvironment environment(const QString& tmp) {
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        environment.insert("HOME", "/");
        environment.insert("TMPDIR", tmp);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }
    QString result() { return value("result: "); }
};

// Where guards in other processes meet, apart from this process's own guard: a runtime folder
// "run" that the guards make and a shared temporary folder "tmp" as open as the system's. The
// scene itself may be passed through by anyone, so the runtime folder alone keeps others out.
struct Scene {
    QTemporaryDir dir;

    // Mode 0711 lets other users pass through the scene to a path they already know, without
    // listing it. tmp gets 01777, as a system temporary folder has: anyone may create entries, but
    // only an entry's owner may remove it.
    Scene() {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
        QDir(dir.path()).mkdir("tmp");
        ::chmod(QFile::encodeName(tmp()).constData(), 01777);
    }

    QString path(const QString& name) const { return dir.path() + '/' + name; }
    QString run() const { return path("run"); }
    QString tmp() const { return path("tmp"); }
    // The runtime folder as an earlier start would have left it.
    bool makeRun() const { return ::mkdir(QFile::encodeName(run()).constData(), 0700) == 0; }

    // The names a guard in the scene will use, worked out by the same function from the scene's
    // runtime folder with no problem given.
    Platform::InstanceNames names() const {
        return Platform::userInstanceNames(instanceKey, Platform::RuntimeFolder{run(), QString()});
    }
    // No private runtime folder from the session: the case that used to put everything into the
    // shared temporary folder.
    QProcessEnvironment environment() const {
        // Starting from the system environment, removing XDG_RUNTIME_DIR and setting
        // TARN_RUNTIME_DIR and TMPDIR sends child guards to the scene instead of the test's own
        // folders.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        environment.insert("TARN_RUNTIME_DIR", run());
        environment.insert("TMPDIR", tmp());
        return environment;
    }
};

// Holds the lock on a file the way a running copy does.
class HeldLock {
public:
    // Creates the file with mode 0600 if it is missing. The lock lasts until the destructor closes
    // the descriptor.
    explicit HeldLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // held() is false when either the open or the non-blocking flock failed.
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

// What a client gets from the owner: its bytes, read as they come.
class Client {
public:
    // readyRead is connected before connecting, so no answer bytes are missed. waitForConnected
    // gives up after 2 s, and connected() then tells whether it succeeded.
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

// m_ownsGuard, m_firstLog and m_serverName are set once in initTestCase and read by the cases that
// use this process's own owner.
class TestSingleInstance : public QObject {
    Q_OBJECT

    bool m_ownsGuard = false;
    QStringList m_firstLog;
    QString m_serverName;

    // The process-wide guard; the in-process clients reach its socket at m_serverName.
    SingleInstance* owner() { return SingleInstance::instance(); }

    // Lets the owner notice clients of earlier cases going away.
    static void settle() { QTest::qWait(200); }

    // A later start in the scene reaches the owner with process id pid and ends.
    static void expectHandOver(const Scene& scene, GuardProcess& owner) {
        // The later start must exit with code 0 after exactly three log lines: connecting, sending
        // show, and the answer carrying the owner's pid.
        GuardProcess later("later", scene.environment());
        QTRY_VERIFY_WITH_TIMEOUT(!later.running(), 15000);
        QVERIFY2(later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0,
                 qPrintable(later.describe()));
        QCOMPARE(later.log(),
                 QStringList({"Connecting local socket to " + scene.names().serverName + "...",
                              sentShow, response(owner.pid())}));
        // The owner process prints "activate" for the show it accepted.
        QTRY_VERIFY(owner.lines().contains("activate"));
    }

private Q_SLOTS:
    // main has already pointed TARN_RUNTIME_DIR at a temporary folder, so this guard cannot meet a
    // copy of the program that is really running.
    void initTestCase() {
        LogsWriter::savedLogs.clear();
        m_ownsGuard = owner()->tryToRun();
        m_firstLog = logMessages();
        m_serverName = Platform::instanceNames(instanceKey).serverName;
    }

    // The socket is named folder + "/instance.socket". The folder must be mode 0700, and the lock
    // file 0600 and held.
    void firstStartOwnsTheGuard() {
        QVERIFY(m_ownsGuard);
        QCOMPARE(m_firstLog,
                 QStringList({"Connecting local socket to " + m_serverName + "...", onlyInstance}));
        // Lock and socket lie in the private runtime folder, nowhere else.
        const QString folder = qEnvironmentVariable("TARN_RUNTIME_DIR");
        QCOMPARE(m_serverName, folder + "/instance.socket");
        QCOMPARE(fileInfo(m_serverName).type, QString("socket"));
        QCOMPARE(fileInfo(folder).type, QString("dir"));
        QCOMPARE(fileInfo(folder).mode, 0700);
        QCOMPARE(fileInfo(folder + "/instance.lock").type, QString("file"));
        QCOMPARE(fileInfo(folder + "/instance.lock").mode, 0600);
        QCOMPARE(lockState(folder + "/instance.lock"), QString("held"));
        // A second call changes nothing.
        QVERIFY(owner()->tryToRun());
        // A second tryToRun adds no log line.
        QCOMPARE(logMessages(), m_firstLog);
    }

    // systemEnvironment includes the TARN_RUNTIME_DIR that main set, so the child finds this
    // process's socket and gets this process's pid back.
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

    // Rows show how the owner reads a connection. It takes each chunk on its own and accepts
    // "CMD:SHOW" at the chunk's very start, case-sensitive, followed by ';' or by the chunk's end,
    // with anything after ignored. A show split as "CMD:SH" and "OW;" is never recognised. Each
    // connection gets one answer at most: two shows, whether in one chunk or in two, give one
    // reply and one activation. A rejected chunk does not end the connection.
    void ownerJudgesEachChunk_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("shows");

        // everyByte is 1024 bytes that run through every byte value four times; flood is 4 MiB of
        // 'A'.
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
            // The pause keeps the chunks apart, and the split-show row depends on that.
            QTest::qWait(100);
        }

        // Whatever the first client did, the owner still serves the next one.
        Client witness(m_serverName);
        QVERIFY(witness.connected());
        witness.socket().write("CMD:SHOW;");
        const QByteArray expected = reply(QCoreApplication::applicationPid());
        QTRY_COMPARE(witness.received(), expected);
        QTest::qWait(100);

        // The witness adds one activation of its own, so shown counts 2 when the first client was
        // answered and 1 when it was not.
        QCOMPARE(client.received(), shows ? expected : QByteArray());
        QCOMPARE(shown.count(), shows ? 2 : 1);
    }

    // The second connection writes first; each client still gets its own reply, and each show
    // activates once.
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

    // Filling clientLimit idle connections and opening one more makes the owner drop the oldest
    // connection. It drops only that one, and it still answers the newcomer.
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
        // /proc/self/fd counts this process's descriptors, including the owner's ends and the
        // clients' ends, since both live here. The count must come back to this value.
        const int before = openDescriptors();

        if (how == "disconnect") {
            // 3 × clientLimit short connections are made one after another, and every odd one asks
            // to be shown. Each client closes when it leaves the loop body.
            for (int i = 0; i < 3 * SingleInstance::clientLimit; ++i) {
                Client client(m_serverName);
                QVERIFY(client.connected());
                if (i % 2)
                    client.socket().write("CMD:SHOW;");
                QTest::qWait(20);
            }
        } else {
            // With "crowd", 3 × clientLimit clients connect. The first 2 × clientLimit must be
            // pushed out within 2 s, before clientDeadlineMs, and the last clientLimit only once
            // the deadline runs out. "linger" makes just clientLimit clients, so only the deadline
            // ends them.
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
            // Requiring at least clientDeadlineMs − 1000 ms shows that the last clients were ended
            // by the deadline rather than by crowding.
            QVERIFY(waited.elapsed() >= SingleInstance::clientDeadlineMs - 1000);
        }
        QTRY_COMPARE(openDescriptors(), before);
    }

    // The owner's side is played by the test, so the later process meets every kind of answer.
    void laterProcessReadsTheAnswer_data() {
        QTest::addColumn<QByteArray>("answer"); // empty: the connection is closed instead
        QTest::addColumn<bool>("lockHeld");
        QTest::addColumn<QStringList>("expectedLog"); // after "Connecting ..."
        QTest::addColumn<int>("exitCode");

        // Traces. "RES:12;x" has text after the reply, so the pid reads as 0. "RES:;" has no
        // number, so no answer line is logged. An aborted connection logs notConnected. Each of
        // these exits 0 as a start that gave way. With no lock held, the later start logs the same
        // answer yet becomes owner and exits with code 3.
        QTest::newRow("reply") << QByteArray("RES:4242;") << true
                               << QStringList{sentShow, response(4242)} << 0;
        QTest::newRow("text after the reply")
            << QByteArray("RES:12;x") << true << QStringList{sentShow, response(0)} << 0;
        QTest::newRow("no number") << QByteArray("RES:;") << true << QStringList{sentShow} << 0;
        QTest::newRow("closed without a reply")
            << QByteArray() << true << QStringList{sentShow, notConnected} << 0;
        // The lock, not the socket, decides: nobody holds it, so this process goes on.
        QTest::newRow("answer from a process that holds no lock")
            << QByteArray("RES:4242;") << false << QStringList{sentShow, response(4242)} << 3;
    }

    void laterProcessReadsTheAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, lockHeld);
        QFETCH(QStringList, expectedLog);
        QFETCH(int, exitCode);

        // The run folder is made first, as an earlier start would leave it, so the fake owner can
        // listen inside it.
        Scene scene;
        const Platform::InstanceNames names = scene.names();
        QVERIFY(scene.makeRun());
        std::unique_ptr<HeldLock> lock;
        if (lockHeld) {
            lock = std::make_unique<HeldLock>(names.lockFile);
            QVERIFY(lock->held());
        }

        QLocalServer fakeOwner;
        QVERIFY(fakeOwner.listen(names.serverName));
        QByteArray request;
        connect(&fakeOwner, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* peer = fakeOwner.nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, peer, [&, peer] {
                request += peer->readAll();
                // The answer waits until all 9 bytes of "CMD:SHOW;" are in, since they may arrive
                // over several reads.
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

    // keepSocket and keepLockFile choose which of the killed owner's files stay; the last row's
    // owner leaves a sleep running.
    void leftoversOfAKilledOwner_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("keepSocket");
        QTest::addColumn<bool>("keepLockFile");
        QTest::newRow("socket and lock file") << "owner" << true << true;
        QTest::newRow("lock file only") << "owner" << false << true;
        QTest::newRow("socket only") << "owner" << true << false;
        // The lock must not pass to what the owner started, such as an OpenVPN.
        QTest::newRow("a program the owner started runs on") << "owner-spawning" << true << true;
    }

    void leftoversOfAKilledOwner() {
        QFETCH(QString, mode);
        QFETCH(bool, keepSocket);
        QFETCH(bool, keepLockFile);
        Scene scene;
        const Platform::InstanceNames names = scene.names();

        qint64 spawned = 0;
        // The scope guard kills the spawned sleep on every exit from the function, including the
        // return after a failed check.
        auto stopSpawned = qScopeGuard([&] {
            if (spawned > 0)
                ::kill(pid_t(spawned), SIGKILL);
        });
        {
            GuardProcess crashed(mode, scene.environment());
            QTRY_VERIFY_WITH_TIMEOUT(crashed.decided(), 10000);
            QVERIFY2(crashed.owns(), qPrintable(crashed.describe()));
            spawned = crashed.value("child: ").toLongLong();
            QCOMPARE(spawned > 0, mode == "owner-spawning");
            // kill sends SIGKILL, so the owner cannot remove its socket file; its lock goes with
            // its descriptors.
            crashed.kill();
        }
        // The spawned program still runs, and the lock is free all the same, so the lock did not
        // pass to it.
        if (spawned > 0)
            QVERIFY(::kill(pid_t(spawned), 0) == 0);
        QCOMPARE(fileInfo(names.serverName).type, QString("socket"));
        QCOMPARE(lockState(names.lockFile), QString("free"));
        if (!keepSocket)
            QVERIFY(QFile::remove(names.serverName));
        if (!keepLockFile)
            QVERIFY(QFile::remove(names.lockFile));

        GuardProcess next("owner", scene.environment());
        QTRY_VERIFY_WITH_TIMEOUT(next.decided(), 10000);
        QVERIFY2(next.owns(), qPrintable(next.describe()));
        // A kept socket file with nothing behind it gives staleSocket; without it the start logs
        // onlyInstance. Either way the new owner holds the lock and answers.
        QCOMPARE(next.log(), QStringList({"Connecting local socket to " + names.serverName + "...",
                                          keepSocket ? staleSocket : onlyInstance}));
        QCOMPARE(lockState(names.lockFile), QString("held"));
        expectHandOver(scene, next);
        if (QTest::currentTestFailed())
            return;

        // A clean end takes the socket and the lock with it; the lock file stays for the next.
        next.closeInput();
        QTRY_VERIFY_WITH_TIMEOUT(!next.running(), 10000);
        QCOMPARE(next.exitCode(), 0);
        // Closing the input ends the owner cleanly. Its socket is removed and its lock released,
        // and the lock file is left as the run folder's only entry.
        QCOMPARE(fileInfo(names.serverName).type, QString("missing"));
        QCOMPARE(lockState(names.lockFile), QString("free"));
        QCOMPARE(
            QDir(scene.run())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
            QStringList{"instance.lock"});
        // Nothing went into the shared temporary folder.
        QCOMPARE(
            QDir(scene.tmp())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
            QStringList());
    }

    // Each of five rounds starts four guards together in a fresh scene. Exactly one must own, the
    // rest must exit 0 as starts that gave way, and the owner must answer a client with its own
    // pid before it is ended.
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
                if (!guard->owns())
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

    void namesLieInTheRuntimeFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem");
        // expectedDir always ends in '/', whether or not the folder had one. An empty folder
        // yields no names and a non-empty problem, which is the given problem when one was given.
        QTest::addColumn<QString>("expectedDir"); // empty: no names at all
        QTest::newRow("system runtime folder") << "/run/user/1000/tarn-vpn"
                                               << ""
                                               << "/run/user/1000/tarn-vpn/";
        QTest::newRow("final slash") << "/run/user/1000/tarn-vpn/"
                                     << ""
                                     << "/run/user/1000/tarn-vpn/";
        QTest::newRow("home cache") << "/home/a b/.cache/tarn-vpn/run"
                                    << ""
                                    << "/home/a b/.cache/tarn-vpn/run/";
        // Too deep for a socket address: listening fails and says so, but the name never moves
        // into the shared temporary folder.
        QTest::newRow("too deep for a socket") << "/home/" + QString(120, 'd') << ""
                                               << "/home/" + QString(120, 'd') + '/';
        QTest::newRow("no folder") << ""
                                   << "cannot make the folder"
                                   << "";
        QTest::newRow("no folder, no reason given") << ""
                                                    << ""
                                                    << "";
    }

    void namesLieInTheRuntimeFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        QFETCH(QString, expectedDir);
        const Platform::InstanceNames names =
            Platform::userInstanceNames(instanceKey, Platform::RuntimeFolder{folder, problem});
        QCOMPARE(names.key, instanceKey);
        if (expectedDir.isEmpty()) {
            QCOMPARE(names.serverName, QString());
            QCOMPARE(names.lockFile, QString());
            QVERIFY(!names.problem.isEmpty());
            if (!problem.isEmpty())
                QCOMPARE(names.problem, problem);
        } else {
            QCOMPARE(names.serverName, expectedDir + "instance.socket");
            QCOMPARE(names.lockFile, expectedDir + "instance.lock");
            QCOMPARE(names.problem, QString());
        }
    }

    // Without a usable lock the program neither hangs nor ends unseen: it says why and starts.
    // Where the runtime folder is there, a running copy still answers and a later start gives
    // way to it; without the folder nothing can tell two copies apart and both run.
    void unusableLock_data() {
        // folder is true when the runtime folder itself is usable, so the socket still works.
        // problemNames is the scene path that the logged reason must quote.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("problemNames"); // a path the logged problem names
        QTest::newRow("runtime folder is a file") << "run-file" << false << "run";
        QTest::newRow("runtime folder is another user's") << "run-other" << false << "run";
        QTest::newRow("runtime folder is a link") << "run-link" << false << "run";
        QTest::newRow("lock file is a folder") << "lock-dir" << true << "run/instance.lock";
        QTest::newRow("lock file is a link") << "lock-link" << true << "run/instance.lock";
        QTest::newRow("lock file is a fifo") << "lock-fifo" << true << "run/instance.lock";
        QTest::newRow("lock file is another user's") << "lock-other" << true << "run/instance.lock";
    }

    void unusableLock() {
        QFETCH(QString, setup);
        QFETCH(bool, folder);
        QFETCH(QString, problemNames);
        // Giving a file to nobody with chown needs root, so those rows are skipped otherwise.
        if (setup.endsWith("-other") && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        Scene scene;
        const QByteArray run = QFile::encodeName(scene.run());
        const QByteArray lockFile = QFile::encodeName(scene.names().lockFile);
        const QByteArray elsewhere = QFile::encodeName(scene.path("elsewhere"));
        // run-file puts a plain file at run, and run-link puts a link to a new empty folder
        // "elsewhere". The other rows get a real run folder and then spoil the lock path with a
        // folder, a link to the missing "elsewhere", a fifo, or a file given to nobody.
        if (setup == "run-file")
            QVERIFY(QFile(scene.run()).open(QIODevice::WriteOnly));
        else if (setup == "run-link")
            QVERIFY(::mkdir(elsewhere, 0700) == 0 && ::symlink(elsewhere, run) == 0);
        else
            QVERIFY(scene.makeRun());
        if (setup == "run-other")
            QVERIFY(::chown(run, nobody, nobody) == 0);
        else if (setup == "lock-dir")
            QVERIFY(::mkdir(lockFile, 0700) == 0);
        else if (setup == "lock-link")
            QVERIFY(::symlink(elsewhere, lockFile) == 0);
        else if (setup == "lock-fifo")
            QVERIFY(::mkfifo(lockFile, 0600) == 0);
        else if (setup == "lock-other")
            QVERIFY(QFile(lockFile).open(QIODevice::WriteOnly) &&
                    ::chown(lockFile, nobody, nobody) == 0);

        GuardProcess first("owner", scene.environment());
        QTRY_VERIFY_WITH_TIMEOUT(first.decided(), 10000);
        QVERIFY2(first.owns(), qPrintable(first.describe()));
        const QStringList log = first.log();
        // The last log line must say the lock is unavailable and quote the path at fault. With a
        // usable folder, the connecting line and onlyInstance come first; otherwise that line is
        // the only one.
        QVERIFY2(!log.isEmpty() && log.last().startsWith(withoutLock) &&
                     log.last().contains('"' + scene.path(problemNames) + '"'),
                 qPrintable(log.join('\n')));
        if (folder)
            QCOMPARE(log.mid(0, 2),
                     QStringList({"Connecting local socket to " + scene.names().serverName + "...",
                                  onlyInstance}));
        else
            QCOMPARE(log.size(), 1);
        // Nothing is made where it does not belong.
        QCOMPARE(fileInfo(scene.path("elsewhere")).type,
                 setup.endsWith("-link") && setup.startsWith("run") ? QString("dir")
                                                                    : QString("missing"));
        // "elsewhere" exists only for run-link, and the guard must leave it empty; for lock-link
        // it must not be created through the link.
        if (setup == "run-link")
            QCOMPARE(QDir(scene.path("elsewhere"))
                         .entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                    QDir::NoDotAndDotDot),
                     QStringList());

        if (folder) {
            expectHandOver(scene, first);
        } else {
            // Without a usable folder a second start owns too and, in later mode, exits 3, so both
            // copies run.
            GuardProcess second("later", scene.environment());
            QTRY_VERIFY_WITH_TIMEOUT(!second.running(), 15000);
            QVERIFY2(second.owns() && second.exitCode() == 3, qPrintable(second.describe()));
        }
    }

    // Another user on the machine tries to keep this user's copy from starting or to reach it:
    // by taking the names that guards used to keep in the shared temporary folder before the
    // user starts, or by going for the runtime folder. The attacks run as "nobody".
    void anotherUserCannotInterfere_data() {
        // An empty target means the attempt is on the shared names for this user's uid.
        // beforeOwner says whether the other user acts before the first start. result is the
        // outcome line that process must print.
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("target"); // in the scene; empty: the victim's user id
        QTest::addColumn<bool>("beforeOwner");
        QTest::addColumn<QString>("result");
        QTest::newRow("old lock semaphores held at 0") << "semaphore"
                                                       << "" << true << "ok";
        QTest::newRow("old segments made") << "segment"
                                           << "" << true << "ok";
        QTest::newRow("files at the old socket names") << "files"
                                                       << "" << true << "ok";
        QTest::newRow("folders at the old socket names") << "folders"
                                                         << "" << true << "ok";
        QTest::newRow("old socket names answering as owner") << "sockets"
                                                             << "" << true << "ok";
        QTest::newRow("make the runtime folder first") << "mkdir"
                                                       << "run" << true << "EACCES";
        QTest::newRow("make the lock file first") << "create"
                                                  << "run/instance.lock" << true << "EACCES";
        QTest::newRow("lock the lock file") << "lock"
                                            << "run/instance.lock" << false << "EACCES";
        QTest::newRow("plant a file in the runtime folder") << "create"
                                                            << "run/planted" << false << "EACCES";
        QTest::newRow("connect to the socket") << "connect"
                                               << "run/instance.socket" << false << "EACCES";
        QTest::newRow("remove the socket") << "unlink"
                                           << "run/instance.socket" << false << "EACCES";
    }

    void anotherUserCannotInterfere() {
        QFETCH(QString, attack);
        QFETCH(QString, target);
        QFETCH(bool, beforeOwner);
        QFETCH(QString, result);
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("setpriv is not installed");
        Scene scene;
        {
            // The probe checks that the helper really runs with nobody's uid; if it does not, the
            // case is skipped rather than failed.
            Intruder probe("probe", QString(), scene.tmp());
            QTRY_VERIFY_WITH_TIMEOUT(!probe.result().isEmpty() || !probe.running(), 10000);
            if (probe.result() != QString::number(nobody))
                QSKIP(qPrintable("this program cannot run as another user: " + probe.describe()));
        }
        const QString victim = QString::number(::geteuid());
        const QString where = target.isEmpty() ? victim : scene.path(target);
        // For paths inside run, the folder is made first with mode 0700, so the other user meets a
        // folder it cannot enter and gets EACCES.
        if (beforeOwner && target.startsWith("run/"))
            QVERIFY(scene.makeRun());

        std::unique_ptr<Intruder> intruder;
        const auto intrude = [&] {
            intruder = std::make_unique<Intruder>(attack, where, scene.tmp());
            QTRY_VERIFY_WITH_TIMEOUT(!intruder->result().isEmpty() || !intruder->running(), 10000);
            QVERIFY2(intruder->result() == result, qPrintable(intruder->describe()));
        };
        // If the other user's outcome does not match, the case stops before any guard starts.
        if (beforeOwner) {
            intrude();
            if (QTest::currentTestFailed())
                return;
        }

        GuardProcess first("owner", scene.environment());
        QTRY_VERIFY_WITH_TIMEOUT(first.decided(), 10000);
        QVERIFY2(first.owns(), qPrintable(first.describe()));
        QCOMPARE(first.log(),
                 QStringList({"Connecting local socket to " + scene.names().serverName + "...",
                              onlyInstance}));
        // Attempts on a running owner are made only after it has decided.
        if (!beforeOwner)
            intrude();

        // The owner keeps its lock and its socket, and a later start of the user still reaches it.
        QCOMPARE(lockState(scene.names().lockFile), QString("held"));
        expectHandOver(scene, first);
        // What lies in the shared temporary folder is the other user's, and only that.
        const QStringList shared =
            QDir(scene.tmp())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        // Attempts on paths leave the shared folder empty. Attempts on shared names leave entries
        // there, each owned by nobody. The runtime folder stays this user's.
        QCOMPARE(shared.isEmpty(), !target.isEmpty());
        for (const QString& entry : shared)
            QCOMPARE(fileInfo(scene.tmp() + '/' + entry).owner, nobody);
        QCOMPARE(fileInfo(scene.run()).owner, uint(::geteuid()));
    }
};

// Child modes are picked out before the test application exists; runGuard and runIntruder each
// build their own application object.
int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--guard") == 0)
        return runGuard(argc, argv, argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--intrude") == 0)
        return runIntruder(argc, argv, argv[2], QString::fromLocal8Bit(argv[3]));

    // A runtime folder of its own, so the guards here never meet a real copy of the program.
    static QTemporaryDir runtime;
    if (!runtime.isValid())
        qFatal("no runtime folder");
    // The folder is static so it lasts for the whole run. Its path is set before any guard exists
    // and is inherited by every child that gets the system environment.
    qputenv("TARN_RUNTIME_DIR", QFile::encodeName(runtime.path() + "/run"));

    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
