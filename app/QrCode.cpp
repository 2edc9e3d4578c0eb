#include "app/QrCode.h"

#include <QDebug>
#include <QQmlEngine>
#include <QUrl>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <exception>

namespace {
const QLatin1String EncodePrefix("encode/");
constexpr int EccLevelMedium = 4; // zxing-cpp's 0..8 scale: 3 and 4 are level M

bool isAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}
} // namespace

namespace QrCode {

QImage render(const QString& text, int side) {
    if (text.isEmpty() || side <= 0)
        return {};

    ZXing::BitMatrix modules;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setMargin(0).setEccLevel(EccLevelMedium);
        // Without an ECI the byte mode means Latin-1, which cannot hold most scripts; ASCII
        // stays without it for the widest reader support.
        if (!isAscii(text))
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        modules = writer.encode(text.toStdString(), 0, 0);
    } catch (const std::exception& e) {
        qWarning() << "QR code: cannot encode" << text.size() << "characters:" << e.what();
        return {};
    }
    if (modules.width() <= 0 || modules.height() <= 0)
        return {};

    // Each pixel takes the module under it; integer edges keep every module solid black, and
    // the modules differ by at most one pixel where the side is not a multiple of the count.
    const int count = modules.width() + 2 * QuietZone;
    QImage image(side, side, QImage::Format_RGB32);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (int py = 0; py < side; ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        const int my = int(qint64(py) * count / side) - QuietZone;
        const bool rowInCode = my >= 0 && my < modules.height();
        for (int px = 0; px < side; ++px) {
            const int mx = int(qint64(px) * count / side) - QuietZone;
            const bool dark = rowInCode && mx >= 0 && mx < modules.width() && modules.get(mx, my);
            line[px] = dark ? black : white;
        }
    }
    return image;
}

} // namespace QrCode

QrCodeImageProvider::QrCodeImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

int QrCodeImageProvider::sideFor(const QSize& requestedSize) {
    // Image.sourceSize with one dimension set arrives with the other as 0 or -1.
    const int w = requestedSize.width();
    const int h = requestedSize.height();
    int side = DefaultSide;
    if (w > 0 && h > 0)
        side = std::min(w, h);
    else if (w > 0)
        side = w;
    else if (h > 0)
        side = h;
    return std::min(side, MaxSide);
}

QString QrCodeImageProvider::textFromId(const QString& id, bool* ok) {
    const bool valid = id.startsWith(EncodePrefix);
    if (ok)
        *ok = valid;
    if (!valid)
        return {};
    // The id is the URL's pretty form: "%", "\\", "{" and the like still arrive escaped.
    return QUrl::fromPercentEncoding(id.mid(EncodePrefix.size()).toUtf8());
}

QImage QrCodeImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
    bool ok = false;
    const QString text = textFromId(id, &ok);
    if (!ok) {
        qWarning() << "QR code: unknown request" << id;
        if (size)
            *size = QSize();
        return {};
    }

    const int side = sideFor(requestedSize);
    QImage image = QrCode::render(text, side);
    if (image.isNull()) {
        // An empty code (not known yet) or one too long shows as a blank square, not an error.
        image = QImage(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    if (size)
        *size = image.size();
    return image;
}

QZXing::QZXing(QObject* parent)
    : QObject(parent) {}

void QZXing::registerQMLTypes() {
    // Start-up runs once per engine, and tests make several engines in one process.
    static const int typeId = qmlRegisterType<QZXing>("QZXing", 3, 3, "QZXing");
    Q_UNUSED(typeId);
}

void QZXing::registerQMLImageProvider(QQmlEngine& engine) {
    engine.addImageProvider(QStringLiteral("QZXing"), new QrCodeImageProvider);
}
