#include "servers/CountryFlagResponce.h"

#include "api/Requests.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickTextureFactory>
#include <QUrl>
#include <QVector>

namespace {
Q_LOGGING_CATEGORY(lcFlags, "tarn.flags")

struct FlagCache {
    QMutex mutex;
    // Ids whose download has ended with a body; an image that did not decode is kept empty so
    // the same bad body is not fetched again.
    QHash<QString, QImage> images;
    // Ids being downloaded, with the responses still waiting for them. The entry stays while
    // the download runs even when every waiting response is gone, so no second one starts.
    QHash<QString, QVector<CountryFlagResponce*>> waiting;
};

FlagCache& flagCache() {
    // Never destroyed: a response may still be deleted while static objects are torn down.
    static FlagCache* cache = new FlagCache;
    return *cache;
}

void finishLater(CountryFlagResponce* response) {
    // Emitted from the response's own event loop: its owner may not have connected yet, and
    // only that thread may delete it, so no emission can race with its destruction.
    QMetaObject::invokeMethod(
        response, [response] { Q_EMIT response->finished(); }, Qt::QueuedConnection);
}

QImage decodeFlag(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > CountryFlagResponce::maxImageSide ||
        size.height() > CountryFlagResponce::maxImageSide)
        return {};
    QImage image;
    // A failed read may leave a half-filled image behind; it must not be shown.
    if (!reader.read(&image))
        return {};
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
        const QImage image = decodeFlag(m_request.data());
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
            cache.images.insert(m_id, image);
        // Posting under the mutex keeps each response alive until its event is queued; a
        // response deleted afterwards takes the event with it.
        const QVector<CountryFlagResponce*> waiting = cache.waiting.take(m_id);
        for (CountryFlagResponce* response : waiting)
            finishLater(response);
        locker.unlock();
        deleteLater();
    }

    QString m_id;
    Requests::GetRequest m_request;
};
} // namespace

CountryFlagResponce::CountryFlagResponce(const QString& id, const QSize& requestedSize)
    : m_id(id)
    , m_requestedSize(requestedSize) {
    FlagCache& cache = flagCache();
    QMutexLocker locker(&cache.mutex);
    if (cache.images.contains(id)) {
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
        image = cache.images.value(m_id);
    }
    if (image.isNull() || m_requestedSize.width() <= 0 || m_requestedSize.height() <= 0)
        return image;
    return image.scaled(m_requestedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
