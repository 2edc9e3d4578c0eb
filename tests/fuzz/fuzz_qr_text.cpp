// Text for a QR code: the image provider answers any "image://QZXing/encode/<text>" a page asks
// for, and the texts come from the service (the access code, links). Whatever the text, the
// provider gives a square of the size asked, and a code that renders reads back as the text.
//
// Input: two bytes for the requested size, the rest the text.
#include "FuzzSupport.h"
#include "app/QrCode.h"

#include <ZXing/ReadBarcode.h>

namespace {

// Large enough for the largest code (177 modules and the quiet zone) at two pixels a module.
constexpr int readableSide = 2 * (177 + 2 * QrCode::QuietZone);
// The same for version 10 (57 modules), which holds the texts the program shows.
constexpr int smallSide = 2 * (57 + 2 * QrCode::QuietZone);

QString decode(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result =
        ZXing::ReadBarcode({grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                            int(grey.bytesPerLine())},
                           hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

void checkPixels(const QImage& image, const QString& what) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            FUZZ_CHECK(line[x] == qRgb(0, 0, 0) || line[x] == qRgb(255, 255, 255), what);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start<QGuiApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // From "not given" (0 or -1) up to a little under the default.
    const QSize requested(int(data[0]) - 64, int(data[1]) - 64);
    const QByteArray raw = FuzzSupport::bytes(data + 2, size - 2);
    const QString text = QString::fromUtf8(raw);

    QrCodeImageProvider provider;
    const int side = QrCodeImageProvider::sideFor(requested);
    FUZZ_CHECK(side >= 1 && side <= QrCodeImageProvider::MaxSide, QString::number(side));
    QSize delivered;
    const QImage answer = provider.requestImage("encode/" + text, &delivered, requested);
    const QString what =
        QString("%1 asked %2x%3").arg(text).arg(requested.width()).arg(requested.height());
    FUZZ_CHECK(answer.size() == QSize(side, side) && delivered == answer.size(), what);

    checkPixels(answer, what);

    // A small side first, which holds codes up to version 10; the largest code needs more.
    QImage code = QrCode::render(text, smallSide);
    if (text.isEmpty())
        FUZZ_CHECK(code.isNull(), what);
    if (code.isNull())
        return 0;
    FUZZ_CHECK(code.size() == QSize(smallSide, smallSide), what);
    QString read = decode(code);
    if (read != text) {
        code = QrCode::render(text, readableSide);
        FUZZ_CHECK(code.size() == QSize(readableSide, readableSide), what);
        read = decode(code);
    }
    FUZZ_CHECK(read == text, what + " read back as " + read);
    return 0;
}
