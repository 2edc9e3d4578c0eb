/*
 * Tests how the settings controller's language choice drives the links it opens, the share link it
 * copies, the loaded translations, the tray texts, the layout direction, the stored "Language"
 * key, and how a system UI language maps to a supported code. Requests to open https URLs are
 * routed to a LinkCatcher slot through QDesktopServices, so the controller's page openers record
 * URLs instead of launching a browser. All tests share one controller from AppCore and the same
 * persistent QSettings store, so tests remove the key first or switch back to "en" at the end. The
 * system-locale test runs this same binary again as a child with a chosen LANG and reads what it
 * prints.
 */
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "app/SystemTray.h"
#include "settings/AppSettings.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QtTest>

// Catches the URLs the program asks the desktop to open, instead of starting a browser.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // URLs in the order they were handed to open; links() clears it before each row.
    QList<QUrl> opened;
public Q_SLOTS:
    // The slot is found by the name "open" passed to setUrlHandler, so it must stay a slot with
    // this name.
    void open(const QUrl& url) { opened << url; }
};

class TestLanguage : public QObject {
    Q_OBJECT

    SettingsController* session = nullptr;
    // Held by value, so it lives as long as the test object and stays registered until
    // cleanupTestCase unsets the handler.
    LinkCatcher catcher;

private Q_SLOTS:
    void initTestCase() {
        // Default-constructed QSettings, as used by the tests below, find their store from these
        // two names.
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        session = AppCore::instance()->settingsContr();
        // Only the https scheme is intercepted, so only https URLs reach the catcher.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("https"); }

    // Per row: the stored language, the path after the website URL for the subscription page, the
    // help-centre locale segment, and the suffix of the shared link. An explicit "en" gives no
    // prefix, while no stored language or an untranslated code gives "/en/subscription/" and an
    // empty segment; es-MX keeps its region in lower case, es-ES and pt-PT drop it.
    void links_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subscription");
        QTest::addColumn<QString>("supportSegment");
        QTest::addColumn<QString>("share");
        QTest::newRow("en") << "en"
                            << "/subscription/"
                            << "en-us"
                            << "/";
        QTest::newRow("unset") << ""
                               << "/en/subscription/"
                               << ""
                               << "/";
        QTest::newRow("not in the table") << "zh"
                                          << "/en/subscription/"
                                          << ""
                                          << "/";
        QTest::newRow("es-MX") << "es-MX"
                               << "/es-mx/subscription/"
                               << "es"
                               << "/es-mx";
        QTest::newRow("es-ES") << "es-ES"
                               << "/es/subscription/"
                               << "es"
                               << "/es";
        QTest::newRow("pt-PT") << "pt-PT"
                               << "/pt/subscription/"
                               << "pt"
                               << "/pt";
        QTest::newRow("ru") << "ru"
                            << "/ru/subscription/"
                            << "ru"
                            << "/ru";
    }

    void links() {
        QFETCH(QString, language);
        QFETCH(QString, subscription);
        QFETCH(QString, supportSegment);
        QFETCH(QString, share);
        // Removes the language left by the previous row, so the "unset" row really has no stored
        // value.
        QSettings().remove("Language");
        if (!language.isEmpty())
            AppSettings::setParam<QString>("Language", language);
        const QString website = TARN_WEBSITE_URL;
        // For es-MX this gives the help URL plus "/hc/es/categories/..."; an empty segment yields
        // "/hc//categories/...".
        const QString support =
            QString(TARN_HELP_URL) + "/hc/" + supportSegment + "/categories/6014274951197-Tarn-VPN";

        catcher.opened.clear();
        session->openSubscriptionPage();
        session->openSupportPage();
        // The list comparison also checks order: subscription page first, then support.
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl(website + subscription), QUrl(support)}));

        session->shareApplicationLink();
        // Sharing puts the link on the clipboard instead of opening it; for "ru" the expected text
        // is the website URL plus "/ru".
        QCOMPARE(QGuiApplication::clipboard()->text(), website + share);
    }

    void everyLanguageLoads_data() {
        QTest::addColumn<QString>("code");
        // One row per supported language, tagged with its code.
        for (const QString& code : SettingsController::supportedLanguages)
            QTest::newRow(qPrintable(code)) << code;
    }

    void everyLanguageLoads() {
        QFETCH(QString, code);
        session->setLanguage(code);
        QCOMPARE(session->language(), code);
        // Only "ar" is expected to switch the application to right-to-left.
        QCOMPARE(QGuiApplication::layoutDirection(),
                 code == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        // The tray follows: its texts are this language's, not the English sources.
        const QString quit = SystemTray::instance()->menu()->actions().last()->text();
        // The tray menu's last action is the quit entry; matching translate() shows the tray was
        // retranslated with the translator now installed.
        QCOMPARE(quit, QCoreApplication::translate("SystemTray", "Quit"));
        // For languages other than English, at least one of the two tray texts must differ from
        // its English source, showing a translation file really loaded.
        if (code != "en")
            QVERIFY2(quit != "Quit" || SystemTray::instance()->connectAction()->text() != "Connect",
                     qPrintable(quit));
        // Plural forms come from the same file.
        QVERIFY(QCoreApplication::translate("CodeInfo", "%n day(s)", "", 3).contains("3"));
    }

    void unknownLanguageRemovesTheTranslation() {
        // German is loaded first so the test can see the switch to "xx" remove it.
        session->setLanguage("de");
        QCOMPARE(SystemTray::instance()->menu()->actions().last()->text(), QString("Beenden"));
        session->setLanguage("xx");
        // After an unknown code translate() returns the source text, so the German translator is
        // gone, while the stored language stays "de".
        QCOMPARE(QCoreApplication::translate("SystemTray", "Quit"), QString("Quit"));
        QCOMPARE(session->language(), QString("de")); // nothing stored
        // Switches back to English so later tests start from it.
        session->setLanguage("en");
    }

    void keyIsWrittenAsLanguage() {
        QSettings().remove("Language");
        session->setLanguage("fr");
        QVERIFY(QSettings().allKeys().contains("Language"));
        // The value is stored under "Language" yet must be found through getParam with the
        // lower-case name.
        QCOMPARE(AppSettings::getParam<QString>("language", QString()), QString("fr"));
        session->setLanguage("en");
    }

    // Matching works on whole dash-separated parts: "fi" does not match "fil", a region such as
    // "PT" is not a language, bare "es" picks "es-MX", "pt-BR" picks "pt-PT", and anything
    // unmatched, empty or made only of separators gives "en".
    void languageForSystemLanguage_data() {
        QTest::addColumn<QString>("uiLanguage");
        QTest::addColumn<QString>("code");
        const auto row = [](const char* tag, const char* uiLanguage, const char* code) {
            QTest::newRow(tag) << QString(uiLanguage) << QString(code);
        };
        row("whole code", "fr", "fr");
        row("whole code with region", "de-AT", "de");
        row("three-letter code", "fil", "fil");
        row("three-letter code with region", "fil-PH", "fil");
        row("prefix of a regional code", "es", "es-MX");
        row("prefix, other region", "pt-BR", "pt-PT");
        row("fi is not part of fil", "fi-FI", "en");
        row("bare fi", "fi", "en");
        row("a code's region part is not a language", "PT", "en");
        row("part of a two-letter code", "r", "en");
        row("no translation", "zh-Hans-CN", "en");
        row("empty", "", "en");
        row("only separators", "--", "en");
    }

    void languageForSystemLanguage() {
        QFETCH(QString, uiLanguage);
        QFETCH(QString, code);
        QCOMPARE(SettingsController::languageFor(uiLanguage), code);
    }

    void systemLanguageIsDerived_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fr_CA") << QByteArray("fr_CA.UTF-8") << "fr";
        QTest::newRow("es_AR") << QByteArray("es_AR.UTF-8") << "es-MX";
        QTest::newRow("pt_BR") << QByteArray("pt_BR.UTF-8") << "pt-PT";
        QTest::newRow("zh_CN has no translation") << QByteArray("zh_CN.UTF-8") << "en";
        QTest::newRow("fi_FI is not Filipino") << QByteArray("fi_FI.UTF-8") << "en";
    }

    // Runs in two roles: without TARN_LANGUAGE_CHILD it starts a child, and in the child it sets
    // an empty code so the controller derives the language from the system locale, then prints the
    // stored result.
    void systemLanguageIsDerived() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, stored);
        if (qEnvironmentVariableIsSet("TARN_LANGUAGE_CHILD")) {
            session->setLanguage(QString());
            std::printf("STORED=%s\n", qPrintable(session->language()));
            return;
        }
        // The system locale is read once per process: ask a child started with that locale.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARN_LANGUAGE_CHILD", "1");
        env.insert("LANG", lang);
        // LANGUAGE, LC_ALL and LC_MESSAGES can take precedence over LANG in locale lookup, so they
        // are cleared or removed to let LANG decide.
        env.insert("LANGUAGE", "");
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString("systemLanguageIsDerived:%1").arg(QTest::currentDataTag())});
        // Fails the row if the child does not finish within 30 seconds.
        QVERIFY(child.waitForFinished(30000));
        const QByteArray out = child.readAllStandardOutput();
        // The child's output also holds the test log, so the marker is searched for, and the whole
        // output is shown on failure.
        QVERIFY2(out.contains("STORED=" + stored.toUtf8()), out.constData());
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
