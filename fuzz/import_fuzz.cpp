// The picture import path on any file: the picture is decoded by Qt,
// analysed against an item's frame, stretched, reduced and painted into its
// pattern slot, and the same over a whole pattern. Slots keep their size;
// a reduced pattern holds at most 256 colours, a converted 640hud frame only
// greys, pure red and pure green.

#include "fuzz_support.h"

#include "hud/catalogue.h"
#include "hud/import.h"
#include "imaging/surface.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <cstdint>

using namespace plexory;

namespace {

int colourCount(const QImage &img, const QRect &area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            seen.insert(row[x] & 0xFFFFFF);
    }
    return int(seen.size());
}

bool onlyGreysRedGreen(const QImage &img, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = row[x] & 0xFFFFFF;
            const bool grey = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
            if (!grey && c != 0xFF0000 && c != 0x00FF00)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Pictures that decode to millions of pixels are slow, not wrong: keep
    // the run fast by leaving them out.
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QSize declared = QImageReader(&buffer).size();
        if (qint64(declared.width()) * declared.height() > 512 * 512)
            return 0;
    }
    const QString path = fuzz::writeScratch(QStringLiteral("import.bmp"), bytes);

    static HudModel hud;
    const int index = int((size * 31 + (size ? data[0] : 0)) % size_t(hud.item_count));
    const HudItem &item = hud.items[index];
    const int slot = item.slot;
    const QSize slotSize = hud.patterns[slot].size();
    const bool is640 = is_640hud(item.pattern_file);

    PictureImport frame;
    frame.setViewSize(item.width, item.height);
    QString error;
    if (!frame.analyse(path, is640, noProgress(), &error)) {
        FUZZ_CHECK(error.startsWith(QStringLiteral("Unable to read ")));
        FUZZ_CHECK(frame.chosenFile().isEmpty());
        return 0;
    }
    const bool dither = frame.analysis().dither == ImportState::Yes;
    FUZZ_CHECK(frame.import_frame(hud, index, &error));
    const QImage &afterFrame = hud.patterns[slot].Image();
    FUZZ_CHECK(afterFrame.size() == slotSize);
    FUZZ_CHECK(frame.resultView().size() == QSize(item.width, item.height));
    const QRect frameRect = QRect(item.x, item.y, item.width, item.height) & afterFrame.rect();
    if (dither && is640)
        FUZZ_CHECK(onlyGreysRedGreen(afterFrame, frameRect));
    if (dither && !is640)
        FUZZ_CHECK(colourCount(afterFrame, afterFrame.rect()) <= 256);
    hud.reset_slot(slot);

    PictureImport pattern;
    pattern.setViewSize(slotSize.width(), slotSize.height());
    FUZZ_CHECK(pattern.analyse(path, is640, noProgress(), &error));
    const bool ditherPattern = pattern.analysis().dither == ImportState::Yes;
    FUZZ_CHECK(pattern.import_pattern(hud, slot, &error));
    const QImage &afterPattern = hud.patterns[slot].Image();
    FUZZ_CHECK(afterPattern.size() == slotSize);
    if (ditherPattern && is640)
        FUZZ_CHECK(onlyGreysRedGreen(afterPattern, afterPattern.rect()));
    if (ditherPattern && !is640)
        FUZZ_CHECK(colourCount(afterPattern, afterPattern.rect()) <= 256);
    hud.reset_slot(slot);
    return 0;
}
