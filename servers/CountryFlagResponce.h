#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QSize>
#include <QString>

// One request for a country flag. The flag comes from a process-wide cache that is filled by one
// download per id; all responses asking for an id while it downloads wait for that download.
//
// A response may be created on any thread that runs an event loop; finished() is emitted on that
// thread, always from its event loop and never before the creator has the response in hand.
// Downloads run on the GUI thread and do not depend on the response: deleting a response at
// any time, before or after finished(), is safe.
class CountryFlagResponce : public QQuickImageResponse {
    Q_OBJECT

public:
    // Flags are small icons; anything larger is refused before it is decoded, so a broken or
    // hostile server cannot make the client allocate a huge image.
    static constexpr int maxImageSide = 2048;

    // A requested width or height of zero or less delivers the image at its own size.
    CountryFlagResponce(const QString& id, const QSize& requestedSize);
    ~CountryFlagResponce() override;

    QQuickTextureFactory* textureFactory() const override;

    // The flag at the requested size; empty when the download failed or the body was not an
    // image. Meant to be read after finished().
    QImage image() const;

private:
    QString m_id;
    QSize m_requestedSize;
};
