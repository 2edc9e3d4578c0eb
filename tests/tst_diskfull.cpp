// A full disk or a read-only folder while the profile or the favourites are written: the user
// is told, nothing half-written is left or read back, and the write succeeds once there is room.
// The folders are small tmpfs mounts in a mount namespace of the test's own, which goes away
// with the process.
#include "SimFixture.h"
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "connect/ConnectionController.h"
#include "connect/OVPNConnection.h"
#include "servers/FavouritesStore.h"
#include "servers/ServersController.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QApplication>
#include <QSignalSpy>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
QString mountProblem; // why the small folders could not be made; empty when they were
QString smallFolder;  // a tmpfs for the favourites, beside the working folder

bool mountSmallTmpfs(const QString& path, QString* problem) {
    if (!QDir().mkpath(path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *problem = "cannot make " + path;
        return false;
    }
    if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0700") != 0) {
        *problem = QString("cannot mount a tmpfs on %1: %2").arg(path, strerror(errno));
        return false;
    }
    return true;
}

// Before any thread exists: unshare() refuses a process whose threads share its file system.
QString enterPrivateMounts() {
    if (::geteuid() != 0)
        return "not root, so no mount namespace";
    if (::unshare(CLONE_NEWNS) != 0)
        return QString("unshare(CLONE_NEWNS) failed: %1").arg(strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QString("cannot make the mounts private: %1").arg(strerror(errno));
    QString problem;
    // The program's private runtime folder holds the profile.
    const QString runtime = qEnvironmentVariable("TARN_RUNTIME_DIR");
    if (runtime.isEmpty())
        return "TARN_RUNTIME_DIR is not set (run through the test runner)";
    smallFolder = QDir::current().absoluteFilePath("small");
    if (!mountSmallTmpfs(runtime, &problem) || !mountSmallTmpfs(smallFolder, &problem))
        return problem;
    return QString();
}

// Takes every free byte of the folder's file system.
void fill(const QString& folder) {
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // The last partial block too.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

void makeReadOnly(const QString& folder, bool readOnly) {
    QProcess::execute("mount", {"-o", readOnly ? "remount,ro" : "remount,rw", folder});
}

// Room again, whatever a failed case left.
void makeRoom(const QString& folder) {
    makeReadOnly(folder, false);
    QFile::remove(folder + "/filler");
}

int logCount(const QString& text) {
    int count = 0;
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        count += entry.contains(text) ? 1 : 0;
    return count;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class TestDiskFull : public QObject {
    Q_OBJECT

    std::unique_ptr<tarn::ServiceSim> sim;

    void requireMounts() {
        if (!mountProblem.isEmpty())
            QSKIP(qPrintable("needs root for small file systems of its own: " + mountProblem));
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        if (!mountProblem.isEmpty())
            return;
        sim = startSim();
        SettingsController::setConnectivityProbe([] { return true; });
        AppSettings::setParam<QString>("authCode", tarn::ServiceSim::demoCode);
        AppCore* core = AppCore::instance();
        QTRY_VERIFY_WITH_TIMEOUT(core->settingsContr()->isAuth(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(core->servContr()->selectedServer(), 15000);
    }

    void init() { LogsWriter::savedLogs.clear(); }

    void profile_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("why");
        QTest::newRow("disk full") << false << "No space left on device";
        QTest::newRow("read-only") << true << "Read-only file system";
    }

    void profile() {
        requireMounts();
        QFETCH(bool, readOnly);
        QFETCH(QString, why);
        const QString folder = QFileInfo(AppSettings::configFileName()).absolutePath();
        ConnectionController* controller = AppCore::instance()->connectContr();
        QSignalSpy errors(AppCore::instance()->settingsContr(),
                          &SettingsController::connectErrorOccured);
        const auto room = qScopeGuard([folder] { makeRoom(folder); });
        if (readOnly)
            makeReadOnly(folder, true);
        else
            fill(folder);
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::System);

        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        QCOMPARE(errors.count(), 1);
        const QString message = errors.first().at(0).toMap().value("message").toString();
        QVERIFY2(message.contains(why), qPrintable(message));
        // No openvpn was started, and no part of a profile is left.
        QCOMPARE(controller->openvpn()->isConnecting(), false);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), before);
        QVERIFY(!QFile::exists(AppSettings::configFileName()));

        // Room again: the same answer is written whole.
        if (readOnly)
            makeReadOnly(folder, false);
        else
            QVERIFY(QFile::remove(folder + "/filler"));
        const QByteArray answer = AppCore::instance()->settingsContr()->connectRequest().data();
        QString refused;
        QVERIFY2(controller->openvpn()->takeProfile(answer, &refused), qPrintable(refused));
        const QByteArray written = contents(AppSettings::configFileName());
        QVERIFY(written.startsWith("client") || written.contains("\nremote "));
        QVERIFY(QFile::remove(AppSettings::configFileName()));
    }

    void favourites_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("disk full") << false;
        QTest::newRow("read-only") << true;
    }

    void favourites() {
        requireMounts();
        QFETCH(bool, readOnly);
        const QString home = QDir::currentPath();
        QVERIFY(QDir::setCurrent(smallFolder));
        const auto back = qScopeGuard([home] {
            makeRoom(smallFolder);
            QDir::setCurrent(home);
        });
        QFile::remove(FavouritesStore::fileName);
        const QString path = QDir(smallFolder).absoluteFilePath(FavouritesStore::fileName);

        FavouritesStore store;
        store.setFavourite(201, true);
        store.flush();
        const QByteArray saved = contents(path);
        QVERIFY(saved.contains("201=true"));

        if (readOnly)
            makeReadOnly(smallFolder, true);
        else
            fill(smallFolder);
        store.setFavourite(204, true);
        store.setFavourite(201, false);
        store.flush();
        // The file is as it was, the user can read why, and the marks are not forgotten.
        QCOMPARE(contents(path), saved);
        QCOMPARE(logCount("Cannot save the favourite servers"), 1);
        QVERIFY(store.hasPendingWrites());
        QVERIFY(store.isFavourite(204));
        QVERIFY(!store.isFavourite(201));
        store.flush(); // tried again, told once
        QCOMPARE(logCount("Cannot save the favourite servers"), 1);
        QCOMPARE(contents(path), saved);

        if (readOnly)
            makeReadOnly(smallFolder, false);
        else
            QVERIFY(QFile::remove(smallFolder + "/filler"));
        store.flush();
        QVERIFY(!store.hasPendingWrites());
        FavouritesStore nextRun;
        QVERIFY(nextRun.isFavourite(204));
        QVERIFY(!nextRun.isFavourite(201));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(smallFolder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{FavouritesStore::fileName});
        QVERIFY(QFile::remove(path));
    }
};

int main(int argc, char* argv[]) {
    mountProblem = enterPrivateMounts();
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestDiskFull test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diskfull.moc"
