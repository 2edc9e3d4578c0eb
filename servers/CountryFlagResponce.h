#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QSize>
#include <QString>

class FlagDownload;

// One request for a country flag. The flag comes from a process-wide cache that is filled by one
// download per id (another only once the entry has made room for newer ones); all responses
// asking for an id while it downloads wait for that download.
//
// A response may be created on any thread that runs an event loop; finished() is emitted on that
// thread, always from its event loop and never before the creator has the response in hand.
// Downloads run on the GUI thread and do not depend on the response: deleting a response at
// any time, before or after finished(), is safe.
class CountryFlagResponce : public QQuickImageResponse {
    Q_OBJECT

public:
    // Flags are small icons; an image that declares a larger width or height is refused before
    // it is decoded, so a broken or hostile server cannot make the client allocate a huge image.
    static constexpr int maxImageSide = 2048;
    // Nothing shows a flag larger than this (a menu icon on a dense screen is the largest), so
    // images are decoded straight to fit inside it and no delivered image exceeds it.
    static constexpr int maxFlagSide = 128;
    // Decoded flags kept for later requests, least recently used dropped first. A country's
    // flag at list size takes a few kilobytes, so every country fits many times over.
    static constexpr qint64 defaultCacheBytes = 4 * 1024 * 1024;

    // A requested width or height of zero or less delivers the image at its own size.
    CountryFlagResponce(const QString& id, const QSize& requestedSize);
    ~CountryFlagResponce() override;

    QQuickTextureFactory* textureFactory() const override;

    // The flag at the requested size; empty when the download failed or the body was not an
    // image. Meant to be read after finished().
    QImage image() const;

    // The cache's bound in bytes, counting images, ids and bookkeeping. A smaller bound drops
    // the least recently used flags at once.
    static void setCacheBytes(qint64 bytes);
    static qint64 cachedBytes();
    static int cachedCount();

    // A downloaded body as a flag: empty unless it is an image no larger than maxImageSide,
    // decoded to fit inside maxFlagSide.
    static QImage decodeFlag(const QByteArray& data);

private:
    friend class FlagDownload;

    QString m_id;
    QSize m_requestedSize;
    QImage m_image; // guarded by the cache's mutex: the download sets it on another thread
};
