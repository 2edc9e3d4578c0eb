/*
 * Tests LogsWriter: the format of each saved entry, the change signal, trimming of the saved list,
 * the openvpn log property, copying to the clipboard and exporting to a file. Entries go into the
 * static savedLogs list through LogsWriter::write, while signals come from the singleton instance.
 * Both static lists are emptied before every test, so sizes and indices in each test count only
 * its own writes.
 */
#include "app/AppCore.h"
#include "settings/LogsWriter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestLogsWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Copying goes through the session controller, which logs as it starts.
    void initTestCase() { AppCore::instance(); }

    // The lists are static and persist across test functions, so each test starts from empty.
    void init() {
        LogsWriter::savedLogs.clear();
        LogsWriter::openvpnLogs.clear();
    }

    void entryFormat() {
        const QDateTime before = QDateTime::currentDateTime();
        LogsWriter::write("Connected");
        LogsWriter::write("two\nlines");
        QCOMPARE(LogsWriter::savedLogs.size(), 2);

        // Anchored on both ends: an entry is exactly the timestamp, " => ", the message and CRLF;
        // the second entry shows a newline inside a message is kept as is.
        const QRegularExpression pattern(
            R"(^(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d) => Connected\r\n$)");
        const auto match = pattern.match(LogsWriter::savedLogs.at(0));
        QVERIFY2(match.hasMatch(), qPrintable(LogsWriter::savedLogs.at(0)));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), "dd.MM.yyyy hh:mm:ss");
        // The stamp has only second resolution, so up to two seconds of difference from the time
        // taken before writing is allowed.
        QVERIFY(qAbs(stamp.secsTo(before)) <= 2);
        QVERIFY(LogsWriter::savedLogs.at(1).endsWith(" => two\nlines\r\n"));
    }

    void firstWriteSignalsOnTheInstance() {
        // write is static, but the signal is emitted by the singleton instance.
        QSignalSpy spy(LogsWriter::instance(), &LogsWriter::savedLogsChanged);
        LogsWriter::write("a");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(LogsWriter::instance()->getSavedLogs(), LogsWriter::savedLogs);
    }

    // The rows show the rule: when the list reaches 250 entries it is cut to the newest 150. For
    // 350 writes the first cut leaves m100..m249, then 100 more writes reach 250 again at m349 and
    // the cut leaves m200..m349.
    void bounds_data() {
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("expectedSize");
        QTest::addColumn<int>("firstKept"); // index of the oldest surviving write
        QTest::newRow("249 writes keep all") << 249 << 249 << 0;
        QTest::newRow("250th write keeps the newest 150") << 250 << 150 << 100;
        QTest::newRow("251st write adds to them") << 251 << 151 << 100;
        QTest::newRow("second cut") << 350 << 150 << 200;
        QTest::newRow("long session") << 1050 << 150 << 900;
    }

    // A long session keeps its latest lines, which hold the failure the user is about to export.
    void bounds() {
        QFETCH(int, writes);
        QFETCH(int, expectedSize);
        QFETCH(int, firstKept);
        QSignalSpy spy(LogsWriter::instance(), &LogsWriter::savedLogsChanged);
        for (int i = 0; i < writes; ++i)
            LogsWriter::write(QString("m%1").arg(i));
        QCOMPARE(LogsWriter::savedLogs.size(), expectedSize);
        // The signal fires once per write, including writes that trigger a cut.
        QCOMPARE(spy.count(), writes);
        for (int i = 0; i < expectedSize; ++i)
            QVERIFY2(
                LogsWriter::savedLogs.at(i).endsWith(QString(" => m%1\r\n").arg(firstKept + i)),
                qPrintable(LogsWriter::savedLogs.at(i)));
    }

    void openvpnListIsNeverWrittenTo() {
        QSignalSpy spy(LogsWriter::instance(), &LogsWriter::savedLogsChanged);
        // Passing openvpnLogs as the target changes neither list and emits nothing.
        LogsWriter::write("x", LogsWriter::openvpnLogs);
        QVERIFY(LogsWriter::openvpnLogs.isEmpty());
        QVERIFY(LogsWriter::savedLogs.isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    void openvpnLogsAssignment() {
        auto* writer = LogsWriter::instance();
        QSignalSpy spy(writer, &LogsWriter::openvpnLogsChanged);
        // setProperty goes through the property's setter; assigning an equal list a second time
        // does not emit again.
        writer->setProperty("openvpnLogs", QStringList{"a", "b"});
        QCOMPARE(spy.count(), 1);
        writer->setProperty("openvpnLogs", QStringList{"a", "b"});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(writer->getOpenvpnLogs(), (QStringList{"a", "b"}));
    }

    void copyPutsTheWholeLogOnTheClipboard() {
        // Copying an empty log replaces the earlier clipboard text with an empty string.
        QGuiApplication::clipboard()->setText("previous");
        LogsWriter::instance()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        LogsWriter::write("one");
        LogsWriter::write("two");
        LogsWriter::instance()->copy();
        // Entries are joined without a separator because each already ends in CRLF.
        QCOMPARE(QGuiApplication::clipboard()->text(), LogsWriter::savedLogs.join(QString()));
    }

    void exportWritesExactlyTheEntries() {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.txt");
        // The stale file is longer than the log, so leftover bytes after the new content would
        // show up in the comparison.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(4096, 'z'));
        stale.close();

        LogsWriter::write("one");
        LogsWriter::write("zwei ü");
        LogsWriter::write("three");
        LogsWriter::instance()->exportLogs(path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The file holds the UTF-8 bytes of the joined entries; "ü" checks that encoding.
        QCOMPARE(content, LogsWriter::savedLogs.join(QString()).toUtf8());
        // Exactly three CRLFs: export adds no line endings of its own.
        QCOMPARE(content.count("\r\n"), 3);
        QVERIFY(content.endsWith("three\r\n"));
    }

    void exportToAnUnwritablePathDoesNothing() {
        QTemporaryDir dir;
        LogsWriter::write("one");
        const QStringList before = LogsWriter::savedLogs;
        const QString missing = dir.filePath("no/such/folder/log.txt");
        LogsWriter::instance()->exportLogs(missing);
        // Neither call creates a file or changes the saved log.
        LogsWriter::instance()->exportLogs(dir.path()); // a folder cannot be opened as a file
        QVERIFY(!QFile::exists(missing));
        QCOMPARE(LogsWriter::savedLogs, before);
    }
};

QTEST_MAIN(TestLogsWriter)
#include "tst_logswriter.moc"
