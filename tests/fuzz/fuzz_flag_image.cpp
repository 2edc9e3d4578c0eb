// A flag image body from the service, whatever its bytes. A body whose header declares more than
// maxImageSide must be refused before its pixels are decoded, and no flag larger than maxFlagSide
// may come out; scripts/fuzz.sh also fails any single allocation over 64 MB, which is how a
// decoder that allocates more than its header declares shows.
#include "FuzzSupport.h"
#include "servers/CountryFlagResponce.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Qt's decoders are not instrumented, so libFuzzer cannot tell one format or outcome from
// another by coverage; these counters tell it, so each kind of image keeps a place in the corpus.
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t outcomes[16 * 4];

void countOutcome(const QByteArray& format, int outcome) {
    static const QList<QByteArray> formats{"png",  "jpeg", "jpg", "gif", "bmp", "ico", "svg",
                                           "svgz", "pbm",  "pgm", "ppm", "xbm", "xpm", "cur"};
    int index = formats.indexOf(format);
    if (index < 0)
        index = format.isEmpty() ? 15 : 14;
    outcomes[index * 4 + outcome] = 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start<QGuiApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = FuzzSupport::bytes(data, size);
    const QImage flag = CountryFlagResponce::decodeFlag(body);

    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();
    const bool withinCap = declared.isValid() &&
                           declared.width() <= CountryFlagResponce::maxImageSide &&
                           declared.height() <= CountryFlagResponce::maxImageSide;
    const bool scaled = withinCap && (declared.width() > CountryFlagResponce::maxFlagSide ||
                                      declared.height() > CountryFlagResponce::maxFlagSide);
    countOutcome(reader.format(), flag.isNull() ? (withinCap ? 1 : 0) : (scaled ? 3 : 2));
    if (flag.isNull())
        return 0;

    const QString what = QString("%1x%2 declared %3x%4")
                             .arg(flag.width())
                             .arg(flag.height())
                             .arg(declared.width())
                             .arg(declared.height());
    FUZZ_CHECK(withinCap, what);
    FUZZ_CHECK(flag.width() >= 1 && flag.height() >= 1, what);
    FUZZ_CHECK(flag.width() <= CountryFlagResponce::maxFlagSide &&
                   flag.height() <= CountryFlagResponce::maxFlagSide,
               what);
    return 0;
}
