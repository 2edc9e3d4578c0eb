#pragma once

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>

class QQmlEngine;

namespace QrCode {
// Modules of white border on each side; the standard asks for four so cameras find the code.
constexpr int QuietZone = 4;

// A black-on-white QR code of the text filling a side × side square, or a null image when the
// text is empty or too long for any QR code.
QImage render(const QString& text, int side);
} // namespace QrCode

// Answers "encode/<text>" with a QR code of the text at the requested size.
class QrCodeImageProvider : public QQuickImageProvider {
public:
    static constexpr int DefaultSide = 240;
    // Keeps a stray size in QML from asking for an image of gigabytes.
    static constexpr int MaxSide = 4096;

    QrCodeImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static int sideFor(const QSize& requestedSize);
    static QString textFromId(const QString& id, bool* ok = nullptr);
};

// The QML type "QZXing" (module "QZXing" 3.3) and the "QZXing" image provider that QML pages
// reach through "image://QZXing/encode/<text>".
class QZXing : public QObject {
    Q_OBJECT
public:
    explicit QZXing(QObject* parent = nullptr);

    static void registerQMLTypes();
    // The engine takes ownership of the provider.
    static void registerQMLImageProvider(QQmlEngine& engine);
};
