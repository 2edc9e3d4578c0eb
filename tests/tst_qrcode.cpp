/*
 * Checks the QR encoder and its image provider by rendering text to square images and scanning
 * them back with ZXing. The suite covers round trips across sides and scripts, and the exact
 * quiet-zone geometry. It also covers how requested sizes become the reported side,
 * percent-decoding of ids, and blank output for ids the provider recognises but cannot use. The
 * QML tests share one engine, built in initTestCase with the QZXing types and image provider
 * registered and dropped in cleanupTestCase. The helpers decode, darkPixels and request sit
 * outside the class so the data-driven tests can share them.
 */
#include "app/QrCode.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include <ZXing/ReadBarcode.h>

#include <memory>

namespace {
// Fifteen digits fit a version-1 code, which the quiet-zone arithmetic in quietZoneAndFullSquare
// relies on.
const QString Code = QStringLiteral("123456789012345");

// Returns an empty string for a null image or when nothing scans, so a failed decode shows up as a
// readable QCOMPARE difference.
QString decode(const QImage& image) {
    if (image.isNull())
        return {};
    // Eight-bit grey gives one byte per pixel, matching ZXing's Lum format; the row stride is
    // passed separately because Qt pads each scanline to four bytes.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result =
        ZXing::ReadBarcode({grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                            int(grey.bytesPerLine())},
                           hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// Counts pixels darker than mid-grey; a result of zero means the image holds no code at all.
int darkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// Each call builds a fresh provider. The size starts at (-2, -2), so if the provider never writes
// it, the comparisons against the reported size fail.
QImage request(const QString& id, const QSize& requested, QSize* reported = nullptr) {
    QrCodeImageProvider provider;
    QSize size(-2, -2);
    const QImage image = provider.requestImage(id, &size, requested);
    if (reported)
        *reported = size;
    return image;
}
} // namespace

class TestQrCode : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;

    // The QML below quotes with ' because moc misreads raw strings holding double quotes.
    QObject* create(const QByteArray& qml, QQmlContext* context = nullptr) {
        // The URL gives the component a base for relative references. On failure the errors are
        // logged and null is returned; the caller owns the created object.
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl("qrc:/tst_qrcode.qml"));
        QObject* object = component.create(context);
        if (!object)
            qWarning().noquote() << component.errorString();
        return object;
    }

private Q_SLOTS:
    // Types are registered before the engine exists, but the image provider needs the engine, so
    // the order here matters.
    void initTestCase() {
        QZXing::registerQMLTypes();
        m_engine = std::make_unique<QQmlEngine>();
        QZXing::registerQMLImageProvider(*m_engine);
    }

    void cleanupTestCase() { m_engine.reset(); }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("side");
        // Each of the three sides runs with all four texts; the smallest side checks that dense
        // multibyte codes still scan at about 100 pixels.
        for (int side : {512, 240, 100}) {
            const QByteArray suffix = " at " + QByteArray::number(side);
            QTest::newRow("15 digits" + suffix) << Code << side;
            QTest::newRow("Cyrillic" + suffix) << QStringLiteral("Привет") << side;
            QTest::newRow("Japanese" + suffix) << QStringLiteral("日本語") << side;
            QTest::newRow("Latin-1 and URL characters" + suffix)
                << QStringLiteral("ü & ?/%") << side;
        }
        QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600b") << 240;
        QTest::newRow("plain ASCII") << QStringLiteral("Hello, world") << 240;
        // Fills a large version, so each module gets only a few pixels.
        QTest::newRow("long text") << QString(300, QChar('x')) << 512;
    }

    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(int, side);
        const QImage image = QrCode::render(text, side);
        // The output must be exactly the requested square, not the natural module grid.
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(decode(image), text);
    }

    // A version-1 code has 21 modules; with the quiet zone the square is split into 29 columns,
    // of which the first and the last four stay white.
    void quietZoneAndFullSquare_data() {
        QTest::addColumn<int>("side");
        for (int side : {29, 36, 100, 240, 512, 1000})
            QTest::newRow(QByteArray::number(side)) << side;
    }

    void quietZoneAndFullSquare() {
        QFETCH(int, side);
        const QImage image = QrCode::render(Code, side);
        QCOMPARE(image.size(), QSize(side, side));
        // Pixel x falls in module column floor(x * count / side). The first dark pixel is
        // therefore ceil(QuietZone * side / count), and the last one sits just before ceil((count
        // - QuietZone) * side / count). With count 29 and side 100, that gives 428 / 29 = 14 and
        // 2528 / 29 - 1 = 86. Finder patterns fill three corners, so dark modules reach every edge
        // of the code.
        const int count = 21 + 2 * QrCode::QuietZone;
        const int firstDark = (QrCode::QuietZone * side + count - 1) / count;
        const int lastDark = ((count - QrCode::QuietZone) * side + count - 1) / count - 1;
        int minX = side, maxX = -1, minY = side, maxY = -1;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Any grey pixel would mean smoothing, which blurs module edges.
                QVERIFY2(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255),
                         "only pure black and white");
                if (pixel == qRgb(0, 0, 0)) {
                    minX = qMin(minX, x), maxX = qMax(maxX, x);
                    minY = qMin(minY, y), maxY = qMax(maxY, y);
                }
            }
        }
        QCOMPARE(minX, firstDark);
        QCOMPARE(minY, firstDark);
        QCOMPARE(maxX, lastDark);
        QCOMPARE(maxY, lastDark);
    }

    // Rows cover the fallbacks. A non-positive dimension yields to the other one, or to
    // DefaultSide when both are unusable. A non-square request takes the smaller side, and huge
    // requests are capped at MaxSide.
    void requestedSize_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<int>("side");
        QTest::newRow("connect page thumbnail") << QSize(36, 36) << 36;
        QTest::newRow("QR dialog") << QSize(512, 512) << 512;
        QTest::newRow("no source size") << QSize(-1, -1) << QrCodeImageProvider::DefaultSide;
        QTest::newRow("zero") << QSize(0, 0) << QrCodeImageProvider::DefaultSide;
        QTest::newRow("only width") << QSize(150, 0) << 150;
        QTest::newRow("only height") << QSize(-1, 180) << 180;
        QTest::newRow("not square") << QSize(300, 200) << 200;
        QTest::newRow("huge") << QSize(100000, 100000) << QrCodeImageProvider::MaxSide;
    }

    void requestedSize() {
        QFETCH(QSize, requested);
        QFETCH(int, side);
        QSize reported;
        const QImage image = request("encode/" + Code, requested, &reported);
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(reported, QSize(side, side));
        // The 36-pixel thumbnail is only checked for size, not scanned.
        if (side >= 100)
            QCOMPARE(decode(image), Code);
    }

    // Ids arrive in the URL's pretty form, where some characters are still percent-escaped.
    void idIsPercentDecoded_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        // Characters that are legal in the pretty form arrive raw, and only the percent sign
        // itself needs %25.
        QTest::newRow("plain") << "encode/" + Code << Code;
        QTest::newRow("escaped percent") << "encode/ü & ?/%25"
                                         << "ü & ?/%";
        QTest::newRow("escaped delimiters") << "encode/a%5Cb%7Bc%7D%23"
                                            << "a\\b{c}#";
        QTest::newRow("escaped UTF-8") << "encode/%D0%9F%D1%80%D0%B8"
                                       << "При";
        // Unlike form encoding, a plus stays a plus rather than becoming a space.
        QTest::newRow("plus is no space") << "encode/a+b"
                                          << "a+b";
        QTest::newRow("slashes kept") << "encode/a//b/"
                                      << "a//b/";
    }

    void idIsPercentDecoded() {
        QFETCH(QString, id);
        QFETCH(QString, text);
        bool ok = false;
        QCOMPARE(QrCodeImageProvider::textFromId(id, &ok), text);
        QVERIFY(ok);
        // The decoded text must also survive the full provider path, not just textFromId.
        QCOMPARE(decode(request(id, QSize(240, 240))), text);
    }

    void badIds_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("known");
        // Unknown ids include the empty id, another command, the wrong case and a missing slash;
        // all of them give a null image.
        QTest::newRow("empty id") << QString() << false;
        QTest::newRow("other command") << "decode/" + Code << false;
        QTest::newRow("command case") << "ENCODE/" + Code << false;
        QTest::newRow("no slash") << "encode" << false;
        // Empty text and over-capacity text are known commands, so they give a blank square
        // instead of a null image.
        QTest::newRow("empty text") << "encode/" << true;
        QTest::newRow("too long for QR") << "encode/" + QString(8000, QChar('x')) << true;
    }

    void badIds() {
        QFETCH(QString, id);
        QFETCH(bool, known);
        // Only the oversized row expects the "cannot encode" warning; the empty-text row must stay
        // silent.
        if (!known)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown request"));
        else if (id.size() > 1000)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot encode"));
        QSize reported;
        const QImage image = request(id, QSize(64, 64), &reported);
        if (!known) {
            QVERIFY(image.isNull());
            return;
        }
        // A blank square keeps the layout without a code that scans as something else.
        QCOMPARE(image.size(), QSize(64, 64));
        QCOMPARE(reported, QSize(64, 64));
        QCOMPARE(darkPixels(image), 0);
    }

    void qmlTypeIsRegistered() {
        // Registering again must be harmless, since start-up calls it for every engine.
        QZXing::registerQMLTypes(); // start-up runs again for every new engine
        std::unique_ptr<QObject> object(create(R"(
            import QtQml 2.15
            import QZXing 3.3
            QtObject { property var zxing: QZXing {} })"));
        QVERIFY(object);
        QVERIFY(qobject_cast<QZXing*>(object->property("zxing").value<QObject*>()));
    }

    void qmlImageLoads_data() {
        QTest::addColumn<bool>("asynchronous");
        QTest::newRow("synchronous") << false;
        QTest::newRow("asynchronous") << true;
    }

    void qmlImageLoads() {
        QFETCH(bool, asynchronous);
        // A child context keeps loadAsynchronously out of the shared root. The image is declared
        // after it, so the image is destroyed first.
        QQmlContext context(m_engine->rootContext());
        context.setContextProperty("loadAsynchronously", asynchronous);
        std::unique_ptr<QObject> image(create(R"(
            import QtQuick 2.15
            import QZXing 3.3
            Image {
                asynchronous: loadAsynchronously
                source: 'image://QZXing/encode/123456789012345'
                sourceSize.width: 36
                sourceSize.height: 36
            })",
                                              &context));
        QVERIFY(image);
        // QTRY polls, so the asynchronous row gets time to finish loading on another thread.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(image->property("implicitWidth").toReal(), 36.0);
        QCOMPARE(image->property("implicitHeight").toReal(), 36.0);
    }

    void qmlUnknownRequestIsAnError() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown request"));
        // The second warning comes from Qt's image loading when the provider returns a null image.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to get image from provider"));
        std::unique_ptr<QObject> image(create(R"(
            import QtQuick 2.15
            Image { source: 'image://QZXing/decode/123' })"));
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
    }

    // From the QML source string through the URL to what a camera would read on screen.
    void qmlShowsScannableCode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("escaped");
        for (bool escaped : {false, true}) {
            // The raw rows leave escaping to QML's URL handling, while the escaped rows hand the
            // provider fully percent-encoded text; both must scan to the same string.
            const char* how = escaped ? " escaped" : " raw";
            QTest::newRow(QByteArray("15 digits") + how) << Code << escaped;
            QTest::newRow(QByteArray("Cyrillic") + how) << QStringLiteral("Привет") << escaped;
            QTest::newRow(QByteArray("Japanese") + how) << QStringLiteral("日本語") << escaped;
            QTest::newRow(QByteArray("URL characters") + how)
                << QStringLiteral("ü & ?/%") << escaped;
            QTest::newRow(QByteArray("fragment and backslash") + how)
                << QStringLiteral("a\\b{c}#d") << escaped;
        }
    }

    void qmlShowsScannableCode() {
        QFETCH(QString, text);
        QFETCH(bool, escaped);
        // Same context arrangement as qmlImageLoads: the properties are visible only to this
        // component, which is destroyed before the context.
        QQmlContext context(m_engine->rootContext());
        context.setContextProperty("qrText", text);
        context.setContextProperty("escapeText", escaped);
        std::unique_ptr<QObject> root(create(R"(
            import QtQuick 2.15
            import QtQuick.Window 2.15
            Window {
                property alias status: code.status
                width: 240; height: 240; color: 'white'
                Image {
                    id: code
                    x: 20; y: 20; width: 200; height: 200
                    smooth: false
                    sourceSize: Qt.size(200, 200)
                    source: 'image://QZXing/encode/'
                            + (escapeText ? encodeURIComponent(qrText) : qrText)
                }
            })",
                                             &context));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window must be exposed and the image ready before any grab can show the code.
        QTRY_COMPARE(root->property("status").toInt(), 1);
        // The software renderer cannot read back on the offscreen platform; the screen can.
        const auto shown = [window] {
            // The grab covers the white margin around the image, which gives the scanner a quiet
            // zone beyond the code's own.
            return decode(window->screen()->grabWindow(window->winId()).toImage());
        };
        // Repeats the grab until a rendered frame scans, since the first frames may be blank.
        QTRY_COMPARE(shown(), text);
    }
};

QTEST_MAIN(TestQrCode)
#include "tst_qrcode.moc"
