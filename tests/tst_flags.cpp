/*
 * Tests the flag image provider against a simulated service: which path each flag id downloads,
 * what size each response delivers, how the shared cache keeps, bounds and evicts flags, and how
 * failed, unusable, dropped or concurrent requests still end. Every case gets a flag from a
 * CountryFlagResponce and waits for its finished() signal, either directly, from LoaderThread
 * workers, or through a QML Image whose provider is handed to a QQmlEngine. The sim's recorded
 * requests are the count of real downloads, and init() clears its faults, delay and request log
 * before each case. The flag cache outlives each case, so ids are made distinct per case and the
 * cache bound is put back in cleanup(). png() and pngDeclaring() build the bodies that failNext()
 * makes the sim send in place of a real flag.
 */
#include "SimFixture.h"
#include "servers/CountryFlagProvider.h"
#include "servers/CountryFlagResponce.h"

#include <QBuffer>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {
const QString flagPrefix = QStringLiteral("/static/flags/");

using Response = std::unique_ptr<CountryFlagResponce>;

// Encodes a size-by-size RGB32 image as PNG bytes. A 48 x 36 image is 1728 pixels and gets noise;
// a 128 x 128 one is 16384 pixels and stays plain dark blue.
QByteArray png(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // Small images get noise, so the compressed data is long enough to be cut in the middle;
    // large ones stay plain to keep under the reply size limit.
    quint32 noise = 7;
    // A linear congruential sequence gives each pixel a different value, so the PNG compresses
    // poorly; dropping the low 8 bits keeps the better-mixed upper part.
    if (size.width() * size.height() <= 4096)
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, (noise = noise * 1103515245u + 12345u) >> 8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The CRC-32 that PNG chunks carry, computed one bit at a time; the mask from 0u - (crc & 1u) is
// all ones when the low bit is set and zero otherwise, which avoids a branch.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xffffffffu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small, well-formed PNG whose header claims the given size; its pixel data is that of a
// 10 x 6 image, so only a decoder that trusts the header would allocate the claimed size.
QByteArray pngDeclaring(const QSize& size) {
    // Starts from a valid 10 x 6 PNG so that everything after IHDR stays decodable pixel data for
    // that size.
    QByteArray bytes = png(QSize(10, 6));
    // Signature (8), chunk length (4), "IHDR" (4), then width and height, big-endian.
    QByteArray ihdr = bytes.mid(12, 17);
    for (int i = 0; i < 4; ++i) {
        // Big-endian bytes, most significant first: 20000 is 0x00004E20, so the width becomes 00
        // 00 4E 20.
        ihdr[4 + i] = char(size.width() >> (24 - 8 * i));
        ihdr[8 + i] = char(size.height() >> (24 - 8 * i));
    }
    // Without a matching CRC a decoder could reject the chunk before ever reading the claimed
    // size.
    const quint32 crc = crc32(ihdr);
    for (int i = 0; i < 4; ++i)
        ihdr.append(char(crc >> (24 - 8 * i)));
    // Replaces 21 bytes, the old type, data and CRC, with the patched 17 plus the new 4, so the
    // file length stays the same.
    return bytes.replace(12, 21, ihdr);
}

// Asks for flags from a thread of its own with an event loop, as QML's image loader does.
class LoaderThread : public QThread {
public:
    LoaderThread(const QString& id, int count, bool dropEarly = false)
        : m_id(id)
        , m_count(count)
        , m_dropEarly(dropEarly) {}

    QVector<QSize> sizes; // read after wait()

protected:
    // The provider and its responses are made on this thread, so their signals and queued work use
    // this thread's event loop, which exec() runs.
    void run() override {
        CountryFlagProvider provider;
        std::vector<Response> responses;
        // Counts down once per finished response; when it reaches zero the loop quits, and the
        // timer below ends it after 10 s if some response never finishes.
        int pending = m_count;
        for (int i = 0; i < m_count; ++i) {
            responses.emplace_back(
                static_cast<CountryFlagResponce*>(provider.requestImageResponse(m_id, QSize())));
            CountryFlagResponce* response = responses.back().get();
            // Without a context object this is a direct connection; sizes is written here and read
            // by the test only after wait().
            QObject::connect(response, &QQuickImageResponse::finished, [this, response, &pending] {
                sizes.append(response->image().size());
                if (--pending == 0)
                    quit();
            });
        }
        // Returning here destroys the vector, and with it every response, while their download is
        // still under way.
        if (m_dropEarly)
            return; // the responses go with this thread, long before their download ends
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, [this] { quit(); });
        timeout.start(10000);
        exec();
    }

private:
    QString m_id;
    int m_count;
    bool m_dropEarly;
};

// Records the ids exactly as the QML engine hands them over.
class RecordingProvider : public CountryFlagProvider {
public:
    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override {
        // QML calls this from its image loader thread while the test reads the ids on the main
        // thread, hence the mutex.
        QMutexLocker locker(&mutex);
        ids << id;
        return CountryFlagProvider::requestImageResponse(id, requestedSize);
    }

    QStringList receivedIds() {
        QMutexLocker locker(&mutex);
        return ids;
    }

private:
    QMutex mutex;
    QStringList ids;
};
} // namespace

class TestFlags : public QObject {
    Q_OBJECT

    std::unique_ptr<tarn::ServiceSim> sim;
    // The provider that request() and fetch() use on the main thread.
    CountryFlagProvider provider;

    // The cache lives as long as the process, so every case uses ids no other case touches.
    QString freshId(const QString& path) const {
        // For qmlImage with data tag "escaped space" the id becomes path +
        // "?case=qmlImage-escaped-space".
        QString tag = QTest::currentTestFunction();
        if (QTest::currentDataTag())
            tag += '-' + QString(QTest::currentDataTag()).replace(' ', '-');
        return path + "?case=" + tag;
    }

    QString flagUrl(const char* countryCode) const {
        return QString::fromStdString(sim->flagUrl(countryCode));
    }

    // Counts the requests the sim recorded for the prefix; with the default it covers every flag
    // download.
    int downloads(const QString& prefix = flagPrefix) const {
        return int(sim->requests(prefix.toStdString()).size());
    }

    // The default (-1, -1) is the "no size" case, which deliveredSize expects to give 48 x 36.
    Response request(const QString& id, const QSize& size = QSize(-1, -1)) {
        return Response(static_cast<CountryFlagResponce*>(provider.requestImageResponse(id, size)));
    }

    // An Image item as the pages declare it; an invalid size leaves sourceSize unset.
    static std::unique_ptr<QObject> flagImage(QQmlEngine& engine, const QString& icon,
                                              const QSize& sourceSize = QSize()) {
        QString qml = "import QtQuick 2.15\n"
                      "Image { property string icon; source: \"image://flag/\" + icon }";
        // Inserts before the closing brace, so with 24 x 18 the text ends "icon ; sourceSize:
        // Qt.size(24, 18)}".
        if (sourceSize.isValid())
            qml.insert(qml.size() - 1, QString("; sourceSize: Qt.size(%1, %2)")
                                           .arg(sourceSize.width())
                                           .arg(sourceSize.height()));
        QQmlComponent component(&engine);
        component.setData(qml.toUtf8(), QUrl("qrc:/FlagImage.qml"));
        // The icon is set as an initial property, so the source binding is evaluated once with the
        // real id rather than first with an empty one.
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{"icon", icon}}));
        if (!image)
            qWarning() << component.errorString();
        return image;
    }

    // Checks the count first, because finished() may already have been emitted before the spy was
    // waited on, and wait() only sees signals that come after it starts.
    static bool finishes(QSignalSpy& spy) { return spy.count() > 0 || spy.wait(10000); }

    // The flag as the tray gets it: after finished(), on this thread.
    QImage fetch(const QString& id) {
        // A request without a size, as the tray makes it.
        Response response = request(id);
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        if (!finishes(finished))
            return QImage(QSize(1, 1), QImage::Format_Mono); // stands out in every comparison
        return response->image();
    }

private Q_SLOTS:
    void initTestCase() { sim = startSim(); }
    void cleanupTestCase() { sim.reset(); }

    // The sim keeps faults, delays and its request log across cases; each case starts with none.
    void init() {
        sim->clearFaults();
        sim->setDelay(flagPrefix.toStdString(), 0);
        sim->clearRequests();
    }

    // cacheStaysWithinItsBound shrinks the cache to zero; later cases need the default room.
    void cleanup() { CountryFlagResponce::setCacheBytes(CountryFlagResponce::defaultCacheBytes); }

    void deliveredSize_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        // Sizes with a non-positive side, as in the "width only" and "zero" rows, fall back to 48
        // x 36 like no size at all.
        QTest::newRow("no size") << QSize(-1, -1) << QSize(48, 36);
        QTest::newRow("item size") << QSize(24, 18) << QSize(24, 18);
        QTest::newRow("square stretches") << QSize(24, 24) << QSize(24, 24);
        QTest::newRow("larger") << QSize(96, 72) << QSize(96, 72);
        // 512 x 384 is limited to 128 x 96, the largest flag kept.
        QTest::newRow("beyond the largest flag") << QSize(512, 384) << QSize(128, 96);
        QTest::newRow("width only") << QSize(24, -1) << QSize(48, 36);
        QTest::newRow("zero") << QSize(0, 0) << QSize(48, 36);
    }

    void deliveredSize() {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        Response response = request(freshId(flagUrl("de")), requested);
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QVERIFY(finishes(finished));
        QCOMPARE(response->image().size(), expected);
        QVERIFY(response->errorString().isEmpty());
        // The texture factory is owned by the caller, so it is freed here; its size must match the
        // image.
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        QVERIFY(texture);
        QCOMPARE(texture->textureSize(), expected);
        QCOMPARE(texture->image().size(), expected);
        // The query part freshId adds is not in the recorded path, so the count is per case only
        // because init() clears the log.
        QCOMPARE(downloads("/static/flags/de.png"), 1);
    }

    void secondRequestUsesTheCache() {
        const QString id = freshId(flagUrl("nl"));
        const QImage first = fetch(id);
        QCOMPARE(first.size(), QSize(48, 36));
        QCOMPARE(downloads(), 1);

        // finished() must come from the event loop, since nobody can be connected during the
        // constructor; only events already queued run here, so no download can finish it.
        Response again = request(id, QSize(24, 18));
        QSignalSpy finished(again.get(), &QQuickImageResponse::finished);
        // Delivers only events already posted, so a finished() seen here came from the cache, not
        // from a download.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(again->image().size(), QSize(24, 18));
        // A second fetch returns an equal image from memory, and the download count stays at one.
        QCOMPARE(fetch(id), first);
        QCOMPARE(downloads(), 1);
    }

    void idDecoding_data() {
        QTest::addColumn<QString>("id"); // %BASE% stands for the API base URL
        QTest::addColumn<QString>("path");
        QTest::newRow("escaped space") << "%BASE%static/flags/a%20b.png"
                                       << "/static/flags/a b.png";
        QTest::newRow("plain space") << "%BASE%static/flags/a b.png"
                                     << "/static/flags/a b.png";
        QTest::newRow("escaped UTF-8") << "%BASE%static/flags/%C3%A9.png"
                                       << "/static/flags/\u00e9.png";
        // Decoded once here; the service decodes the escape that is left.
        QTest::newRow("escaped percent sign") << "%BASE%static/flags/a%2520b.png"
                                              << "/static/flags/a b.png";
        QTest::newRow("path on the API host") << "/static/flags/x.png"
                                              << "/static/flags/x.png";
        QTest::newRow("path without slash") << "static/flags/x.png"
                                            << "/static/flags/x.png";
    }

    void idDecoding() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        id.replace("%BASE%", QString::fromStdString(sim->baseUrl()));
        // The next flag request gets a 10 x 6 PNG whatever its path, so the delivered size shows
        // the body came from that answer and the recorded path shows how the id was decoded.
        sim->failNext(flagPrefix.toStdString(), 1, 200, png(QSize(10, 6)).toStdString());
        QCOMPARE(fetch(freshId(id)).size(), QSize(10, 6));
        const auto served = sim->requests(flagPrefix.toStdString());
        QCOMPARE(int(served.size()), 1);
        QCOMPARE(QString::fromStdString(served.front().path), path);
    }

    void escapedAndPlainIdsAreDistinctEntries() {
        const QString base = QString::fromStdString(sim->baseUrl()) + "static/flags/";
        // Both ids reach the same path, yet the cache keys them by the id as written, so each one
        // downloads once and later answers from memory.
        const QString escaped = freshId(base + "a%20b.png"), plain = freshId(base + "a b.png");
        sim->failNext(flagPrefix.toStdString(), 2, 200, png(QSize(10, 6)).toStdString());
        QVERIFY(!fetch(escaped).isNull());
        QVERIFY(!fetch(plain).isNull());
        QCOMPARE(downloads(), 2);
        QVERIFY(!fetch(escaped).isNull());
        QVERIFY(!fetch(plain).isNull());
        QCOMPARE(downloads(), 2);
    }

    void qmlImage_data() {
        QTest::addColumn<QString>("icon"); // %BASE% stands for the API base URL
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("sourceSize"); // invalid: not set
        QTest::addColumn<QSize>("expected");
        const QSize item(24, 18);
        QTest::newRow("server list icon") << "%BASE%static/flags/fr.png"
                                          << "/static/flags/fr.png" << item << item;
        QTest::newRow("no source size") << "%BASE%static/flags/es.png"
                                        << "/static/flags/es.png" << QSize() << QSize(48, 36);
        QTest::newRow("escaped space") << "%BASE%static/flags/a%20b.png"
                                       << "/static/flags/a b.png" << item << item;
        QTest::newRow("plain space") << "%BASE%static/flags/a b.png"
                                     << "/static/flags/a b.png" << item << item;
        QTest::newRow("relative path") << "/static/flags/it.png"
                                       << "/static/flags/it.png" << item << item;
    }

    void qmlImage() {
        QFETCH(QString, icon);
        QFETCH(QString, path);
        QFETCH(QSize, sourceSize);
        QFETCH(QSize, expected);
        // The %BASE% placeholder is replaced first, then the case tag is added so the QML id is
        // fresh too.
        icon = freshId(icon.replace("%BASE%", QString::fromStdString(sim->baseUrl())));
        // For paths with a space the sim is told to answer with a 48 x 36 PNG.
        if (path.contains(' '))
            sim->failNext(flagPrefix.toStdString(), 1, 200, png(QSize(48, 36)).toStdString());

        QQmlEngine engine;
        // addImageProvider gives the engine ownership, so recording stays valid only while engine
        // lives.
        auto* recording = new RecordingProvider;
        engine.addImageProvider("flag", recording);
        std::unique_ptr<QObject> image = flagImage(engine, icon, sourceSize);
        QVERIFY(image);

        // Ready means the item stopped loading, whatever the image turned out to be.
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), int(QQuickImage_Ready), 10000);
        QCOMPARE(QSize(image->property("implicitWidth").toInt(),
                       image->property("implicitHeight").toInt()),
                 expected);
        const auto served = sim->requests(flagPrefix.toStdString());
        QCOMPARE(int(served.size()), 1);
        QCOMPARE(QString::fromStdString(served.front().path), path);
        QCOMPARE(recording->receivedIds().size(), 1);
        // The id QML hands over is a cache key of its own: asking with it again downloads
        // nothing.
        QVERIFY(!fetch(recording->receivedIds().front()).isNull());
        QCOMPARE(downloads(), 1);
    }

    void qmlImageStopsLoadingWhenTheDownloadFails() {
        // A 404 with a JSON detail body for the one flag download.
        sim->failNext(flagPrefix.toStdString(), 1, 404, tarn::ServiceSim::detailBody("Not found."));
        QQmlEngine engine;
        engine.addImageProvider("flag", new CountryFlagProvider);
        std::unique_ptr<QObject> image = flagImage(engine, freshId(flagUrl("pl")), QSize(24, 18));
        QVERIFY(image);
        // The pages show a spinner for as long as the image is loading.
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), int(QQuickImage_Ready), 10000);
        // The failed download ends as an empty image: Ready with zero width, not an error state.
        QCOMPARE(image->property("implicitWidth").toInt(), 0);
        QCOMPARE(downloads(), 1);
    }

    void concurrentRequestsShareOneDownload() {
        const QString id = freshId(flagUrl("gb"));
        // The 300 ms delay holds the download open while the three threads and this thread all ask
        // for it, seven requests in total.
        sim->setDelay(flagPrefix.toStdString(), 300);
        std::vector<std::unique_ptr<LoaderThread>> threads;
        for (int i = 0; i < 3; ++i) {
            threads.push_back(std::make_unique<LoaderThread>(id, 2));
            threads.back()->start();
        }
        Response here = request(id, QSize(24, 18));
        QSignalSpy finished(here.get(), &QQuickImageResponse::finished);
        QVERIFY(finishes(finished));
        // Each response scales the shared download on its own: 24 x 18 here, 48 x 36 for the
        // unsized requests of the threads.
        QCOMPARE(here->image().size(), QSize(24, 18));
        for (auto& thread : threads) {
            QVERIFY(thread->wait(10000));
            QCOMPARE(thread->sizes, (QVector<QSize>{QSize(48, 36), QSize(48, 36)}));
        }
        QCOMPARE(downloads(), 1);
    }

    void unusableBody_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("body");
        const QByteArray flag = png(QSize(48, 36));
        // "malformed" makes the sim send a broken reply, the other rows send the given body with
        // status 200.
        QTest::newRow("malformed JSON") << "malformed" << QByteArray();
        QTest::newRow("HTML page") << "body" << QByteArray("<html><body>Not here</body></html>");
        QTest::newRow("empty") << "body" << QByteArray();
        QTest::newRow("truncated PNG") << "body" << flag.left(flag.size() * 3 / 4);
        // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, with no pixel data after
        // them.
        QTest::newRow("PNG header only") << "body" << flag.left(33);
        QTest::newRow("too wide") << "body" << png(QSize(CountryFlagResponce::maxImageSide + 1, 1));
        QTest::newRow("too tall") << "body" << png(QSize(1, CountryFlagResponce::maxImageSide + 1));
        // A binary PPM header that declares 30000 x 30000 pixels but carries only 64 bytes.
        QTest::newRow("huge image header")
            << "body" << QByteArray("P6\n30000 30000\n255\n") + QByteArray(64, 'x');
        QTest::newRow("small PNG declaring 20000 x 20000")
            << "body" << pngDeclaring(QSize(20000, 20000));
    }

    void unusableBody() {
        QFETCH(QString, fault);
        QFETCH(QByteArray, body);
        const QString id = freshId(flagUrl("ch"));
        if (fault == "malformed")
            sim->sendMalformedNext(flagPrefix.toStdString(), 1);
        else
            sim->failNext(flagPrefix.toStdString(), 1, 200, body.toStdString());

        Response response = request(id, QSize(24, 18));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QVERIFY(finishes(finished));
        // An unusable body yields a null image, no texture factory and no error text, so QML shows
        // nothing instead of an error.
        QVERIFY(response->image().isNull());
        QVERIFY(!response->textureFactory());
        QVERIFY(response->errorString().isEmpty());

        // The service answered, so the empty flag stands for the rest of the run.
        QVERIFY(fetch(id).isNull());
        QCOMPARE(downloads(), 1);
    }

    void decodedWithinTheCap_data() {
        QTest::addColumn<QSize>("sent");
        QTest::addColumn<QSize>("kept"); // also what a request without a size gets
        // cap is the side a kept flag is scaled down to; largest is the biggest side still
        // accepted, and one more is rejected in unusableBody.
        const int cap = CountryFlagResponce::maxFlagSide,
                  largest = CountryFlagResponce::maxImageSide;
        QTest::newRow("list size") << QSize(48, 36) << QSize(48, 36);
        QTest::newRow("at the cap") << QSize(cap, cap * 3 / 4) << QSize(cap, cap * 3 / 4);
        QTest::newRow("largest accepted") << QSize(largest, largest) << QSize(cap, cap);
        // 132 x 99 is scaled by 128/132 on both sides, giving 128 x 96 and keeping the 4:3 shape.
        QTest::newRow("4:3 just over the cap") << QSize(132, 99) << QSize(128, 96);
        QTest::newRow("one pixel tall") << QSize(largest, 1) << QSize(cap, 1);
        QTest::newRow("one pixel wide") << QSize(1, largest) << QSize(1, cap);
    }

    void decodedWithinTheCap() {
        QFETCH(QSize, sent);
        QFETCH(QSize, kept);
        const QString id = freshId(flagUrl("at"));
        sim->failNext(flagPrefix.toStdString(), 1, 200, png(sent).toStdString());
        // Measures the growth of the cache, since entries from earlier cases are still there.
        const qint64 cachedBefore = CountryFlagResponce::cachedBytes();
        const QImage image = fetch(id);
        QCOMPARE(image.size(), kept);
        // The pixels survive the scaling (the test images are a plain dark blue when large).
        if (sent.width() * sent.height() > 4096)
            QCOMPARE(image.pixelColor(kept.width() / 2, kept.height() / 2).rgb(),
                     QColor(Qt::darkBlue).rgb());
        // What the cache holds for it is no larger than what was delivered.
        QVERIFY(CountryFlagResponce::cachedBytes() - cachedBefore <=
                image.sizeInBytes() + 2 * id.size() + 1024);
        QCOMPARE(fetch(id).size(), kept);
        QCOMPARE(downloads(), 1);
    }

    void cacheStaysWithinItsBound() {
        // Room for about three flags at list size.
        const qint64 bound = 3 * (48 * 36 * 4 + 1024);
        CountryFlagResponce::setCacheBytes(bound);
        QVERIFY(CountryFlagResponce::cachedBytes() <= bound);
        QStringList ids;
        for (int i = 0; i < 8; ++i) {
            // The &n= suffix gives eight distinct ids for the same flag, each a separate cache
            // entry and download.
            ids << freshId(flagUrl("no")) + "&n=" + QString::number(i);
            QCOMPARE(fetch(ids.last()).size(), QSize(48, 36));
            QVERIFY(CountryFlagResponce::cachedBytes() <= bound);
        }
        // Eight flags of about 7 KB in a 23808-byte bound leave two or three in memory, depending
        // on the per-entry overhead.
        QVERIFY(CountryFlagResponce::cachedCount() >= 2);
        QVERIFY(CountryFlagResponce::cachedCount() <= 3);
        QCOMPARE(downloads(), 8);
        // The latest flags answer from memory; the oldest made room and is fetched again.
        QCOMPARE(fetch(ids.last()).size(), QSize(48, 36));
        QCOMPARE(downloads(), 8);
        QCOMPARE(fetch(ids.first()).size(), QSize(48, 36));
        QCOMPARE(downloads(), 9);

        // With no room at all, each response still gets its own flag.
        CountryFlagResponce::setCacheBytes(0);
        QCOMPARE(CountryFlagResponce::cachedCount(), 0);
        // ids.at(3) was evicted, so both responses wait for one new download, the tenth, and each
        // gets its own size although nothing is cached.
        Response list = request(ids.at(3), QSize(24, 18)), tray = request(ids.at(3));
        QSignalSpy listFinished(list.get(), &QQuickImageResponse::finished);
        QSignalSpy trayFinished(tray.get(), &QQuickImageResponse::finished);
        QVERIFY(finishes(listFinished));
        QVERIFY(finishes(trayFinished));
        QCOMPARE(list->image().size(), QSize(24, 18));
        QCOMPARE(tray->image().size(), QSize(48, 36));
        QCOMPARE(CountryFlagResponce::cachedCount(), 0);
        QCOMPARE(downloads(), 10);
    }

    void failedDownload_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << "status" << 404;
        QTest::newRow("server error") << "status" << 500;
        QTest::newRow("connection dropped") << "drop" << 0;
    }

    void failedDownload() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        const QString id = freshId(flagUrl("se"));
        // "drop" closes the connection partway through the reply instead of sending a status.
        if (fault == "drop")
            sim->closeMidReplyNext(flagPrefix.toStdString(), 1);
        else
            sim->failNext(flagPrefix.toStdString(), 1, status,
                          tarn::ServiceSim::detailBody("Unavailable."));

        // Both wait for the one download, and both must still finish or QML spins forever.
        Response first = request(id), second = request(id, QSize(24, 18));
        QSignalSpy firstFinished(first.get(), &QQuickImageResponse::finished);
        QSignalSpy secondFinished(second.get(), &QQuickImageResponse::finished);
        QVERIFY(finishes(firstFinished));
        QVERIFY(finishes(secondFinished));
        QVERIFY(first->image().isNull());
        QVERIFY(second->image().isNull());
        QVERIFY(!second->textureFactory());
        QCOMPARE(downloads(), 1);

        // Unlike unusableBody, where a 200 answer caches the empty flag, a failed download caches
        // nothing, so the next fetch downloads again and succeeds.
        QCOMPARE(fetch(id).size(), QSize(48, 36));
        QCOMPARE(downloads(), 2);
    }

    void responseGoneBeforeItsDownloadEnds() {
        const QString id = freshId(flagUrl("fi"));
        sim->setDelay(flagPrefix.toStdString(), 300);
        Response dropped = request(id);
        // Waits until the sim has seen the request, so the reset below drops a response whose
        // download is running.
        QTRY_COMPARE_WITH_TIMEOUT(downloads(), 1, 10000); // under way
        dropped.reset();

        // Nobody waits any more, yet the download still runs: a new request joins it.
        Response kept = request(id, QSize(24, 18));
        QSignalSpy finished(kept.get(), &QQuickImageResponse::finished);
        // Three more responses from another thread join the same download and are destroyed before
        // it ends.
        LoaderThread thread(id, 3, true);
        thread.start();
        QVERIFY(thread.wait(10000));

        QVERIFY(finishes(finished));
        QCOMPARE(kept->image().size(), QSize(24, 18));
        kept.reset();
        // Nothing may still be aimed at the deleted responses.
        QTest::qWait(50);
        QCOMPARE(downloads(), 1);
    }

    void qmlDropsItsImageWhileLoading_data() {
        QTest::addColumn<bool>("engineToo");
        QTest::newRow("image item destroyed") << false;
        QTest::newRow("engine destroyed") << true;
    }

    void qmlDropsItsImageWhileLoading() {
        QFETCH(bool, engineToo);
        const QString id = freshId(flagUrl("dk"));
        sim->setDelay(flagPrefix.toStdString(), 300);
        {
            QQmlEngine engine;
            engine.addImageProvider("flag", new CountryFlagProvider);
            std::unique_ptr<QObject> image = flagImage(engine, id);
            QVERIFY(image);
            // The 300 ms delay keeps the image in Loading while it is destroyed.
            QTRY_COMPARE_WITH_TIMEOUT(downloads(), 1, 10000);
            QCOMPARE(image->property("status").toInt(), int(QQuickImage_Loading));
            image.reset();
            if (!engineToo)
                QTest::qWait(600); // the loader cancels and later deletes the response
        }
        // The engine case waits 600 ms here instead of in the scope, so the 300 ms download has
        // ended by the fetch below.
        QTest::qWait(engineToo ? 600 : 50);
        // The download ended into the cache even though nobody was waiting for it.
        QCOMPARE(fetch(id).size(), QSize(48, 36));
        QCOMPARE(downloads(), 1);
    }

private:
    // QQuickImage's status values, which QML reads as Image.Loading and Image.Ready.
    static constexpr int QQuickImage_Ready = 1;
    static constexpr int QQuickImage_Loading = 2;
};

// QTEST_MAIN creates the application object the event loops, QML engine and network need, then
// runs every case.
QTEST_MAIN(TestFlags)
#include "tst_flags.moc"
