#include "hud/import.h"

#include "hud/catalogue.h"
#include "hud/hud_io.h"
#include "imaging/bmp_check.h"


namespace plexory {

namespace {

QString stateWord(ImportState state)
{
    switch (state) {
    case ImportState::Yes:
        return QStringLiteral("Yes");
    case ImportState::No:
        return QStringLiteral("No");
    case ImportState::Done:
        return QStringLiteral("Done.");
    case ImportState::Unknown:
        break;
    }
    return QStringLiteral("?");
}

const Verdict kSizeOk{QStringLiteral("( Size Ok )"), kVerdictGreen};
const Verdict kWrongSize{QStringLiteral("( Wrong Size )"), kVerdictRed};
const Verdict kPaletteOk{QStringLiteral("( Palette Ok )"), kVerdictGreen};
const Verdict kWrongPalette{QStringLiteral("( Wrong Palette )"), kVerdictRed};

} // namespace

QString resize_caption(ImportState state)
{
    return QStringLiteral("-> Resize = ") + stateWord(state);
}

QString dither_caption(ImportState state)
{
    return QStringLiteral("-> Dither = ") + stateWord(state);
}

QImage read_picture_file(const QString &path, QString *error)
{
    QString reason;
    const QImage picture = readPictureFile(path, &reason);
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("Unable to read %1 as a picture: %2").arg(path, reason);
        return {};
    }
    return toSurfaceFormat(picture);
}

PictureImport::PictureImport()
    : m_result(0, 0, rgbValue(0, 0, 0))
{
}

PictureImport::~PictureImport() = default;

void PictureImport::setViewSize(int width, int height)
{
    m_result.setSize(width, height);
}

bool PictureImport::analyse(const QString &path, bool is640hud, Progress &progress, QString *error)
{
    const QImage picture = read_picture_file(path, error);
    if (picture.isNull())
        return false;

    m_file = path;

    progress.setTask(kAnalysingTask);
    progress.setStep(QStringLiteral("Size"));
    progress.setBarVisible(false);

    std::int32_t width = -1, height = -1;
    std::int16_t bits = -1, compression = -1;
    check_bmp_header(path, width, height, bits, compression);

    PictureAnalysis a;
    a.size_text = QStringLiteral("%1 x %2").arg(width).arg(height);
    if (width == m_result.Width() && height == m_result.Height()) {
        a.size_verdict = kSizeOk;
        a.resize = ImportState::No;
        m_result.setPicture(picture); // the view keeps its size: the picture lies at its top-left
    } else {
        a.size_verdict = kWrongSize;
        a.resize = ImportState::Yes;
        m_result.clearPicture();
        m_result.Cls();
        m_result.PaintPicture(picture, 0, 0, m_result.Width(), m_result.Height(), 0, 0, picture.width(),
                              picture.height());
    }

    progress.setStep(QStringLiteral("Palette"));
    if (is640hud) {
        if (m_process.is_greyscale_and_PRGB(m_result)) {
            a.colour_verdict = kPaletteOk;
            a.colour_text = QStringLiteral("greyscale + PR + PG");
            a.dither = ImportState::No;
        } else {
            a.colour_verdict = kWrongPalette;
            a.colour_text = QStringLiteral("color");
            a.dither = ImportState::Yes;
        }
    } else if (m_process.is_more_than_256(m_result)) {
        a.colour_verdict = kWrongPalette;
        a.colour_text = QStringLiteral("%1 bit color").arg(bits);
        a.dither = ImportState::Yes;
    } else {
        a.colour_verdict = kPaletteOk;
        a.colour_text = QStringLiteral("256 color");
        a.dither = ImportState::No;
    }
    m_analysis = a;
    return true;
}

void PictureImport::markResized()
{
    // The analysis stretched the picture over the view already.
    if (m_analysis.resize == ImportState::Yes)
        m_analysis.resize = ImportState::Done;
}

void PictureImport::reduceColours(const HudModel &hud, int slot, Surface &picture) const
{
    ReductionOptions options = m_reduction;
    options.seeThrough = slot_see_through(hud, slot);
    reduceSurface(picture, options);
}

bool PictureImport::import_frame(HudModel &hud, int index, QString *error)
{
    if (index < 0 || index >= hud.item_count || index >= kItemCount) {
        if (error)
            *error = QStringLiteral("No HUD item is selected.");
        return false;
    }
    const HudItem &item = hud.items[index];
    if (item.slot < 0 || item.slot >= kSlotCount) {
        if (error)
            *error = QStringLiteral("%1 has no pattern slot.").arg(item.name);
        return false;
    }
    markResized();

    Surface &slot = hud.patterns[item.slot];
    hud.changed[item.slot] = true;
    if (m_analysis.dither != ImportState::Yes) {
        slot.PaintPicture(m_result, item.x, item.y);
        return true;
    }
    if (is_640hud(item.pattern_file)) {
        m_process.makeGreyscaleKeepingPure(m_result, true, true, false);
        slot.PaintPicture(m_result, item.x, item.y);
    } else {
        slot.PaintPicture(m_result, item.x, item.y);
        reduceColours(hud, item.slot, slot);
        m_result.Cls();
        m_result.PaintPicture(slot, 0, 0, item.width, item.height, item.x, item.y, item.width, item.height);
    }
    m_analysis.dither = ImportState::Done;
    return true;
}

bool PictureImport::import_pattern(HudModel &hud, int slot, QString *error)
{
    if (slot < 0 || slot >= kSlotCount) {
        if (error)
            *error = QStringLiteral("There is no pattern slot %1.").arg(slot);
        return false;
    }
    markResized();

    if (m_analysis.dither == ImportState::Yes) {
        if (is_640hud(slot_info(slot).file))
            m_process.makeGreyscaleKeepingPure(m_result, true, true, false);
        else
            reduceColours(hud, slot, m_result);
        m_analysis.dither = ImportState::Done;
    }
    Surface &target = hud.patterns[slot];
    target.Cls();
    target.PaintPicture(m_result, 0, 0);
    hud.changed[slot] = true;
    return true;
}

} // namespace plexory
