#include "settings/AppSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class TestAppSettings : public QObject {
    Q_OBJECT

    QString lastLog() const { return LogsWriter::savedLogs.last().section(" => ", 1).chopped(2); }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        // The test runner gives every test its own configuration folder.
        QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::tempPath()));
    }

    void init() {
        QSettings().clear();
        LogsWriter::savedLogs.clear();
    }

    void defaultsAndLogLines() {
        QCOMPARE(AppSettings::getParam<int>("currentServer", -1), -1);
        QCOMPARE(lastLog(), QString("Retrieving param:currentServer, value:-1"));
        QCOMPARE(AppSettings::getParam<QString>("language", QString()), QString());
        QCOMPARE(lastLog(), QString("Retrieving param:language, value:"));
        QCOMPARE(AppSettings::getParam<bool>("remember", false), false);

        // Reading twice logs twice.
        AppSettings::getParam<QString>("language", QString());
        QCOMPARE(LogsWriter::savedLogs.size(), 4);
    }

    void conversions_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<QString>("asString");
        QTest::newRow("number") << QVariant(42) << 42 << "42";
        QTest::newRow("numeric text") << QVariant("17") << 17 << "17";
        QTest::newRow("text that is not a number reads as 0, not the default")
            << QVariant("abc") << 0 << "abc";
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
        AppSettings::setParam<int>("currentServer", 7); // unchanged values are written too
        QCOMPARE(LogsWriter::savedLogs.size(), 2);
        AppSettings::setParam<QString>("authCode", "123456789012345");
        QCOMPARE(lastLog(), QString("Setting param:authCode, value:123456789012345"));

        // The native store is a file under the user's configuration folder.
        const QString file = QSettings().fileName();
        QVERIFY(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(QFile::exists(file));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("currentServer").toInt(), 7);
    }

    void keyNamesIgnoreCase() {
        AppSettings::setParam<QString>("Language", "de");
        QCOMPARE(AppSettings::getParam<QString>("language", QString()), QString("de"));
        QCOMPARE(lastLog(), QString("Retrieving param:language, value:de"));

        AppSettings::setParam<QString>("LANGUAGE", "fr");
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

        AppSettings::instance()->removeParam("notStored");
        QCOMPARE(lastLog(), QString("Removing param:notStored"));
        QCOMPARE(QSettings().allKeys().size(), 3);

        AppSettings::instance()->removeParam("group");
        QCOMPARE(QSettings().allKeys().size(), 2);

        AppSettings::instance()->removeParam(QString());
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void iniFile() {
        QCOMPARE(AppSettings::getConfigParam<bool>("TarnVPN", "favouriteServers", "12", false),
                 false);
        QCOMPARE(lastLog(), QString("Retrieving config param:12, value:0"));

        AppSettings::setConfigParam<bool>("TarnVPN", "favouriteServers", "12", true);
        QCOMPARE(lastLog(), QString("Setting config param:12, value:1"));
        QCOMPARE(AppSettings::getConfigParam<bool>("TarnVPN", "favouriteServers", "12", false),
                 true);
        QCOMPARE(lastLog(), QString("Retrieving config param:12, value:1"));

        // A relative name lies in the working folder, in INI format, under its group.
        QFile file(QDir::current().filePath("TarnVPN"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[favouriteServers]\n12=true\n"));
    }

    void paths() {
        QCOMPARE(AppSettings::configFileName(), QString("current.ovpn"));
        QCOMPARE(AppSettings::openvpnLogPath(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                     "/openvpn.log");

        qputenv("TARN_OPENVPN", "/opt/custom/openvpn");
        QCOMPARE(AppSettings::openvpnPath(), QString("/opt/custom/openvpn"));
        qunsetenv("TARN_OPENVPN");

        // A bundled program next to the working folder wins over the system's.
        QVERIFY(QDir().mkpath("ovpn/x64"));
        QFile bundled("ovpn/x64/openvpn");
        QVERIFY(bundled.open(QIODevice::WriteOnly));
        bundled.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        bundled.close();
        QCOMPARE(AppSettings::openvpnPath(), QString("ovpn/x64/openvpn"));
        QVERIFY(QDir("ovpn").removeRecursively());
        QVERIFY(AppSettings::openvpnPath().endsWith("openvpn"));
    }
};

QTEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
