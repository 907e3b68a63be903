/*
 * Imports a picture file into the HUD model in two stages. analyse reads the file, records whether
 * it has transparency and its colour table when it is indexed, and uses prepare to turn its
 * transparency into the target's terms. It then fills the Result view, stretching the picture when
 * its size differs, and sets the resize and dither states. import_frame and import_pattern act on
 * those states and on the view: they convert colours when dithering is due and paint the view into
 * the slot's layer. sheetPaletteIfIndexed, taken before painting, and keepPaletteIfMatched,
 * applied after it, keep the slot's palette when an unconverted 8-bit picture used exactly that
 * palette.
 */
#include "hud/import.h"

#include "hud/catalogue.h"
#include "hud/hud_io.h"
#include "imaging/bmp_check.h"
#include "imaging/transparency.h"

#include <QFileInfo>
#include <QRegularExpression>


namespace plexory {

namespace {

// Unknown, and any value outside the enum, falls through to "?".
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

namespace {

// The picture as the reader gave it (alpha and colour table kept).
QImage readRawPicture(const QString &path, QString *error)
{
    QString reason;
    // *error is written only when the read fails and a pointer was given; the reader's reason is
    // wrapped with the path.
    const QImage picture = readPictureFile(path, &reason);
    if (picture.isNull() && error)
        *error = QStringLiteral("Unable to read %1 as a picture: %2").arg(path, reason);
    return picture;
}

// This order is the order of the globs in import_picture_filter: "*.png *.bmp ...".
const char *const kImportExtensions[] = {"png", "bmp", "tga", "gif", "jpg", "jpeg"};

} // namespace

QImage read_picture_file(const QString &path, QString *error)
{
    return toSurfaceFormat(readRawPicture(path, error));
}

std::optional<SeeThroughChoice> parse_see_through(const QString &text)
{
    // Trimmed and lower-cased, so " Alpha " and "NONE" are accepted.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("alpha"))
        return SeeThroughChoice{SeeThroughSource::Alpha, 0};
    if (t == QLatin1String("none"))
        return SeeThroughChoice{SeeThroughSource::None, 0};
    // \d{1,3} lets through values up to 999, so the range is checked after the match: "300,0,0"
    // matches and is then refused.
    static const QRegularExpression rgb(QStringLiteral("^\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*$"));
    const QRegularExpressionMatch m = rgb.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
    if (r > 255 || g > 255 || b > 255)
        return std::nullopt;
    // "255, 0, 255" gives Colour with rgbValue(255, 0, 255).
    return SeeThroughChoice{SeeThroughSource::Colour, rgbValue(r, g, b)};
}

ImportTarget import_target(const HudModel &hud, int slot)
{
    ImportTarget t;
    // Texture format 3 marks an alphatest sheet. Any other leaves an additive target with
    // see_through 0.
    t.alphatest = slot_info(slot).texture_format == 3;
    if (t.alphatest)
        t.see_through = fromQRgb(slot_see_through(hud, slot).value_or(qRgb(0, 0, 0)));
    return t;
}

QString import_picture_filter()
{
    QStringList globs;
    for (const char *e : kImportExtensions)
        globs << QStringLiteral("*.") + QLatin1String(e);
    return QStringLiteral("Pictures (%1)").arg(globs.join(QLatin1Char(' ')));
}

bool is_import_picture_name(const QString &file_name)
{
    // suffix() is the text after the last dot, lower-cased here: "a.PNG" gives "png" and
    // "x.tar.gz" gives "gz".
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    for (const char *e : kImportExtensions)
        if (suffix == QLatin1String(e))
            return true;
    return false;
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

QImage PictureImport::prepare(const QImage &picture) const
{
    // Additive targets flatten any transparency over black, whatever m_seeThrough says.
    if (!m_target.alphatest)
        return has_transparency(picture) ? alpha_over_black(picture) : toSurfaceFormat(picture);
    switch (m_seeThrough.source) {
    case SeeThroughSource::Alpha:
        return has_transparency(picture) ? alpha_to_see_through(picture, m_target.see_through)
                                         : toSurfaceFormat(picture);
    case SeeThroughSource::Colour:
        // Pixels of the chosen colour become the target's see-through colour, whether or not the
        // picture has alpha.
        return colour_to_see_through(picture, m_seeThrough.colour, m_target.see_through);
    case SeeThroughSource::None:
        break;
    }
    return toSurfaceFormat(picture);
}

QImage PictureImport::resultDisplay() const
{
    if (!m_target.alphatest)
        return m_result.Image();
    return checker_see_through(m_result.Image(), m_target.see_through);
}

bool PictureImport::analyse(const QString &path, bool is640hud, Progress &progress, QString *error)
{
    // Returns before any member is touched, so a failed read leaves the previous view, file and
    // analysis.
    const QImage raw = readRawPicture(path, error);
    if (raw.isNull())
        return false;

    m_file = path;
    m_hasAlpha = has_transparency(raw);
    // The table is kept only for indexed 8-bit pictures; it is what keepPaletteIfMatched later
    // compares against.
    m_colourTable = raw.format() == QImage::Format_Indexed8 ? raw.colorTable() : QList<QRgb>();
    const QImage picture = prepare(raw);

    progress.setTask(kAnalysingTask);
    progress.setStep(QStringLiteral("Size"));
    progress.setBarVisible(false);

    // The colour depth is the file's own for a BMP; for other formats what
    // the reader made of it.
    int bits = raw.depth() <= 8 ? raw.depth() : (raw.hasAlphaChannel() ? 32 : 24);
    std::int32_t bmpWidth = -1, bmpHeight = -1;
    std::int16_t bmpBits = -1, compression = -1;
    // For an accepted BMP the header's own bit count replaces the depth taken from the decoded
    // image, so the colour text reports the file's depth.
    if (check_bmp_header(path, bmpWidth, bmpHeight, bmpBits, compression) == kBmpAccepted)
        bits = bmpBits;

    PictureAnalysis a;
    a.size_text = QStringLiteral("%1 x %2").arg(raw.width()).arg(raw.height());
    // Compares the raw picture's size, not the prepared one, against the view.
    if (raw.width() == m_result.Width() && raw.height() == m_result.Height()) {
        a.size_verdict = kSizeOk;
        a.resize = ImportState::No;
        m_result.setPicture(picture); // the view keeps its size: the picture lies at its top-left
    } else {
        a.size_verdict = kWrongSize;
        a.resize = ImportState::Yes;
        // The old picture is dropped and the view cleared before the stretch, so a 100 x 40
        // picture fills all of an 80 x 20 view with nothing left over from before.
        m_result.clearPicture();
        m_result.Cls();
        m_result.PaintPicture(picture, 0, 0, m_result.Width(), m_result.Height(), 0, 0, picture.width(),
                              picture.height());
    }

    progress.setStep(QStringLiteral("Palette"));
    if (is640hud) {
        // The test runs on the Result view, after any stretch, not on the file.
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
    // A copy, so the slot's see-through colour is added for this call only and m_reduction stays
    // as set.
    ReductionOptions options = m_reduction;
    options.seeThrough = slot_see_through(hud, slot);
    reduceSurface(picture, options);
}

bool PictureImport::import_frame(HudModel &hud, int index, QString *error)
{
    // The index must lie within both the model's item count and the catalogue's size.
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
    // Captured before anything is painted, because encode_slot run after the import would give the
    // new palette.
    const QList<QRgb> sheet = sheetPaletteIfIndexed(hud, item.slot);
    markResized();

    Surface &slot = hud.patterns[item.slot];
    hud.changed[item.slot] = true;
    // A dither state of No or Unknown paints the view unchanged, and only then can the palette be
    // kept.
    if (m_analysis.dither != ImportState::Yes) {
        slot.PaintPicture(m_result, item.x, item.y);
        keepPaletteIfMatched(hud, item.slot, sheet);
        return true;
    }
    if (is_640hud(item.pattern_file)) {
        m_process.makeGreyscaleKeepingPure(m_result, true, true, false);
        slot.PaintPicture(m_result, item.x, item.y);
    } else {
        // Painted before reducing, so the reduction sees the whole slot with the new frame in it.
        // Afterwards the view is cleared and the frame's rectangle copied back, so the view shows
        // what was written.
        slot.PaintPicture(m_result, item.x, item.y);
        reduceColours(hud, item.slot, slot);
        m_result.Cls();
        m_result.PaintPicture(slot, 0, 0, item.width, item.height, item.x, item.y, item.width, item.height);
    }
    // The palette is not kept on this path, since the colours were converted.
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
    const QList<QRgb> sheet = sheetPaletteIfIndexed(hud, slot);
    markResized();

    // On this path the conversion works on the view alone, so only what is painted next changes
    // the slot.
    const bool reduced = m_analysis.dither == ImportState::Yes;
    if (reduced) {
        if (is_640hud(slot_info(slot).file))
            m_process.makeGreyscaleKeepingPure(m_result, true, true, false);
        else
            reduceColours(hud, slot, m_result);
        m_analysis.dither = ImportState::Done;
    }
    Surface &target = hud.patterns[slot];
    // The layer is reset before painting, so a view smaller than the slot leaves the rest of the
    // slot as stored.
    target.Cls();
    target.PaintPicture(m_result, 0, 0);
    hud.changed[slot] = true;
    if (!reduced)
        keepPaletteIfMatched(hud, slot, sheet);
    return true;
}

QList<QRgb> PictureImport::sheetPaletteIfIndexed(const HudModel &hud, int slot) const
{
    // Empty unless the last analysed picture was indexed; an empty list then fails
    // keepPaletteIfMatched's size test.
    if (m_colourTable.isEmpty())
        return {};
    // Encodes the slot as a build would, so this is the palette a build before the import would
    // have written.
    const QImage indexed = sprite_indexed_picture(encode_slot(hud, slot));
    return indexed.colorTable();
}

void PictureImport::keepPaletteIfMatched(HudModel &hud, int slot, const QList<QRgb> &sheet) const
{
    if (sheet.size() != 256 || m_colourTable.size() > 256)
        return;
    for (int i = 0; i < 256; ++i) {
        // Alpha is ignored, and entries past the table's end count as black: a 16-entry table
        // matches only when sheet entries 16 to 255 are black.
        const QRgb mine = i < m_colourTable.size() ? rgbOnly(m_colourTable[i]) : 0;
        if (mine != rgbOnly(sheet[i]))
            return;
    }
    // encode_slot uses a kept palette when every colour of the slot is in it, so the picture's
    // indexes are built unchanged.
    hud.kept_palettes[slot] = sheet;
}

} // namespace plexory
