#include "servers/CountryFlagResponce.h"

#include "api/Requests.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickTextureFactory>
#include <QUrl>
#include <QVector>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcFlags, "tarn.flags")

// What an entry costs besides its pixels: the hash node, the id and the image header.
constexpr int entryOverheadBytes = 256;

struct FlagCache {
    QMutex mutex;
    // Ids whose download has ended with a body; an image that did not decode is kept empty so
    // the same bad body is not fetched again. The cost of an entry is its size in bytes.
    QCache<QString, QImage> images{int(CountryFlagResponce::defaultCacheBytes)};
    // Ids being downloaded, with the responses still waiting for them. The entry stays while
    // the download runs even when every waiting response is gone, so no second one starts.
    QHash<QString, QVector<CountryFlagResponce*>> waiting;
};

FlagCache& flagCache() {
    // Never destroyed: a response may still be deleted while static objects are torn down.
    static FlagCache* cache = new FlagCache;
    return *cache;
}

int costOf(const QString& id, const QImage& image) {
    return int(image.sizeInBytes()) + id.size() * int(sizeof(QChar)) + entryOverheadBytes;
}

void finishLater(CountryFlagResponce* response) {
    // Emitted from the response's own event loop: its owner may not have connected yet, and
    // only that thread may delete it, so no emission can race with its destruction.
    QMetaObject::invokeMethod(
        response, [response] { Q_EMIT response->finished(); }, Qt::QueuedConnection);
}

// Keeps the proportions; a side never drops below one pixel.
QSize fitInto(const QSize& size, int side) {
    if (size.width() <= side && size.height() <= side)
        return size;
    const QSize fitted = size.scaled(side, side, Qt::KeepAspectRatio);
    return QSize(qMax(1, fitted.width()), qMax(1, fitted.height()));
}

bool withinImageCap(const QSize& size) {
    return size.isValid() && size.width() <= CountryFlagResponce::maxImageSide &&
           size.height() <= CountryFlagResponce::maxImageSide;
}

// The logical screen from a GIF's header (bytes 6 to 9, little-endian).
QSize gifScreen(const QByteArray& data) {
    if (data.size() < 10)
        return QSize();
    const auto at = [&data](int i) { return int(uchar(data.at(i))); };
    return QSize(at(6) | (at(7) << 8), at(8) | (at(9) << 8));
}
} // namespace

QImage CountryFlagResponce::decodeFlag(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Flags are web images; the readers of the other formats Qt knows trust the sizes in their
    // headers (an ICO entry's length is allocated as it stands).
    static const QList<QByteArray> formats{"png", "jpeg", "gif", "svg"};
    if (!formats.contains(reader.format()))
        return {};
    // The size from the header alone; nothing is decoded yet.
    const QSize size = reader.size();
    // Qt's GIF reader states the first frame's size, yet decodes onto the logical screen, which
    // can be far larger.
    if (!withinImageCap(size) || (reader.format() == "gif" && !withinImageCap(gifScreen(data))))
        return {};
    const QSize target = fitInto(size, CountryFlagResponce::maxFlagSide);
    if (target != size)
        reader.setScaledSize(target);
    QImage image;
    // A failed read may leave a half-filled image behind; it must not be shown.
    if (!reader.read(&image))
        return {};
    // Likewise a reader may decode to another size than it stated.
    if (image.width() > CountryFlagResponce::maxFlagSide ||
        image.height() > CountryFlagResponce::maxFlagSide)
        image = image.scaled(fitInto(image.size(), CountryFlagResponce::maxFlagSide),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// One download of one id on the GUI thread, where the network requests live. It ends by
// handing the result to whichever responses are still waiting, then deletes itself.
class FlagDownload : public QObject {
public:
    explicit FlagDownload(const QString& id)
        : QObject(QCoreApplication::instance())
        , m_id(id) {
        m_request.setUrl(QUrl::fromPercentEncoding(id.toUtf8()));
        m_request.setRepeatOnError(false);
        connect(&m_request, &Requests::Request::responceReceived, this, &FlagDownload::readData);
        connect(&m_request, &Requests::Request::errorOccured, this, &FlagDownload::fail);
        m_request.send();
    }

private:
    void readData() {
        const QImage image = CountryFlagResponce::decodeFlag(m_request.data());
        if (image.isNull())
            qCDebug(lcFlags) << "flag is not a usable image:" << m_id;
        finish(image, true);
    }

    void fail() {
        // Not cached: the next request for this id tries again.
        qCDebug(lcFlags) << "flag download failed:" << m_id << m_request.httpCode()
                         << m_request.errorString();
        finish(QImage(), false);
    }

    void finish(const QImage& image, bool keep) {
        FlagCache& cache = flagCache();
        QMutexLocker locker(&cache.mutex);
        if (keep)
            cache.images.insert(m_id, new QImage(image), costOf(m_id, image));
        // Each waiting response keeps its own copy, so an entry dropped from the cache before
        // its owner reads it is not lost. Posting under the mutex keeps each response alive
        // until its event is queued; a response deleted afterwards takes the event with it.
        const QVector<CountryFlagResponce*> waiting = cache.waiting.take(m_id);
        for (CountryFlagResponce* response : waiting) {
            response->m_image = image;
            finishLater(response);
        }
        locker.unlock();
        deleteLater();
    }

    QString m_id;
    Requests::GetRequest m_request;
};

CountryFlagResponce::CountryFlagResponce(const QString& id, const QSize& requestedSize)
    : m_id(id)
    , m_requestedSize(requestedSize) {
    FlagCache& cache = flagCache();
    QMutexLocker locker(&cache.mutex);
    if (const QImage* cached = cache.images.object(id)) {
        m_image = *cached;
        finishLater(this);
        return;
    }
    auto pending = cache.waiting.find(id);
    if (pending != cache.waiting.end()) {
        pending->append(this);
        return;
    }
    cache.waiting.insert(id, {this});
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [id] { new FlagDownload(id); }, Qt::QueuedConnection);
}

CountryFlagResponce::~CountryFlagResponce() {
    FlagCache& cache = flagCache();
    QMutexLocker locker(&cache.mutex);
    auto pending = cache.waiting.find(m_id);
    if (pending != cache.waiting.end())
        pending->removeOne(this);
}

QQuickTextureFactory* CountryFlagResponce::textureFactory() const {
    // Null for an empty image: QML then shows nothing instead of an error.
    return QQuickTextureFactory::textureFactoryForImage(image());
}

QImage CountryFlagResponce::image() const {
    QImage image;
    {
        FlagCache& cache = flagCache();
        QMutexLocker locker(&cache.mutex);
        image = m_image;
    }
    if (image.isNull() || m_requestedSize.width() <= 0 || m_requestedSize.height() <= 0)
        return image;
    const QSize size = fitInto(m_requestedSize, maxFlagSide);
    if (size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void CountryFlagResponce::setCacheBytes(qint64 bytes) {
    FlagCache& cache = flagCache();
    QMutexLocker locker(&cache.mutex);
    cache.images.setMaxCost(int(qBound<qint64>(0, bytes, std::numeric_limits<int>::max())));
}

qint64 CountryFlagResponce::cachedBytes() {
    FlagCache& cache = flagCache();
    QMutexLocker locker(&cache.mutex);
    return cache.images.totalCost();
}

int CountryFlagResponce::cachedCount() {
    FlagCache& cache = flagCache();
    QMutexLocker locker(&cache.mutex);
    return cache.images.count();
}
