/*
 * Checks how the runtime folder is chosen and when a directory counts as private to a uid. The
 * test program plays a second part: started with the single argument --where, main prints the
 * runtime folder's path, problem and mode in three lines and exits, so tests run it as a child
 * under a chosen environment, working folder or mount namespace and parse those lines. place
 * builds one kind of thing at a path, and modeOf reads back its permission bits without following
 * links. The in-process tests call isPrivateDirectory, runtimeFolderFor and ensurePrivateDirectory
 * directly, using the effective uid plus one to stand for another user, so no second account is
 * needed.
 */
#include "platform/RuntimeFolder.h"
#include "platform/linux/PrivateFolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The things a test can put at a path; test rows carry them as int and cast them back.
enum Kind { Missing, PrivateDir, OpenDir, File, LinkToPrivateDir, DanglingLink };

// Puts a thing of the given kind at path; a directory gets mode.
bool place(const QString& path, Kind kind, int mode = 0700) {
    const QByteArray native = QFile::encodeName(path);
    // Parent folders are made first and a failure there is ignored; Missing then leaves the path
    // itself absent.
    QDir().mkpath(QFileInfo(path).path());
    switch (kind) {
    case Missing:
        return true;
    case PrivateDir:
    case OpenDir:
        // mkdir's mode is narrowed by the umask and chmod's is not, so the folder is made with
        // 0700 and then set to the exact mode; OpenDir ignores mode and always gets 0755.
        return ::mkdir(native.constData(), 0700) == 0 &&
               ::chmod(native.constData(), mode_t(kind == OpenDir ? 0755 : mode)) == 0;
    case File:
        return QFile(path).open(QIODevice::WriteOnly);
    case LinkToPrivateDir: {
        // The link's target is a private folder beside it at path plus .target, so tests can check
        // afterwards that nothing reached through the link was changed.
        const QString target = path + ".target";
        return place(target, PrivateDir) && QFile::link(target, path);
    }
    case DanglingLink:
        // The target path plus .nowhere is never created, so anything appearing there later was
        // made by following the link.
        return QFile::link(path + ".nowhere", path);
    }
    // Reached only by an int that names no Kind, which gives false.
    return false;
}

// Returns the permission and special bits (07777) of the path itself, not of a link's target, and
// -1 when lstat fails, for example on a missing path, a value no real mode takes.
int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Prints where this process keeps its runtime files, as a start of the program would find it.
int printRuntimeFolder() {
    const Platform::RuntimeFolder& folder = Platform::runtimeFolder();
    // The mode is printed in octal without the file type, so a private folder gives the line mode:
    // 700, which sameFolderForEveryStart expects.
    std::printf("path: %s\nproblem: %s\nmode: %o\n", qPrintable(folder.path),
                qPrintable(folder.problem), unsigned(modeOf(folder.path)));
    // The result is 0 even when a problem was found, so callers learn of it from the problem line,
    // not from the exit code.
    return 0;
}
} // namespace

class TestRuntimeFolder : public QObject {
    Q_OBJECT

    QString m_home;
    // Captured when the object is made, before any test changes the working folder.
    QString m_startDir = QDir::currentPath();

private Q_SLOTS:
    void initTestCase() {
        // The home comes from the password database, not from HOME, so the expected folder in
        // sameFolderForEveryStart stays the same for rows that unset HOME or point it elsewhere.
        const passwd* entry = ::getpwuid(::geteuid());
        QVERIFY(entry && entry->pw_dir);
        m_home = QFile::decodeName(entry->pw_dir);
    }

    // Runs after every test row; several rows move into a scratch folder that is deleted when the
    // row ends.
    void cleanup() { QDir::setCurrent(m_startDir); }

    void privateDirectory_data() {
        // Any group or other bit, even search alone as in 0701, is expected to make a folder not
        // private, and so is a link to a private folder.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("owner only") << int(PrivateDir) << 0700 << false << true;
        QTest::newRow("group may read") << int(PrivateDir) << 0750 << false << false;
        QTest::newRow("others may enter") << int(PrivateDir) << 0701 << false << false;
        QTest::newRow("open to all") << int(PrivateDir) << 0777 << false << false;
        QTest::newRow("another user's") << int(PrivateDir) << 0700 << true << false;
        QTest::newRow("a file") << int(File) << 0 << false << false;
        QTest::newRow("a link to a private folder") << int(LinkToPrivateDir) << 0 << false << false;
        QTest::newRow("missing") << int(Missing) << 0 << false << false;
    }

    void privateDirectory() {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(bool, otherUser);
        QFETCH(bool, isPrivate);
        QTemporaryDir scratch;
        const QString path = scratch.path() + "/candidate";
        QVERIFY(place(path, Kind(kind), mode));
        // For rows of another user the uid asked about is one above the effective uid: with
        // effective uid 1000, a folder made by 1000 is asked about for 1001 and must be refused.
        QCOMPARE(Platform::isPrivateDirectory(path, ::geteuid() + (otherUser ? 1 : 0)), isPrivate);
    }

    void privateDirectoryNeedsAnAbsolutePath() {
        // An empty path is refused.
        QVERIFY(!Platform::isPrivateDirectory(QString(), ::geteuid()));
        QTemporaryDir scratch;
        QVERIFY(QDir::setCurrent(scratch.path()));
        QVERIFY(place(scratch.path() + "/candidate", PrivateDir));
        // A relative name is refused even when the working folder holds a private folder of that
        // name.
        QVERIFY(!Platform::isPrivateDirectory("candidate", ::geteuid()));
    }

    // The system's runtime folder of the user is taken only when it is truly the user's own.
    void folderForTheUser_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("private") << int(PrivateDir) << 0700 << false << true;
        QTest::newRow("missing") << int(Missing) << 0 << false << false;
        QTest::newRow("someone else's") << int(PrivateDir) << 0700 << true << false;
        QTest::newRow("mode 0755") << int(PrivateDir) << 0755 << false << false;
        QTest::newRow("a link to a private folder") << int(LinkToPrivateDir) << 0 << false << false;
        QTest::newRow("a file") << int(File) << 0 << false << false;
    }

    void folderForTheUser() {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(bool, otherUser);
        QFETCH(bool, inRuntime);
        QTemporaryDir scratch;
        // A scratch folder stands for the system runtime root, and the user's folder is its entry
        // named by the uid.
        const QString root = scratch.path() + "/run/user";
        QVERIFY(QDir().mkpath(root));
        // The folder is made by this user; a user it does not belong to asks for it.
        const uint uid = ::geteuid() + (otherUser ? 1 : 0);
        const QString userRuntime = root + '/' + QString::number(uid);
        QVERIFY(place(userRuntime, Kind(kind), mode));

        // The home is passed with a trailing slash while the expected fallback has a single slash
        // before .cache. With uid 1000 and a private folder the answer is root/1000/tarn-vpn; with
        // any other row it is the fallback under the home's cache.
        const QString folder = Platform::runtimeFolderFor(uid, root, "/home/someone/");
        QCOMPARE(folder, inRuntime ? userRuntime + "/tarn-vpn"
                                   : QString("/home/someone/.cache/tarn-vpn/run"));
    }

    // A folder of the caller's own with too wide a mode is expected to be narrowed and accepted;
    // someone else's folder, open or not, a link or a file is expected to be refused.
    void ensurePrivateDirectory_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("made");
        QTest::newRow("missing") << int(Missing) << 0 << false << true;
        QTest::newRow("own and private") << int(PrivateDir) << 0700 << false << true;
        QTest::newRow("own, mode 0755, narrowed") << int(PrivateDir) << 0755 << false << true;
        QTest::newRow("own, open to all, narrowed") << int(PrivateDir) << 0777 << false << true;
        QTest::newRow("someone else's") << int(PrivateDir) << 0700 << true << false;
        QTest::newRow("someone else's and open") << int(PrivateDir) << 0777 << true << false;
        QTest::newRow("a link to an own private folder")
            << int(LinkToPrivateDir) << 0 << false << false;
        QTest::newRow("a dangling link") << int(DanglingLink) << 0 << false << false;
        QTest::newRow("a file") << int(File) << 0 << false << false;
    }

    void ensurePrivateDirectory() {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(bool, otherUser);
        QFETCH(bool, made);
        QTemporaryDir scratch;
        const QString path = scratch.path() + "/run";
        QVERIFY(place(path, Kind(kind), mode));
        // Taken before the call so a refusal can be shown to leave the mode untouched; for a
        // missing path it is -1.
        const int modeBefore = modeOf(path);

        const uint uid = ::geteuid() + (otherUser ? 1 : 0);
        QString problem;
        // Success must leave problem empty and the folder private to the uid; refusal must name
        // the path in problem.
        QCOMPARE(Platform::ensurePrivateDirectory(path, uid, &problem), made);
        if (made) {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            QVERIFY(Platform::isPrivateDirectory(path, uid));
        } else {
            QVERIFY(problem.contains(path));
            // What is refused is left as it was: no link is followed, nobody else's folder
            // narrowed.
            QCOMPARE(modeOf(path), modeBefore);
            if (kind == DanglingLink)
                QVERIFY(!QFileInfo::exists(path + ".nowhere"));
            if (kind == LinkToPrivateDir)
                QCOMPARE(modeOf(path + ".target"), 0700);
        }
    }

    void ensurePrivateDirectoryMakesMissingParents() {
        QTemporaryDir scratch;
        // The scratch folder is set to 0755, a mode different from the 0700 that every folder the
        // call creates must get, so an existing folder being changed would show.
        QVERIFY(::chmod(QFile::encodeName(scratch.path()).constData(), 0755) == 0);
        const QString path = scratch.path() + "/home/.cache/tarn-vpn/run";
        QString problem;
        // The path is given with a trailing slash, which must still be accepted.
        QVERIFY2(Platform::ensurePrivateDirectory(path + "/", ::geteuid(), &problem),
                 qPrintable(problem));
        for (const QString& made : {path, scratch.path() + "/home/.cache/tarn-vpn",
                                    scratch.path() + "/home/.cache", scratch.path() + "/home"})
            QCOMPARE(modeOf(made), 0700);
        // A folder that was there already is not touched.
        QCOMPARE(modeOf(scratch.path()), 0755);
    }

    void ensurePrivateDirectoryRefuses_data() {
        QTest::addColumn<QString>("path"); // %1: a scratch folder holding the file "file"
        QTest::newRow("relative") << "relative/run";
        QTest::newRow("under a file") << "%1/file/run";
        QTest::newRow("empty") << "";
    }

    void ensurePrivateDirectoryRefuses() {
        QFETCH(QString, path);
        QTemporaryDir scratch;
        // The file makes the under-a-file row impossible to create, and moving into the scratch
        // folder means a relative row would land there, where its check follows.
        QVERIFY(place(scratch.path() + "/file", File));
        QVERIFY(QDir::setCurrent(scratch.path()));
        if (path.contains("%1"))
            path = path.arg(scratch.path());
        QString problem;
        QVERIFY(!Platform::ensurePrivateDirectory(path, ::geteuid(), &problem));
        QVERIFY(!problem.isEmpty());
        // Nothing may have been made relative to the working folder.
        QVERIFY(!QFileInfo::exists(scratch.path() + "/relative"));
    }

    // Test builds take the folder from TARN_RUNTIME_DIR, which the test runner sets.
    void overrideInTestBuilds() {
        const QString wanted = qEnvironmentVariable("TARN_RUNTIME_DIR");
        if (wanted.isEmpty())
            QSKIP("TARN_RUNTIME_DIR is not set; run through tests/run-isolated.sh");
        // Both sides are compared after cleanPath, so a trailing slash or a dot in the variable
        // makes no difference.
        QCOMPARE(Platform::runtimeFolder().path, QDir::cleanPath(wanted));
        QVERIFY(Platform::runtimeFolder().problem.isEmpty());
        QVERIFY(Platform::isPrivateDirectory(wanted, ::geteuid()));
        // runtimeFile joins a name to the chosen folder.
        QCOMPARE(Platform::runtimeFile("instance.lock"),
                 QDir::cleanPath(wanted) + "/instance.lock");
    }

    void noFolderGivesAProblem_data() {
        QTest::addColumn<QString>("wanted"); // %1: a scratch folder holding the file "file"
        QTest::newRow("under a file") << "%1/file/run";
        QTest::newRow("a file") << "%1/file";
        QTest::newRow("relative") << "run";
    }

    // Runs this program as a child with --where, an unusable TARN_RUNTIME_DIR and the scratch
    // folder as working folder, so a relative value would resolve inside the scratch folder.
    void noFolderGivesAProblem() {
        QFETCH(QString, wanted);
        QTemporaryDir scratch;
        QVERIFY(place(scratch.path() + "/file", File));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TARN_RUNTIME_DIR",
                           wanted.contains("%1") ? wanted.arg(scratch.path()) : wanted);
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(scratch.path());
        child.start(QCoreApplication::applicationFilePath(), {"--where"});
        QVERIFY(child.waitForFinished(10000));
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
        // An empty path after the label means no folder was chosen, and a problem line longer than
        // its label means a problem was reported.
        QCOMPARE(lines.value(0), QString("path: "));
        QVERIFY2(lines.value(1).size() > QString("problem: ").size(), qPrintable(lines.join('\n')));
        // Neither the relative row nor any other may have created run in the scratch folder.
        QVERIFY(!QFileInfo::exists(scratch.path() + "/run"));
    }

    // Without the override, every start of one user finds the same folder, whatever its session
    // set: a login, ssh without a session, su, cron. Each start runs in a mount namespace of its
    // own where the system runtime root and the home's cache are empty, so the user's real
    // folders are never touched.
    void sameFolderForEveryStart_data() {
        QTest::addColumn<bool>("systemRuntime"); // /run/user/<uid> exists, private
        QTest::addColumn<QStringList>("unset");
        QTest::addColumn<QStringList>("set"); // NAME=value
        for (const bool systemRuntime : {true, false}) {
            const char* where = systemRuntime ? "with /run/user/<uid>" : "without /run/user/<uid>";
            // Only the login row points XDG_RUNTIME_DIR at the user's own folder; the other rows
            // point it at a folder not the user's, at /tmp, or unset it, and every row expects the
            // same answer.
            const QString own = QString("/run/user/%1").arg(::geteuid());
            QTest::addRow("%s: login session", where)
                << systemRuntime << QStringList() << QStringList{"XDG_RUNTIME_DIR=" + own};
            QTest::addRow("%s: ssh without a session", where)
                << systemRuntime << QStringList{"XDG_RUNTIME_DIR"} << QStringList();
            QTest::addRow("%s: su from another user", where)
                << systemRuntime << QStringList()
                << QStringList{"XDG_RUNTIME_DIR=/run/user/65534", "HOME=/home/someone-else"};
            QTest::addRow("%s: runtime folder in the temporary folder", where)
                << systemRuntime << QStringList() << QStringList{"XDG_RUNTIME_DIR=/tmp"};
            QTest::addRow("%s: cron", where)
                << systemRuntime << QStringList{"XDG_RUNTIME_DIR", "HOME", "USER", "LOGNAME"}
                << QStringList();
        }
    }

    void sameFolderForEveryStart() {
        QFETCH(bool, systemRuntime);
        QFETCH(QStringList, unset);
        QFETCH(QStringList, set);
        if (::geteuid() != 0)
            QSKIP("mounting in a namespace of its own needs root");
        const QString unshare = QStandardPaths::findExecutable("unshare");
        if (unshare.isEmpty())
            QSKIP("unshare is not installed");
        // The home's cache is covered when there is one; the home itself only when this program
        // does not live in it.
        QString cover = m_home + "/.cache";
        // The home's cache is covered when it exists, otherwise the whole home.
        if (!QFileInfo(cover).isDir())
            cover = m_home;
        const QString program = QCoreApplication::applicationFilePath();
        // The tmpfs mounted over the covered folder would hide a program inside it, so such a run
        // cannot work and is skipped.
        if (program.startsWith(cover + '/'))
            QSKIP("the test program lives in the folder the test would cover");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The override is removed so the child makes its own choice.
        environment.remove("TARN_RUNTIME_DIR");
        for (const QString& name : unset)
            environment.remove(name);
        // section splits at the first '=' only: NAME=a=b sets NAME to a=b.
        for (const QString& pair : set)
            environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        // The script reads what to cover from this variable; a non-empty system runtime value
        // makes it create the user's own folder.
        environment.insert("TARN_TEST_COVER", cover);
        environment.insert("TARN_TEST_SYSTEM_RUNTIME", systemRuntime ? "1" : "");

        // set -e stops at the first failing step. Empty 0755 tmpfs mounts cover /run/user and the
        // home's cache, so the real folders are left alone, and the user's folder is made with
        // 0700 only when the row asks for it. The program runs once, printing its three lines, and
        // then again so the second start finds what the first left; stat then prints the mode and
        // owner uid of the path that second run printed.
        const QString script =
            "set -e\n"
            "mount -t tmpfs -o mode=0755 tarn-test /run/user\n"
            "mount -t tmpfs -o mode=0755 tarn-test \"$TARN_TEST_COVER\"\n"
            "[ -z \"$TARN_TEST_SYSTEM_RUNTIME\" ] || mkdir -m 0700 /run/user/$(id -u)\n"
            "\"$@\"\n"
            // The folder is looked at again from outside the program.
            "stat -c 'outside: %a %u' \"$(\"$@\" | sed -n 's/^path: //p')\"\n";
        QProcess child;
        child.setProcessEnvironment(environment);
        // The private propagation keeps the mounts inside the new namespace. After the script, the
        // word sh becomes $0, and the program and --where become "$@".
        child.start(unshare, {"--mount", "--propagation", "private", "sh", "-c", script, "sh",
                              program, "--where"});
        QVERIFY(child.waitForFinished(20000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const QString errors = QString::fromUtf8(child.readAllStandardError());
        // Only a failure to create the namespace skips the test; any other failing exit fails it.
        if (child.exitCode() != 0 && errors.contains("unshare failed"))
            QSKIP(qPrintable("no mount namespace here: " + errors));
        QVERIFY2(child.exitCode() == 0, qPrintable(output + errors));

        // Since the test runs as root the uid is 0, so the system row expects /run/user/0/tarn-vpn
        // and the other expects the account's home plus /.cache/tarn-vpn/run, with the outside
        // line outside: 700 0.
        const QString expected = systemRuntime ? QString("/run/user/%1/tarn-vpn").arg(::geteuid())
                                               : QDir::cleanPath(m_home) + "/.cache/tarn-vpn/run";
        const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList({"path: " + expected, "problem: ", "mode: 700",
                                     QString("outside: 700 %1").arg(::geteuid())}));
    }
};

// The --where check comes before QCoreApplication is built, so the child prints its lines and
// exits without running any test; any other arguments go to qExec, which selects the tests to run.
int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--where") == 0)
        return printRuntimeFolder();
    QCoreApplication app(argc, argv);
    TestRuntimeFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runtimefolder.moc"
