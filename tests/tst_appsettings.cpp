/*
 * Tests AppSettings with QtTest, working on the real QSettings store that the organization and
 * application names select, in the configuration folder the runner gives each test. Before every
 * test function, init empties the store and the saved log, so each check of lastLog() or of the
 * log's size sees only that test's own calls. Reads and writes are checked three ways: the
 * returned value, the log line (access codes masked, other values whole), and the file on disk,
 * including its permission bits. Case-insensitive key names, removal (absent keys, groups, an
 * empty name), INI files in the working folder, and paths taken from environment variables are
 * pinned down too.
 */
#include "settings/AppSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

class TestAppSettings : public QObject {
    Q_OBJECT

    QString lastLog() const { return LogsWriter::savedLogs.last().section(" => ", 1).chopped(2); }

    // Reads the mode straight from stat and keeps the setuid, setgid and sticky bits (07777), so a
    // stray extra bit fails a comparison with 0600; a missing file gives -1, which never equals a
    // real mode.
    static int modeOf(const QString& path) {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                       : -1;
    }

private Q_SLOTS:
    // These two names decide where the default QSettings() keeps its file, so they must be set
    // before any test builds one.
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        // The test runner gives every test its own configuration folder.
        QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::tempPath()));
    }

    // QtTest runs this before each test function; without it, counts such as savedLogs.size() == 4
    // would include earlier tests' lines.
    void init() {
        QSettings().clear();
        LogsWriter::savedLogs.clear();
    }

    void defaultsAndLogLines() {
        // An absent key returns the default and still logs one line, with the default as its
        // value.
        QCOMPARE(AppSettings::getParam<int>("currentServer", -1), -1);
        QCOMPARE(lastLog(), QString("Retrieving param:currentServer, value:-1"));
        QCOMPARE(AppSettings::getParam<QString>("language", QString()), QString());
        QCOMPARE(lastLog(), QString("Retrieving param:language, value:"));
        QCOMPARE(AppSettings::getParam<bool>("remember", false), false);

        // Reading twice logs twice.
        AppSettings::getParam<QString>("language", QString());
        // Four lines: the three reads above plus this one, so no read is cached.
        QCOMPARE(LogsWriter::savedLogs.size(), 4);
    }

    void conversions_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<QString>("asString");
        QTest::newRow("number") << QVariant(42) << 42 << "42";
        QTest::newRow("numeric text") << QVariant("17") << 17 << "17";
        // The key exists, so its text converts to int 0 and the default -1 is not used.
        QTest::newRow("text that is not a number reads as 0, not the default")
            << QVariant("abc") << 0 << "abc";
        // A stored true reads as 1 for int and as "true" for text.
        QTest::newRow("boolean") << QVariant(true) << 1 << "true";
    }

    void conversions() {
        QFETCH(QVariant, stored);
        QFETCH(int, asInt);
        QFETCH(QString, asString);
        QSettings().setValue("currentServer", stored);
        QCOMPARE(AppSettings::getParam<int>("currentServer", -1), asInt);
        QCOMPARE(AppSettings::getParam<QString>("currentServer", "x"), asString);
    }

    void writesAreLoggedAndPersisted() {
        AppSettings::setParam<int>("currentServer", 7);
        QCOMPARE(lastLog(), QString("Setting param:currentServer, value:7"));
        // The second write is not skipped for being equal, so it logs a second line.
        AppSettings::setParam<int>("currentServer", 7); // unchanged values are written too
        QCOMPARE(LogsWriter::savedLogs.size(), 2);
        AppSettings::setParam<QString>("authCode", "123456789012345");
        // Fifteen characters: the first three and last three stay, and nine stars replace the
        // middle.
        QCOMPARE(lastLog(), QString("Setting param:authCode, value:123*********345"));

        // The native store is a file under the user's configuration folder.
        const QString file = QSettings().fileName();
        QVERIFY(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(QFile::exists(file));
        // Opening the same path as an INI file checks that the native store is written in that
        // format and holds the value.
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("currentServer").toInt(), 7);
    }

    // The log is copied into support requests: access codes show masked, other values whole, and
    // the store itself keeps the real value.
    void secretValuesAreMaskedInTheLog_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        auto row = [](const char* name, const QString& key, const QString& value,
                      const QString& logged) { QTest::newRow(name) << key << value << logged; };
        row("access code", "authCode", "123456789012345", "123*********345");
        // The secret key match ignores case.
        row("access code, other case", "AuthCode", "111111111111111", "111*********111");
        row("remembered code", "code", "222222222222222", "222*********222");
        // With three characters, showing any would show at least a third from each end, so all of
        // them are starred.
        row("short code", "authCode", "123", "***");
        row("language", "language", "de", "de");
    }

    void secretValuesAreMaskedInTheLog() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, logged);
        AppSettings::setParam<QString>(key, value);
        QCOMPARE(lastLog(), QString("Setting param:%1, value:%2").arg(key, logged));
        QCOMPARE(AppSettings::getParam<QString>(key, QString()), value);
        QCOMPARE(lastLog(), QString("Retrieving param:%1, value:%2").arg(key, logged));
        // Masking is only in the log; the store keeps the real value.
        QCOMPARE(QSettings().value(key).toString(), value);
    }

    // The store holds the access code, so its file is the user's alone: created so, narrowed
    // when found wider, and kept so when the store rewrites it through a temporary file.
    void storeFileIsPrivate_data() {
        QTest::addColumn<int>("existingMode"); // -1: no file yet
        QTest::addColumn<QString>("operation");
        QTest::newRow("created by a write") << -1 << "set";
        QTest::newRow("0644 narrowed by a write") << 0644 << "set";
        QTest::newRow("0666 narrowed by a read") << 0666 << "get";
        QTest::newRow("0644 narrowed by a removal") << 0644 << "remove";
    }

    void storeFileIsPrivate() {
        QFETCH(int, existingMode);
        QFETCH(QString, operation);
        const QString path = QSettings().fileName();
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        // Each row starts from its own state, whatever an earlier row left behind.
        QFile::remove(path);
        if (existingMode >= 0) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\nlanguage=de\ncurrentServer=3\n");
            file.close();
            // chmod sets the mode exactly, without the process umask.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(existingMode)) == 0);
            QCOMPARE(modeOf(path), existingMode);
        }

        // Any of the three operations, even a read, must narrow the file.
        if (operation == "set")
            AppSettings::setParam<QString>("authCode", "123456789012345");
        else if (operation == "remove")
            AppSettings::instance()->removeParam("currentServer");
        else
            AppSettings::getParam<QString>("authCode", QString());
        // Whichever path was taken, the file ends up owner read and write only.
        QCOMPARE(modeOf(path), 0600);
        // Narrowing must keep what the file already held.
        if (existingMode >= 0)
            QCOMPARE(AppSettings::getParam<QString>("language", QString()), QString("de"));

        // Every later rewrite, also by the pages' own settings element, keeps the mode.
        for (const QString value : {"111111111111111", "222222222222222"}) {
            AppSettings::setParam<QString>("authCode", value);
            QCOMPARE(modeOf(path), 0600);
            // A plain QSettings write, not going through AppSettings, still leaves the file at
            // 0600.
            QSettings store;
            store.setValue("code", value);
            store.sync();
            QCOMPARE(store.status(), QSettings::NoError);
            QCOMPARE(modeOf(path), 0600);
            QCOMPARE(QSettings(path, QSettings::IniFormat).value("code").toString(), value);
        }
    }

    void keyNamesIgnoreCase() {
        AppSettings::setParam<QString>("Language", "de");
        QCOMPARE(AppSettings::getParam<QString>("language", QString()), QString("de"));
        QCOMPARE(lastLog(), QString("Retrieving param:language, value:de"));

        AppSettings::setParam<QString>("LANGUAGE", "fr");
        // Writing under a differently cased name updates the existing key rather than adding a
        // second one.
        QCOMPARE(QSettings().allKeys(), QStringList{"Language"}); // the first spelling stays
        QCOMPARE(AppSettings::getParam<QString>("language", QString()), QString("fr"));

        AppSettings::instance()->removeParam("language");
        QCOMPARE(lastLog(), QString("Removing param:language"));
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void removeParam() {
        AppSettings::setParam<QString>("code", "1");
        AppSettings::setParam<bool>("remember", true);
        QSettings().setValue("Group/inner", 1);

        // Removing an absent key still logs and removes nothing; the three keys stay: code,
        // remember and Group/inner.
        AppSettings::instance()->removeParam("notStored");
        QCOMPARE(lastLog(), QString("Removing param:notStored"));
        QCOMPARE(QSettings().allKeys().size(), 3);

        // The lower-case "group" removes Group/inner, so removal ignores case and reaches keys
        // inside a group.
        AppSettings::instance()->removeParam("group");
        QCOMPARE(QSettings().allKeys().size(), 2);

        // An empty name removes every key.
        AppSettings::instance()->removeParam(QString());
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void iniFile() {
        QCOMPARE(AppSettings::getConfigParam<bool>("TarnVPN", "favouriteServers", "12", false),
                 false);
        // The log shows only the key, not the file or group, and a bool is logged as 0 or 1.
        QCOMPARE(lastLog(), QString("Retrieving config param:12, value:0"));

        AppSettings::setConfigParam<bool>("TarnVPN", "favouriteServers", "12", true);
        QCOMPARE(lastLog(), QString("Setting config param:12, value:1"));
        QCOMPARE(AppSettings::getConfigParam<bool>("TarnVPN", "favouriteServers", "12", false),
                 true);
        QCOMPARE(lastLog(), QString("Retrieving config param:12, value:1"));

        // A relative name lies in the working folder, in INI format, under its group.
        QFile file(QDir::current().filePath("TarnVPN"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file already holds the entry when read here, with no explicit sync in the test.
        QCOMPARE(file.readAll(), QByteArray("[favouriteServers]\n12=true\n"));
    }

    void paths() {
        QCOMPARE(AppSettings::configFileName(),
                 qEnvironmentVariable("TARN_RUNTIME_DIR") + "/current.ovpn");
        QCOMPARE(AppSettings::openvpnLogPath(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                     "/openvpn.log");

        // TARN_OPENVPN overrides the program path; once it is unset, a path ending in /openvpn is
        // used instead.
        qputenv("TARN_OPENVPN", "/opt/custom/openvpn");
        QCOMPARE(AppSettings::openvpnPath(), QString("/opt/custom/openvpn"));
        qunsetenv("TARN_OPENVPN");
        QVERIFY(AppSettings::openvpnPath().endsWith("/openvpn"));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order: initTestCase once, then
// init before each test.
QTEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
